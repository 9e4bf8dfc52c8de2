#include "onboarding/ExistingToAvatar2Tutorial.h"

#include "facts/AvatarEditorSources.h"
#include "foundation/DialogBoxParams.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExistingToAvatar2Tutorial, "Zorvik.ExistingToAvatar2Tutorial");

namespace Zorvik {

Engine::Coroutine ExistingToAvatar2Tutorial::Begin() {
    SystemMenu::Close();
    SetMenuBallHidden(true);
    if (NodeUI* ui = DialogBox::ui()) {
        auto params =
            DialogBoxParams(LocalizedStrings::AvatarCust_2_0_Msg_Existing_Upgrade).WithButtons(DialogButtons::OK);
        co_await ui->TooltipTask(params);
    }
    // The editor does not open for a user who is not alone, is spectating or
    // plays a recording; then there is nothing to wait for.
    SystemMenu::OpenAvatarEditor();
    auto editorClosed = Engine::WaitWhile([] { return AvatarEditorSources::Exists(); });
    co_await editorClosed;
    SetMenuBallHidden(false);
    Engine::Object::Destroy(this);
}

}  // namespace Zorvik
