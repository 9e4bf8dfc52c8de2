/*
 * Runs the app's start-up once the profile is there, and reacts to two failures that stop it.
 * Start holds back input and the menu ball and subscribes; the first loaded profile starts
 * PerBootInit, whose steps wait for an experience, read the intent, check the account, run the
 * onboarding and follow the link. ReleaseInputBlock ends the hold, at the latest when PerBootInit
 * finishes. Beside this path, a failed database or an offline account puts up a dialog without
 * buttons; the offline one is closed when an account id is published.
 */
#include "startup/ProductInit.h"

#include <cctype>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "backend/Analytics.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "devtools/DebugLogger.h"
#include "devtools/ProfilerLite.h"
#include "foundation/DialogBoxParams.h"
#include "library/ContentLibraryDisclaimer.h"
#include "menus/SystemMenu.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/ObjectSync.h"
#include "onboarding/OnboardingDirector.h"
#include "onboarding/StartupChecks.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Runtime.h"
#include "startup/AppState.h"
#include "startup/Boot.h"
#include "startup/LaunchParameters.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InteractionController.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Notifications.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ProductInit, "Zorvik.ProductInit",
                          Engine::Field("m_bubbleTemplate", &Zorvik::ProductInit::m_bubbleTemplate));

namespace Zorvik {

namespace {

bool HasCurrentExperience() {
    return ExperienceLibrary::exists() && ExperienceLibrary::instance()->currentExperience;
}

bool DatabasesOpen() { return Database::exists() && Database::instance()->HasOpened(); }

bool IsSchemeChar(char c, bool first) {
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

}  // namespace

std::optional<std::string> ProductInit::ResourceOfURI(std::string_view uri) {
    const std::size_t colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0) throw std::invalid_argument("no scheme in the URI");
    for (std::size_t i = 0; i < colon; ++i)
        if (!IsSchemeChar(uri[i], i == 0)) throw std::invalid_argument("bad scheme in the URI");
    std::string_view rest = uri.substr(colon + 1);
    if (rest.rfind("//", 0) == 0) {
        // Searching from index 2 skips the two slashes themselves. When nothing follows the
        // authority, rest becomes empty and the result is nullopt.
        const std::size_t end = rest.find_first_of("/?#", 2);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    for (char c : rest)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) throw std::invalid_argument("bad character in the URI");
    if (rest.empty()) return std::nullopt;
    return std::string(rest);
}

void ProductInit::Start() {
    InteractionController::DisableInput();
    // Records that this object owes an EnableInput for the DisableInput above.
    m_inputBlocked = true;
    SetMenuBallHidden(true);
    Engine::Application::SetRunInBackground(true);
    Engine::Debug::Log("ProductInit");
    m_subscribed = true;
    ObjectSync::Subscribe(MakeHandler(this, &ProductInit::OnDatabaseOpenFailed));
    ObjectSync::Subscribe(MakeHandler(this, &ProductInit::OnAccountOffline));
    ObjectSync::Subscribe(MakeHandler(this, &ProductInit::OnProfileLoaded));
}

// Each flag mirrors its subscriptions, so only what was subscribed is taken back. OnAccountID has
// a flag of its own because it is subscribed only while the offline state lasts.
void ProductInit::OnDestroy() {
    if (m_subscribed) {
        m_subscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &ProductInit::OnDatabaseOpenFailed));
        ObjectSync::UnSubscribe(MakeHandler(this, &ProductInit::OnAccountOffline));
        ObjectSync::UnSubscribe(MakeHandler(this, &ProductInit::OnProfileLoaded));
    }
    if (m_idSubscribed) {
        m_idSubscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &ProductInit::OnAccountID));
    }
}

void ProductInit::OnApplicationQuit() {
    m_quitting = true;
    StopAllCoroutines();
}

void ProductInit::OnProfileLoaded(const std::shared_ptr<Profile::Loaded>& loaded) {
    // An empty profile value is passed over, so a later event can still start the boot; started
    // keeps a repeated event from running it twice.
    if (!loaded || !loaded->value() || started) return;
    started = true;
    StartCoroutine(PerBootInit());
}

// Wraps PerBootSteps so that an exception in any step still reaches the clean-up below. The
// account path lifts the notification pause itself at its end; an exception skips that, hence the
// failed flag.
Engine::Coroutine ProductInit::PerBootInit() {
    bool failed = false;
    try {
        co_await PerBootSteps();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        failed = true;
    }
    // Whatever way the steps ended, the user gets input and the menu ball back.
    if (failed && Notifications::exists()) Notifications::instance()->Pause(false);
    ReleaseInputBlock();
    SetMenuBallHidden(false);
}

Engine::Coroutine ProductInit::PerBootSteps() {
    Engine::Debug::Log("ProductInit: PerBootInit");
    // With a Head the databases must be open as well; without one a current experience is enough.
    // If the databases never open while a Head exists, the boot stays at this wait.
    Engine::WaitUntil ready([] { return HasCurrentExperience() && (DatabasesOpen() || !Head::exists()); });
    co_await ready;

    if (Notifications::exists()) Notifications::instance()->Pause(true);
    CheckAndroidIntent();

    if (Boot::HasCommandLineArg(BENCHMARK_SWITCH)) {
        co_await runWeeklyBenchmarkFromCommandLine();
        co_return;
    }

    co_await Engine::NextFrame();  // the Google VR check

    // A missing account counts as pending and a missing profile as not onboarded. Both lead to the
    // first branch, where the onboarding runs whatever CheckAccount found; in the other branch
    // CheckAccount(true) starts it itself.
    const bool pending = !Account::exists() || Account::instance()->pending();
    const bool onboarded = Profile::exists() && Profile::instance()->HasCompleted(ONBOARDING_FLAG);
    if (pending || !onboarded) {
        co_await CheckAccount(false);
        co_await OnboardOrWelcome();
    } else {
        co_await CheckAccount(true);
    }

    if (Notifications::exists()) Notifications::instance()->Pause(false);
    // Followed after the pause is lifted, because the link's handler may show notifications of its
    // own, and after the onboarding, so that the link does not change the place in the middle of
    // it.
    if (LaunchParameters::resource()) LaunchParameters::Launch();
}

// A broken intent must not stop the boot, so exceptions end here, those of ResourceOfURI included.
// A URI that throws leaves the pending resource as it was, while one without path or query clears
// it by storing nullopt. The extras are only logged here.
void ProductInit::CheckAndroidIntent() {
    try {
        auto& device = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
        Engine::Debug::Log("Intent action: " + device.GetString("/android/intent/action"));
        const auto data = device.Find("/android/intent/data");
        if (data && data->is_string() && !data->get_ref<const std::string&>().empty()) {
            const std::string& uri = data->get_ref<const std::string&>();
            Engine::Debug::Log("Intent URI: " + uri);
            LaunchParameters::SetResource(ResourceOfURI(uri));
        } else {
            Engine::Debug::Log("No Intent data");
        }
        const auto extra = device.Find(std::string("/android/intent/extras/") + Boot::ARGUMENTS_EXTRA);
        if (extra && extra->is_string())
            Engine::Debug::Log("Intent extras: " + extra->get<std::string>());
        else
            Engine::Debug::Log("No Intent extras");
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

// Decides whether the account is kept or replaced. Only kAccountCheckTries refusals in a row, not
// found or unauthorised, lead to a Reset; success, a failed request or any other answer keeps the
// account. With onboarding set, a kept account goes on to the client status and the welcome flow.
Engine::Coroutine ProductInit::CheckAccount(bool onboarding) {
    SetMenuBallHidden(true);
    // Starts as true so that running out of tries needs no test of its own: the loop just ends
    // with it unchanged.
    bool regenerate = true;
    // The account a 401 refused; kept as a saved login before it is replaced.
    std::optional<std::string> refused;
    if (!Account::exists() || !Account::instance()->id) {
        Engine::Debug::LogWarning("Error checking account exists: no account");
        regenerate = false;
    } else {
        for (int tries = 0; tries < kAccountCheckTries;) {
            const std::string id = *Account::instance()->id;
            auto request = Server::GET(Server::URL() + "/user/" + ServerUtils::EscapePathParam(id) + "/account", true);
            co_await request->Send();
            if (Server::OK(*request)) {
                Engine::Debug::Log("Account exists");
                regenerate = false;
                break;
            }
            // A failed request says nothing about the account, so exception() is asked before the
            // status is taken as a refusal.
            if (!request->exception() && (Server::NotFound(*request) || Server::UnAuthorized(*request))) {
                // Only a 401 sets refused. When the answers were all "not found", the account is
                // replaced without being stored as a login.
                if (Server::UnAuthorized(*request)) refused = id;
                Engine::Debug::Log("Account not accessible: " + Server::DescribeError(*request));
                co_await Engine::WaitForSeconds(kAccountRetryDelay_s);
                ++tries;
                continue;
            }
            Engine::Debug::Log("Error checking account exists: " + Server::DescribeError(*request));
            regenerate = false;
            break;
        }
    }

    if (regenerate) {
        Account* account = Account::instance();
        // A refusal may be the server's fault: keep the login so that it can be used again.
        if (refused && account->id == refused) {
            account->StoreCredentials();
            Engine::Debug::Log("Kept account " + *refused + " as a saved login");
        }
        Engine::Debug::Log("Regenerating account");
        co_await account->Reset();
        co_return;
    }
    if (onboarding) {
        // A returning user skips the onboarding's profile-load step, which
        // asks for a first start: the remote debug log starts here for them.
        co_await CheckClientStatus();
        co_await OnboardOrWelcome();
        SetMenuBallHidden(false);
    }
}

Engine::Coroutine ProductInit::CheckClientStatus() {
    if (!DebugLogger::exists()) co_return;
    auto request = Server::GET(Server::URL() + StartupChecks::ClientStatusPath(), true);
    co_await request->Send();
    if (!Server::OK(*request)) co_return;  // the REST client has reported it
    // The false argument makes parse return a discarded value instead of throwing, so a missing or
    // malformed body ends as reply.end() and the debug log is not started.
    const auto reply = nlohmann::json::parse(request->response.Text().value_or(""), nullptr, false);
    const auto debug = reply.is_object() ? reply.find("debug") : reply.end();
    if (debug == reply.end() || !debug->is_boolean() || !debug->get<bool>()) co_return;
    // Asked again because the logger may have gone while the request was awaited.
    if (DebugLogger::exists()) DebugLogger::instance()->StartSending();
}

Engine::Coroutine ProductInit::OnboardOrWelcome() {
    // The flow's steps are answered by the user: the start's input hold goes
    // back before the flow begins, not after it.
    ReleaseInputBlock();
    if (OnboardingDirector::exists())
        co_await OnboardingDirector::instance()->StartOnboarding(false);
    else
        Engine::Debug::LogWarning("ProductInit: no onboarding director, nothing to run");
    if (SystemMenu::exists()) SystemMenu::Close();
    ReleaseInputBlock();
    co_await Engine::NextFrame();
}

// Called from several places; the flag lets only the first call after Start reach EnableInput, so
// an extra call does nothing.
void ProductInit::ReleaseInputBlock() {
    if (!m_inputBlocked) return;
    m_inputBlocked = false;
    InteractionController::EnableInput();
}

void ProductInit::SetMenuBallHidden(bool hidden) {
    if (SystemMenu::exists()) SystemMenu::SetMenuBallHidden(hidden);
}

// Waits out the start delay and then any load in progress, so that the benchmark does not begin in
// the middle of one. It returns after the run has ended and QuitTo2D has been called.
Engine::Coroutine ProductInit::runWeeklyBenchmarkFromCommandLine() {
    co_await Engine::WaitForSeconds(kBenchmarkStartDelay_s);
    while (ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading())
        co_await Engine::WaitForSeconds(0.1);

    // Menu, input and gaze are switched off before the profiler starts. The disclaimer is marked
    // as accepted in code, since with input off nobody could answer it.
    if (SystemMenu::exists()) SystemMenu::Close();
    SetMenuBallHidden(true);
    InteractionController::DisableInput();
    if (GazeInputModule::exists()) GazeInputModule::instance()->SetEnabled(false);
    BubbleGaze::SetLookingAt(nullptr);
    if (ContentLibraryDisclaimer::exists()) ContentLibraryDisclaimer::instance()->accepted = true;
    ProfilerLite::createIfMissing();
    // The run is started on the profiler, so it belongs to that component and StopAllCoroutines on
    // this one does not end it.
    if (ProfilerLite* profiler = ProfilerLite::Find())
        profiler->StartCoroutine(profiler->overnightWeeklyBenchmarkRun(true, true));

    for (;;) {
        // The wait comes before the test, which gives the run kBenchmarkPoll_s to get going; a
        // test made at once could take it for finished and quit.
        co_await Engine::WaitForSeconds(kBenchmarkPoll_s);
        if (!ProfilerLite::IsRunningBenchmark()) {
            AppState::QuitTo2D();
            co_return;
        }
    }
}

// keep decides whether the UI outlives a scene load. An exception is logged here, so the caller
// still goes on to its dialog.
void ProductInit::PlaceBubbleUI(bool keep) {
    if (!m_bubbleTemplate) return;
    try {
        Engine::GameObject* ui = Engine::Instantiate(m_bubbleTemplate, nullptr);
        if (ui && keep) Engine::Object::DontDestroyOnLoad(ui);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

// Modal and without buttons, so it offers the user no button to close it and code has to do that.
// Null when there is no UI to show it in, which callers must allow for.
DialogBox* ProductInit::ShowStopDialog(LocalizedStrings message) {
    NodeUI* ui = DialogBox::ui();
    return ui ? ui->Dialog(DialogBoxParams(message).WithButtons(DialogBox::Buttons::none).WithModal(true)) : nullptr;
}

// The UI is placed before the dialog that is to appear in it. No reference to the dialog is kept,
// so nothing here closes it later.
void ProductInit::OnDatabaseOpenFailed(const std::shared_ptr<Database::OpenFailed>& failed) {
    if (!failed) return;
    Analytics::LogScreen("StopDatabaseCorrupt");
    SetMenuBallHidden(true);
    PlaceBubbleUI(false);
    ShowStopDialog(LocalizedStrings::Onboarding_DatabaseCorrupt);
}

// Can arrive more than once. The first event puts up the UI and the dialog; every event restarts
// the account's Reset, and the previous routine is stopped first so that two do not run side by
// side.
void ProductInit::OnAccountOffline(const std::shared_ptr<Account::Offline>& offline) {
    if (!offline) return;
    Analytics::LogScreen("StopAccountOffline");
    SetMenuBallHidden(true);
    // Tests the flag and not the dialog reference, which is null when no UI was found; otherwise a
    // repeated event would place the UI again.
    if (!showingAccountOfflineDialog) {
        PlaceBubbleUI(true);
        accountOfflineDialog = Engine::Ref<DialogBox>(ShowStopDialog(LocalizedStrings::Onboarding_AccountOffline));
        showingAccountOfflineDialog = true;
        if (!m_idSubscribed) {
            m_idSubscribed = true;
            // Subscribed before Reset is started below, so that an id published by it is not
            // missed.
            ObjectSync::Subscribe(MakeHandler(this, &ProductInit::OnAccountID));
        }
    }
    if (resetRoutine) StopCoroutine(resetRoutine);
    resetRoutine = {};
    if (Account::exists()) resetRoutine = StartCoroutine(Account::instance()->Reset());
}

void ProductInit::OnAccountID(const std::shared_ptr<Account::ID>& id) {
    // Only a published id closes the dialog, not the cleared value.
    if (!id || !id->value() || id->value()->empty()) return;
    if (accountOfflineDialog) accountOfflineDialog->Close();
    accountOfflineDialog.reset();
    showingAccountOfflineDialog = false;
    // Listens no longer until the next offline event, which puts up a dialog and subscribes again.
    if (m_idSubscribed) {
        m_idSubscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &ProductInit::OnAccountID));
    }
}

}  // namespace Zorvik
