/*
 * Holds the system busy while the user is in the avatar editor, waits until the editor has closed,
 * then shows a closing tooltip, sets the flag and removes itself.
 */
#include "onboarding/EditAvatarTutorial.h"

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "experiences/ExperienceLibrary.h"
#include "facts/AvatarEditorSources.h"
#include "foundation/DialogBoxParams.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::EditAvatarTutorial, "Zorvik.EditAvatarTutorial");

namespace Zorvik {

Engine::Coroutine EditAvatarTutorial::Begin() {
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::InTutorial);
    // Set before the editor opens, so a run that is abandoned leaves this flag without the
    // completed one, and AvatarTutorialStep runs the tutorial again.
    if (Profile::exists()) Profile::instance()->SetCompleted(STARTED_KEY);
    SetMenuBallHidden(true);
    Analytics::LogScreen("EditAvatarTutorial");

    Engine::Ref<Engine::Component> held = AvatarEditorSources::Open();
    // The Ref turns empty when the editor's component goes away; if Open returned none, the wait
    // is over at once.
    auto editorGone = Engine::WaitUntil([held] { return !held; });
    co_await editorGone;
    auto loaded = Engine::WaitWhile(
        [] { return ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading(); });
    co_await loaded;

    if (NodeUI* ui = DialogBox::ui()) {
        auto params = DialogBoxParams(LocalizedStrings::Onboarding_AvatarComplete).WithButtons(DialogButtons::OK);
        co_await ui->TooltipTask(params);
    }
    if (Profile::exists()) Profile::instance()->SetCompleted(COMPLETED_KEY);
    SetMenuBallHidden(false);
    Engine::Object::Destroy(this);
    SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::InTutorial);
}

}  // namespace Zorvik
