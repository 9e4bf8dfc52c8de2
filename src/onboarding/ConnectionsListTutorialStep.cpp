/*
 * Shows the list tooltip unless its flag is set, waits for it, sets the flag and ends the step.
 */
#include "onboarding/ConnectionsListTutorialStep.h"

#include <utility>

#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "onboarding/ConnectionScreenTutorial.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

namespace Zorvik {

Engine::Coroutine ConnectionsListTutorialStep::Execute() {
    if (Profile::exists() && Profile::instance()->HasCompleted(ConnectionScreenTutorial::LIST_TUTORIAL_KEY)) {
        End();
        co_return;
    }
    // Without a dialog UI nothing is shown, but the code goes on to set the flag and end, so the
    // flow does not wait here.
    if (NodeUI* dialogs = DialogBox::ui()) {
        auto params = DialogBoxParams(LocalizedStrings::Onboarding_ListIntro).WithButtons(DialogButtons::next);
        auto shown = dialogs->TooltipTask(params);
        co_await std::move(shown);
    }
    // Whichever button closed the tooltip, it has been seen.
    if (Profile::exists()) Profile::instance()->SetCompleted(ConnectionScreenTutorial::LIST_TUTORIAL_KEY);
    End();
}

}  // namespace Zorvik
