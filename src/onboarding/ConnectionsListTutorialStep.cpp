#include "onboarding/ConnectionsListTutorialStep.h"

#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

namespace Zorvik {

namespace {
constexpr const char* kListKey = "connection_list_tutorial";
}

Engine::Coroutine ConnectionsListTutorialStep::Execute() {
    if (Profile::exists() && Profile::instance()->HasCompleted(kListKey)) {
        End();
        co_return;
    }
    if (NodeUI* dialogs = DialogBox::ui()) {
        auto params = DialogBoxParams(LocalizedStrings::Onboarding_ListIntro).WithButtons(DialogButtons::next);
        auto shown = dialogs->TooltipTask(params);
        co_await shown;
    }
    // Whichever button closed the tooltip, it has been seen.
    if (Profile::exists()) Profile::instance()->SetCompleted(kListKey);
    End();
}

}  // namespace Zorvik
