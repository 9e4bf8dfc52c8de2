/*
 * Shows one tooltip, then sets the tutorial's flag, opens the system menu and destroys its own
 * component.
 */
#include "onboarding/BusyStateTutorial.h"

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BusyStateTutorial, "Zorvik.BusyStateTutorial");

namespace Zorvik {

Engine::Coroutine BusyStateTutorial::Begin() {
    Analytics::LogScreen("BusyEnableTutorial");
    // Without a dialog UI the tooltip is skipped, yet the code goes on to the flag and the menu
    // all the same.
    if (NodeUI* ui = DialogBox::ui())
        co_await ui->TooltipTask(DialogBoxParams(LocalizedStrings::Menu_BusyHelpNotice).WithButtons(DialogButtons::OK));
    if (Profile::exists()) Profile::instance()->SetCompleted(COMPLETED_KEY);
    SystemMenu::Open();
    Engine::Object::Destroy(this);
}

}  // namespace Zorvik
