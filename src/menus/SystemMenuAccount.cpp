// The system menu's account actions: switching user, deleting the account,
// editing the avatar, opening the content library, leaving the session, and
// the two Android calls.

#include <string>

#include "backend/Account.h"
#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "backend/ServerStatus.h"
#include "facts/AvatarEditorSources.h"
#include "foundation/DialogBoxParams.h"
#include "library/ContentLibraryUI.h"
#include "menus/MonoMenu.h"
#include "menus/SystemMenu.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/RelayNode.h"
#include "onboarding/BusyStateTutorial.h"
#include "onboarding/FileShareLibraryTutorial.h"
#include "onboarding/Tutorial.h"
#include "platform/android/AndroidActivity.h"
#include "platform/android/AndroidBuildVersion.h"
#include "platform/android/AndroidJavaException.h"
#include "platform/android/AndroidPlayer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Notifications.h"

namespace Zorvik {

namespace {

// Without the notification pool the text is dropped silently, so callers need no check of their
// own.
void Notice(const std::string& text) {
    if (Notifications::exists()) Notifications::instance()->Show(text);
}

void PauseNotices(bool pause) {
    if (Notifications::exists()) Notifications::instance()->Pause(pause);
}

// A yes/no question on the modal layer; yes runs the action.
void Confirm(DialogBoxParams params, std::function<void()> onYes) {
    // With no dialog layer the question is never shown and onYes does not run: a missing layer
    // counts as "no", never as consent.
    NodeUI* ui = DialogBox::ui();
    if (!ui) return;
    // onYes is captured by copy because the button is pressed after Confirm has returned. Any
    // answer but yes does nothing.
    ui->Dialog(params.WithButtons(DialogButtons::yesNo).WithButtonAction([onYes](DialogButtons pressed) {
        if (pressed == DialogButtons::yes) onYes();
    }));
}

}  // namespace

// Shared first half of SwitchUserTask and DeleteAccountTask. It has no return value, so the
// outcome travels in cleanupComplete: both early exits, for a recording being made or played and
// for being offline, leave the flag as it was, and the caller then stops.
Engine::Coroutine SystemMenu::HandleCleanup(std::string offlineText) {
    if (RelayRecord::IsMakingRecording() || RelayRecord::IsPlayingRecording()) co_return;
    if (!ServerStatus::exists() || !ServerStatus::instance()->online) {
        Notice(offlineText);
        co_return;
    }
    // Closes before hiding the ball, because Close resets the ball controller only while the ball
    // is not Hiding.
    Close();
    MonoMenu::HideBall();
    SetMenuBallHidden(true);
    isBusy = true;
    LeaveSession::QuitRemoteSession({});
    // Invites and joins still on their way are turned away for a second.
    const double until = Engine::Time::realtimeSinceStartup() + kCleanupCancel_s;
    // Repeats every frame because an invite can still arrive after the first cancel. Started at
    // 12.0 s on the real-time clock, it runs until the clock reads 13.0 s.
    while (Engine::Time::realtimeSinceStartup() < until) {
        SessionConnector::CancelAllPending();
        co_await Engine::NextFrame();
    }
    RelayNode::DisableRelayTraffic();
    NetClient::ChangeClientGUID();
    PauseNotices(true);
    // Set only once every step above has run; the calling task clears it, so a later clean-up that
    // exits early is not taken for a finished one.
    cleanupComplete = true;
    co_await Engine::NextFrame();
}

// Reverses the relay cut, the notice pause, the hidden ball and isBusy. The session that was left
// is not rejoined and the new client id stays. One show is enough however often the ball was
// hidden, since the hide flag is not a count.
void SystemMenu::UndoCleanup() {
    RelayNode::EnableRelayTraffic();
    PauseNotices(false);
    SetMenuBallHidden(false);
    isBusy = false;
}

// Runs the clean-up, stores the credentials, resets the account and only then announces the
// switch, so listeners to SwitchingUser find the new account in place.
Engine::Coroutine SystemMenu::SwitchUserTask() {
    Analytics::LogScreen("Switch User");
    co_await HandleCleanup("You must be online to switch accounts");
    if (!cleanupComplete) co_return;
    cleanupComplete = false;
    if (!Account::exists()) co_return;
    Account* account = Account::instance();
    // Must come before Reset, which replaces the account whose credentials are stored here.
    account->StoreCredentials();
    co_await account->Reset();
    SendSwitchingUser();
}

// Goes through the same clean-up and the same cleanupComplete check as SwitchUserTask. UndoCleanup
// is handed over as the failure callback, so it is not called from here after a deletion that
// worked.
Engine::Coroutine SystemMenu::DeleteAccountTask() {
    Analytics::LogScreen("Delete Account");
    co_await HandleCleanup("You must be online to delete your account");
    if (!cleanupComplete) co_return;
    cleanupComplete = false;
    if (!Account::exists()) co_return;
    // A failed deletion leaves the account in place: the user is let back
    // into the shared space before the failure notice, so that it shows.
    co_await Account::instance()->DeleteAccount([this] { UndoCleanup(); });
    co_await Engine::NextFrame();
}

// The menu closes even when the editor is then refused: it opens only for a user who is alone, not
// spectating and not playing a recording. Spectating is off and the ball hidden for as long as the
// editor is up.
Engine::Coroutine SystemMenu::EditAvatar() {
    Close();
    if (!ExperienceSession::GetIsAlone() || ExperienceSession::GetIsSpectator() || RelayRecord::IsPlayingRecording())
        co_return;
    NetSession::DisableSpectateForSession();
    SetMenuBallHidden(true);
    Engine::Ref<Engine::Component> held = AvatarEditorSources::Open();
    // The wait ends when held tests empty, that is, when the editor's component is gone. If Open
    // returned nothing, the condition holds from the start and the ball and spectating come back
    // without a real wait.
    auto gone = Engine::WaitUntil([held] { return !held; });
    co_await gone;
    SetMenuBallHidden(false);
    NetSession::EnableSpectateForSession();
}

Engine::Coroutine SystemMenu::ShowContentLibraryUITask(ContentLibraryOpenAs openAs, std::optional<std::string> userID) {
    // The tutorial runs first only when no user is named and the profile does not show it as
    // completed; a missing profile counts as not completed. A call with a userID goes straight to
    // the library.
    if (!userID && !(Profile::exists() && Profile::instance()->HasCompleted(FileShareLibraryTutorial::COMPLETED_KEY)))
        co_await Tutorial::CreateAndRun<FileShareLibraryTutorial>();
    ContentLibraryUI::Create(openAs, userID.value_or(std::string()));
}

void SystemMenu::SwitchUser() {
    if (exists()) instance()->StartCoroutine(instance()->SwitchUserTask());
}

void SystemMenu::DeleteAccount() {
    Confirm(DialogBoxParams(std::string("Do you want to delete your current account?")), [] {
        // Checked when the answer comes, not when the question is asked, since the menu may have
        // gone in between.
        if (exists()) instance()->StartCoroutine(instance()->DeleteAccountTask());
    });
}

void SystemMenu::OpenAvatarEditor() {
    if (exists()) instance()->StartCoroutine(instance()->EditAvatar());
}

void SystemMenu::ShowContentLibraryUI(ContentLibraryOpenAs openAs, std::optional<std::string> userID) {
    if (exists()) instance()->StartCoroutine(instance()->ShowContentLibraryUITask(openAs, std::move(userID)));
}

void SystemMenu::QuitSession() {
    Confirm(DialogBoxParams(LocalizedStrings::Menu_ConfirmLeave), [] {
        // Leaving a recording that plays ends it: home, and nothing runs on unseen.
        const bool playing = RelayRecord::IsPlayingRecording();
        LeaveSession::QuitRemoteSession({});
        // Relies on the state read before leaving, so whatever QuitRemoteSession does to the
        // playback cannot change the decision.
        if (playing) RelayRecord::StopPlayback(true);
    });
}

Engine::CoroutineHandle SystemMenu::ShowBusyStateTutorial() { return Tutorial::CreateAndRun<BusyStateTutorial>(); }

bool SystemMenu::ApplicationToBack() {
    try {
        Engine::AndroidPlayer player;
        // The argument true lets the call work even from an activity that is not the root of its
        // task.
        if (auto activity = player.currentActivity()) activity->moveTaskToBack(true);
    } catch (const Engine::AndroidJavaException& e) {
        Engine::Debug::LogException(e);
    }
    return true;
}

int SystemMenu::GetSDKLevel() {
    // Stays 0 if the Java call throws, which is below every real API level, so a check for a
    // minimum level then fails.
    int level = 0;
    try {
        level = Engine::AndroidBuildVersion::SDK_INT();
    } catch (const Engine::AndroidJavaException& e) {
        Engine::Debug::LogException(e);
    }
    Engine::Debug::Log("###### ANDROID SDK_INT=" + std::to_string(level));
    return level;
}

}  // namespace Zorvik
