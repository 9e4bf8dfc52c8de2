#include "onboarding/BusyStateTutorialStep.h"

#include "backend/Profile.h"
#include "onboarding/BusyStateTutorial.h"

namespace Zorvik {

Engine::Coroutine BusyStateTutorialStep::Execute() {
    // The tutorial records its own flag when it ends.
    if (!(Profile::exists() && Profile::instance()->HasCompleted(BusyStateTutorial::COMPLETED_KEY))) {
        auto tutorial = Tutorial::CreateAndRun<BusyStateTutorial>();
        co_await tutorial;
    }
    End();
}

}  // namespace Zorvik
