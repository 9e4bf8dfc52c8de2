#pragma once
// Turns a started app into a usable one. From its start it blocks input and
// hides the menu ball; when the profile is first loaded it runs the per-boot
// initialisation once: waits for an experience and the databases, reads the
// intent's deep link, runs the command-line benchmark when asked, checks the
// account on the backend (regenerating it when the backend no longer knows
// it), gives input back and runs onboarding or the welcome (whose steps the
// user answers), then follows the deep link and gives the menu ball back. It also shows the stop dialogs when the
// databases cannot be opened or the account cannot be reached.
//
// A refusal (401) of the stored account is not proof that the backend has
// lost it: before such an account is regenerated it is kept as a saved login
// (id, token, e-mail, profile name and picture) so that the user can sign in
// with it again.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/Account.h"
#include "backend/Profile.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Template.h"
#include "storage/Database.h"
#include "platform/engine/Ref.h"
#include "ui/panes/DialogBox.h"

namespace Zorvik {

class ProductInit : public BaseComponent {
public:
    static constexpr int kAccountCheckTries = 3;
    static constexpr double kAccountRetryDelay_s = 0.25;
    static constexpr double kBenchmarkStartDelay_s = 5.0;
    static constexpr double kBenchmarkPoll_s = 60.0;
    static constexpr const char* ONBOARDING_FLAG = "onboarding";
    static constexpr const char* BENCHMARK_SWITCH = "+run_benchmark";

    // The bubble UI that hosts the stop dialogs (scene data; may be none).
    std::shared_ptr<Engine::Template> m_bubbleTemplate;

    bool started = false;
    bool showingAccountOfflineDialog = false;
    Engine::Ref<DialogBox> accountOfflineDialog;
    Engine::CoroutineHandle resetRoutine;

    // The path and query of a data URI ("scheme://host/a/b?c#d" -> "/a/b?c");
    // none when it has neither. std::invalid_argument when it is no URI.
    static std::optional<std::string> ResourceOfURI(std::string_view uri);

    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void OnProfileLoaded(const std::shared_ptr<Profile::Loaded>& loaded);
    void OnDatabaseOpenFailed(const std::shared_ptr<Database::OpenFailed>& failed);
    void OnAccountOffline(const std::shared_ptr<Account::Offline>& offline);
    void OnAccountID(const std::shared_ptr<Account::ID>& id);

    Engine::Coroutine PerBootInit();
    Engine::Coroutine PerBootSteps();
    void CheckAndroidIntent();
    Engine::Coroutine CheckAccount(bool onboarding);
    // GET /status/client for this device; "debug": true starts the remote debug log.
    Engine::Coroutine CheckClientStatus();
    Engine::Coroutine OnboardOrWelcome();
    Engine::Coroutine runWeeklyBenchmarkFromCommandLine();
    void PlaceBubbleUI(bool keep);
    // A modal dialog without buttons on the bubble UI.
    static DialogBox* ShowStopDialog(LocalizedStrings message);
    // Gives back the input block raised at start, once.
    void ReleaseInputBlock();
    // The system menu's ball, when there is a system menu.
    static void SetMenuBallHidden(bool hidden);

    bool m_subscribed = false;
    bool m_idSubscribed = false;
    bool m_inputBlocked = false;
    bool m_quitting = false;
};

}  // namespace Zorvik
