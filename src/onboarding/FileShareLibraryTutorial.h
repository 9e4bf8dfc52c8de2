#pragma once
// Explains the user's own content library once, before it opens: three
// tooltips in turn over a blank pane, then the flag "FileShareLibraryTutorial".

#include "onboarding/Tutorial.h"

namespace Zorvik {

class FileShareLibraryTutorial : public Tutorial {
public:
    static constexpr const char* COMPLETED_KEY = "FileShareLibraryTutorial";

protected:
    Engine::Coroutine Begin() override;
};

}  // namespace Zorvik
