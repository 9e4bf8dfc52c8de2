/*
 * Starts the reality set-up only when the user has not selected a reality, and looks for the
 * reality object again after the wait before setting its menu flag.
 */
#include "onboarding/SelectRealityStep.h"

#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

Engine::Coroutine SelectRealityStep::Execute() {
    co_await Engine::WaitUntil([] { return ZorvikDynamicReality::exists(); });
    if (!ZorvikDynamicReality::userHasSelectedReality()) {
        ZorvikDynamicReality::instance()->Initialise();
        co_await ZorvikDynamicReality::waitFotInitialSetup();
        if (ZorvikDynamicReality::exists()) ZorvikDynamicReality::instance()->RestoreMenuOnChange = true;
    }
    End();
}

}  // namespace Zorvik
