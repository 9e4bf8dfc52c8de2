#include "onboarding/ContentLibraryFileTutorialStep.h"

#include "backend/Profile.h"
#include "onboarding/FileShareLibraryTutorial.h"

namespace Zorvik {

Engine::Coroutine ContentLibraryFileTutorialStep::Execute() {
    // The tutorial records its own flag when it ends.
    if (!(Profile::exists() && Profile::instance()->HasCompleted(FileShareLibraryTutorial::COMPLETED_KEY))) {
        auto tutorial = Tutorial::CreateAndRun<FileShareLibraryTutorial>();
        co_await tutorial;
    }
    End();
}

}  // namespace Zorvik
