#include "onboarding/GalleryDestinationFileShareTutorialStep.h"

#include "backend/Profile.h"
#include "onboarding/FileShareDestinationTutorial.h"

namespace Zorvik {

Engine::Coroutine GalleryDestinationFileShareTutorialStep::Execute() {
    // The tutorial records its own flag when it ends.
    if (!(Profile::exists() && Profile::instance()->HasCompleted(FileShareDestinationTutorial::COMPLETED_KEY))) {
        auto tutorial = Tutorial::CreateAndRun<FileShareDestinationTutorial>();
        co_await tutorial;
    }
    End();
}

}  // namespace Zorvik
