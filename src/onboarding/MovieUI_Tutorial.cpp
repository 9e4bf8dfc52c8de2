/*
 * Asks one question and polls the dialog each frame for the pressed button. An answer sets the
 * profile flag before the host's choice is looked at, so a no counts as completed just as a yes
 * does. When the flag is already set, no dialog can be shown or the dialog closes unanswered, the
 * tutorial leaves without setting the flag.
 */
#include "onboarding/MovieUI_Tutorial.h"

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"


namespace Zorvik {

Engine::Coroutine MovieUI_Tutorial::Begin() {
    if (Profile::exists() && Profile::instance()->HasCompleted(COMPLETED_KEY)) {
        Engine::Object::Destroy(this, kObjectLinger_s);
        co_return;
    }
    Analytics::LogScreen(kScreenName);
    // Read once, so the buttons offered and the branch after the answer agree even if the host
    // role changes while the dialog is open.
    const bool host = ExperienceSession::GetIsHost();
    NodeUI* ui = DialogBox::ui();
    DialogBox* dialog = ui ? ui->Tooltip(DialogBoxParams(LocalizedStrings::Notifications_DivevTutorial)
                                             .WithButtons(host ? DialogButtons::yesNo : DialogButtons::OK))
                           : nullptr;
    if (!dialog) {
        Engine::Debug::LogError("MovieUI_Tutorial: no dialog layer to ask on");
        Engine::Object::Destroy(this, kObjectLinger_s);
        co_return;
    }
    m_dialog = Engine::Ref<DialogBox>(dialog);
    // The loop watches its own Ref, which reads null once the dialog is gone, whatever happens to
    // m_dialog meanwhile.
    Engine::Ref<DialogBox> watched = m_dialog;
    DialogButtons pressed = DialogButtons::none;
    while (pressed == DialogButtons::none) {
        co_await Engine::NextFrame();
        DialogBox* d = watched.get();
        // A dialog closed without an answer leaves nothing to wait for.
        if (!d) break;
        pressed = d->m_buttonPressed;
    }
    if (pressed == DialogButtons::none) {
        Engine::Object::Destroy(this, kObjectLinger_s);
        co_return;
    }
    if (Profile::exists()) Profile::instance()->SetCompleted(COMPLETED_KEY);
    if (!host) co_return;
    if (pressed == DialogButtons::yes) {
        Engine::Debug::Log("MovieUI_Tutorial: yes, the tutorial movie");
        StartCoroutine(PlayTutorialMovie());
    } else {
        Engine::Debug::Log("MovieUI_Tutorial: no tutorial movie");
        Engine::Object::Destroy(this, kObjectLinger_s);
    }
}

Engine::Coroutine MovieUI_Tutorial::PlayTutorialMovie() {
    Engine::Debug::Log("MovieUI_Tutorial: tutorial movie starts");
    Engine::Debug::Log("MovieUI_Tutorial: tutorial movie ends");
    Engine::Object::Destroy(this, kObjectLinger_s);
    co_await Engine::NextFrame();
}

}  // namespace Zorvik
