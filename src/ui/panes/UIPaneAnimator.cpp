#include "ui/panes/UIPaneAnimator.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIPaneAnimator, "Zorvik.UIPaneAnimator");
