#include "ui/panes/ProgressBar.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ProgressBar, "Zorvik.ProgressBar");
