/*
 * Guides the user through the connections screen with three tooltips. Begin first takes things
 * over (random matches, spectating, the busy state, the menu ball), waits for the screen to open,
 * shows the texts and then gives back what it took. Restore undoes the first two and is also
 * called from OnDisable and OnDestroy, so a run that is cut short returns them too.
 */
#include "onboarding/ConnectionScreenTutorial.h"

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "onboarding/Onboarding.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenTutorial, "Zorvik.ConnectionScreenTutorial");

namespace Zorvik {

Engine::Coroutine ConnectionScreenTutorial::Begin() {
    Analytics::LogScreen("ConnectionScreenTutorial");
    Onboarding::OnboardingStateChange started(Onboarding::OnboardingState::StartTutorial);
    EventHandlers::Send(this, started);

    // Strangers are not matched with the user while the tutorial runs. Only
    // the live value changes: the stored setting stays as the user chose it,
    // so a run that never reaches the end loses nothing.
    randomMatchesBefore = NetSessions::m_randomMatches();
    NetSessions::Class().m_randomMatchesValue = false;
    NetSession::DisableSpectateForSession();
    // Tells Restore that there is a suspension to let go; without it EnableSpectateForSession
    // would be called for a tutorial that never suspended anything.
    holdsSpectateSuspension = true;

    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::InTutorial);
    // Remembered so that the ball is hidden again at the end only if it was hidden before.
    const bool ballWasHidden = SystemMenu::IsHidden();
    if (ballWasHidden) SystemMenu::SetMenuBallHidden(false);
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(false);

    NodeUI* ui = DialogBox::ui();
    DialogBox* intro = nullptr;
    if (ui)
        intro = ui->Tooltip(DialogBoxParams(LocalizedStrings::Onboarding_ConnectIntro)
                                .WithButtons(DialogButtons::none)
                                .WithModal(false)
                                .WithYOffset(-0.45f, -186.0f));
    // The intro may be gone by the time the screen opens, so it is held by a Ref that is tested
    // before Close.
    Engine::Ref<DialogBox> introRef(intro);
    auto screenOpen = Engine::WaitUntil([] { return ConnectionScreenUI::IsActive(); });
    co_await screenOpen;

    if (introRef) introRef->Close();
    if (UIStack::exists()) UIStack::instance()->PushBlank(true, 1.0f);
    for (LocalizedStrings text : {LocalizedStrings::Onboarding_FriendIntro, LocalizedStrings::Onboarding_SearchIntro}) {
        if (NodeUI* now = DialogBox::ui()) {
            auto params = DialogBoxParams(text).WithButtons(DialogButtons::next).WithYOffset(-0.2f, -115.0f);
            co_await now->TooltipTask(params);
        }
    }

    if (UIStack::exists()) UIStack::instance()->Pop();
    SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::InTutorial);
    Onboarding::OnboardingStateChange ended(Onboarding::OnboardingState::EndTutorial);
    EventHandlers::Send(this, ended);
    Restore();
    if (Profile::exists()) Profile::instance()->SetCompleted(COMPLETED_KEY);
    if (ballWasHidden) SystemMenu::SetMenuBallHidden(true);
    Engine::Object::Destroy(this);
}

void ConnectionScreenTutorial::Restore() {
    // Each part is given back once. If the saved value was true, the first call writes true and
    // empties the optional; should the user then turn matches off, the call from OnDestroy leaves
    // that alone.
    if (randomMatchesBefore) NetSessions::Class().m_randomMatchesValue = *randomMatchesBefore;
    randomMatchesBefore.reset();
    if (holdsSpectateSuspension) NetSession::EnableSpectateForSession();
    holdsSpectateSuspension = false;
}

void ConnectionScreenTutorial::OnDisable() {
    Tutorial::OnDisable();
    Restore();
}

void ConnectionScreenTutorial::OnDestroy() {
    Restore();
    Tutorial::OnDestroy();
}

}  // namespace Zorvik
