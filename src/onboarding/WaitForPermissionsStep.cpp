/*
 * Runs the app's permissions screen outside AR, then asks in either mode whether permissions are
 * blocked. An app without a permissionsBlocked hook counts as not blocked.
 */
#include "onboarding/WaitForPermissionsStep.h"

#include "platform/engine/Debug.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

Engine::Coroutine WaitForPermissionsStep::Execute() {
    auto& sides = ZorvikDynamicReality::sides();
    if (!ZorvikDynamicReality::isAR()) {
        Engine::Debug::Log("##### ### ### ### EarlyAccess - running permision screen");
        if (sides.runPermissionsScreen) {
            auto screen = sides.runPermissionsScreen.fn(false);
            co_await std::move(screen);
        } else {
            Engine::Debug::LogWarning("Onboarding: no permissions screen in this app");
        }
    }
    if (sides.permissionsBlocked && sides.permissionsBlocked.fn()) {
        // Set before Cancel, so that anything reacting to the cancellation already sees the
        // rewind.
        rewind = true;
        Cancel();
        co_return;
    }
    End();
}

}  // namespace Zorvik
