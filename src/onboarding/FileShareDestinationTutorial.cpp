#include "onboarding/FileShareDestinationTutorial.h"

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FileShareDestinationTutorial, "Zorvik.FileShareDestinationTutorial");

namespace Zorvik {

Engine::Coroutine FileShareDestinationTutorial::Begin() {
    SetMenuBallHidden(true);
    Analytics::LogScreen("FileShareDestinationTutorial");
    auto settle = Engine::WaitForSeconds(kDelay_s);
    co_await settle;
    if (NodeUI* ui = DialogBox::ui()) {
        auto params =
            DialogBoxParams(LocalizedStrings::Onboarding_FileShareScreenRoomTutorial).WithButtons(DialogButtons::OK);
        co_await ui->TooltipTask(params);
    }
    if (Profile::exists()) Profile::instance()->SetCompleted(COMPLETED_KEY);
    SetMenuBallHidden(false);
    Engine::Object::Destroy(this, kObjectLinger_s);
}

}  // namespace Zorvik
