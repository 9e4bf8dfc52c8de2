#pragma once
// A one-off tutorial that offers the movie player tutorial in a dialog: the
// session host answers yes or no, anyone else only OK; any answer records
// the profile flag "DivevSceneIntro". Yes leads to the tutorial movie, which
// the player theatre's own flow plays.

#include "onboarding/Tutorial.h"

namespace Zorvik {

class DialogBox;

class MovieUI_Tutorial : public Tutorial {
public:
    static constexpr const char* COMPLETED_KEY = "DivevSceneIntro";
    static constexpr const char* kScreenName = "MoviePlayerIntro";

    Engine::Coroutine PlayTutorialMovie();
    // The dialog this tutorial is waiting on (none before it shows or
    // when there is no dialog layer).
    DialogBox* Dialog() const { return m_dialog.get(); }

protected:
    Engine::Coroutine Begin() override;

private:
    Engine::Ref<DialogBox> m_dialog;
};

}  // namespace Zorvik
