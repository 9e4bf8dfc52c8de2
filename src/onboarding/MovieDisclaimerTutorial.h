#pragma once
// The disclaimer before the first movie of a run: a dialog with OK over a
// hidden pane; once answered the movie feed counts it as watched (not
// stored, so it comes back next run).

#include "onboarding/Tutorial.h"

namespace Zorvik {

class MovieDisclaimerTutorial : public Tutorial {
protected:
    Engine::Coroutine Begin() override;

private:
    bool resultValid = false;
};

}  // namespace Zorvik
