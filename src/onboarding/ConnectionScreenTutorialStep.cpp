#include "onboarding/ConnectionScreenTutorialStep.h"

#include "backend/Profile.h"
#include "onboarding/ConnectionScreenTutorial.h"

namespace Zorvik {

Engine::Coroutine ConnectionScreenTutorialStep::Execute() {
    // The tutorial records its own flag when it ends.
    if (!(Profile::exists() && Profile::instance()->HasCompleted(ConnectionScreenTutorial::COMPLETED_KEY))) {
        auto tutorial = Tutorial::CreateAndRun<ConnectionScreenTutorial>();
        co_await tutorial;
    }
    End();
}

}  // namespace Zorvik
