/*
 * Yields for one frame, then ends with no other work.
 */
#include "onboarding/DeviceSetupStep.h"

namespace Zorvik {

Engine::Coroutine DeviceSetupStep::Execute() {
    co_await Engine::NextFrame();
    End();
}

}  // namespace Zorvik
