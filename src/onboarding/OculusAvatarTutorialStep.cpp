/*
 * Finishes through End after a single frame, showing nothing.
 */
#include "onboarding/OculusAvatarTutorialStep.h"

namespace Zorvik {

Engine::Coroutine OculusAvatarTutorialStep::Execute() {
    co_await Engine::NextFrame();
    End();
}

}  // namespace Zorvik
