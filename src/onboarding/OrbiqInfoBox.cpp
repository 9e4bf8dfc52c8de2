/*
 * Logs the screen, waits for the tooltip to be answered and then schedules its own destruction
 * after kObjectLinger_s. Without a dialog UI it goes straight to the destruction, so the component
 * does not stay behind.
 */
#include "onboarding/OrbiqInfoBox.h"

#include "backend/Analytics.h"
#include "foundation/DialogBoxParams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OrbiqInfoBox, "Zorvik.OrbiqInfoBox");

namespace Zorvik {

Engine::Coroutine OrbiqInfoBox::Begin() {
    Analytics::LogScreen(kScreenName);
    if (NodeUI* ui = DialogBox::ui()) {
        auto params = DialogBoxParams(LocalizedStrings::Notifications_OrbiqInfoBox).WithButtons(DialogButtons::OK);
        co_await ui->TooltipTask(params);
    }
    Engine::Object::Destroy(this, kObjectLinger_s);
}

}  // namespace Zorvik
