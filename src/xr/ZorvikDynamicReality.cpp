/*
 * Keeps the current and the target reality in a per-runtime State and answers the view-mode
 * queries from it. Setting a reality only stores the value; no XR start or stop follows from here.
 */
#include "xr/ZorvikDynamicReality.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "xr/XRSystemControl.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikDynamicReality, "Zorvik.ZorvikDynamicReality");

namespace Zorvik {

namespace {
ZorvikDynamicReality::State& StateOf() { return Engine::Runtime::Get().Service<ZorvikDynamicReality::State>(); }
}  // namespace

ZorvikDynamicReality::Reality ZorvikDynamicReality::CurrentReality() { return StateOf().current; }
ZorvikDynamicReality::Reality ZorvikDynamicReality::TargetReality() { return StateOf().target; }
void ZorvikDynamicReality::SetCurrentReality(Reality reality) { StateOf().current = reality; }
void ZorvikDynamicReality::SetTargetReality(Reality reality) { StateOf().target = reality; }

bool ZorvikDynamicReality::isAR() { return TargetReality() == Reality::Augmented; }

// Reads the current reality, whereas isAR reads the target: with current Switching and target
// Augmented, both answer true.
bool ZorvikDynamicReality::isMagicWindow() {
    switch (CurrentReality()) {
        case Reality::Virtual:
        case Reality::MagicWindow:
            return !XRSystemControl::IsStereo();
        default:
            return true;
    }
}

}  // namespace Zorvik
