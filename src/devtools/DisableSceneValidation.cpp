#include "devtools/DisableSceneValidation.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DisableSceneValidation, "Zorvik.DisableSceneValidation");
