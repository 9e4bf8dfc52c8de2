/*
 * Logs the screen, waits for the tooltip to be answered, records the completion flag and schedules
 * its own destruction. The flag is set after the wait, so a task broken off while the tooltip is
 * open leaves it unset.
 */
#include "onboarding/OrbiqTutorial.h"

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OrbiqTutorial, "Zorvik.OrbiqTutorial");

namespace Zorvik {

Engine::Coroutine OrbiqTutorial::Begin() {
    Analytics::LogScreen("OrbiqTutorial");
    if (NodeUI* ui = DialogBox::ui())
        co_await ui->TooltipTask(DialogBoxParams(LocalizedStrings::Notifications_OrbiqIntroduction).WithButtons(DialogButtons::OK));
    if (Profile::exists()) Profile::instance()->SetCompleted(COMPLETED_KEY);
    Engine::Object::Destroy(this, kObjectLinger_s);
}

}  // namespace Zorvik
