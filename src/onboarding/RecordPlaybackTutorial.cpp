/*
 * Shows the record and playback tooltip once per profile: Begin checks the completion flag, waits
 * for the tooltip to be answered, sets the flag and schedules its own destruction. Without a
 * profile the flag is neither read nor written, so the tooltip comes up each time.
 */
#include "onboarding/RecordPlaybackTutorial.h"

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::RecordPlaybackTutorial, "Zorvik.RecordPlaybackTutorial");

namespace Zorvik {

Engine::Coroutine RecordPlaybackTutorial::Begin() {
    // Tested before the screen is logged, so a repeat leaves no analytics entry.
    if (Profile::exists() && Profile::instance()->HasCompleted(COMPLETED_KEY)) {
        Engine::Object::Destroy(this);
        co_return;
    }
    Analytics::LogScreen("RecordPlaybackTutorial");
    if (NodeUI* ui = DialogBox::ui())
        co_await ui->TooltipTask(
            DialogBoxParams(LocalizedStrings::Notifications_RecordPlaybackTutorial).WithButtons(DialogButtons::OK));
    if (Profile::exists()) Profile::instance()->SetCompleted(COMPLETED_KEY);
    Engine::Object::Destroy(this, kObjectLinger_s);
}

}  // namespace Zorvik
