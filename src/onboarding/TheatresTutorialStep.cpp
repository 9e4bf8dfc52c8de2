/*
 * Skips the tooltip when the profile already has the flag, and looks the profile up again after
 * the wait instead of reusing the earlier pointer.
 */
#include "onboarding/TheatresTutorialStep.h"

#include <utility>

#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

namespace Zorvik {

Engine::Coroutine TheatresTutorialStep::Execute() {
    Profile* profile = Profile::exists() ? Profile::instance() : nullptr;
    if (profile && profile->HasCompleted(COMPLETED_KEY)) {
        End();
        co_return;
    }
    // Without a dialog UI no tooltip appears, yet the flag is set all the same.
    if (NodeUI* dialogs = DialogBox::ui()) {
        auto params = DialogBoxParams(LocalizedStrings::Onboarding_Theatres_Intro).WithButtons(DialogButtons::next);
        auto shown = dialogs->TooltipTask(params);
        co_await std::move(shown);
    }
    // Whichever button closed the tooltip, it has been seen.
    if (Profile::exists()) Profile::instance()->SetCompleted(COMPLETED_KEY);
    End();
}

}  // namespace Zorvik
