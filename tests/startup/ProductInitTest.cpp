#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "StartupTestSupport.h"
#include "backend/Account.h"
#include "backend/DocumentSync.h"
#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "devtools/DebugLogger.h"
#include "devtools/ProfilerLite.h"
#include "foundation/DetectedDevice.h"
#include "standin/StandInReports.h"
#include "fixtures/benchmark/BenchmarkStandIns.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceWorld.h"
#include "library/ContentLibraryDisclaimer.h"
#include "menus/SystemMenu.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInProfiles.h"
#include "foundation/ObjectSync.h"
#include "onboarding/OnboardedTourController.h"
#include "onboarding/OnboardingDirector.h"
#include "onboarding/TourStop.h"
#include "foundation/NotificationParams.h"
#include "platform/engine/ComponentRegistry.h"
#include "support/OnboardingSteps.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "startup/AppState.h"
#include "startup/Boot.h"
#include "startup/LaunchParameters.h"
#include "startup/ProductInit.h"
#include "storage/Database.h"
#include "menus/MenuBallController.h"
#include "support/MenuBall.h"
#include "support/MenuJournal.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "support/DialogAnswers.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InteractionController.h"
#include "ui/bubbles/NodeUI.h"
#include "support/NotificationDriver.h"

namespace {

using Zorvik::DialogBox;
using Zorvik::InteractionController;
using Zorvik::Notifications;
using Zorvik::ProductInit;
using Zorvik::SystemMenu;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpUntil;

// The welcome of these tests: a step that runs the test's check, or one that
// asks the user a question through a notification prompt and ends when it
// is answered.
struct WelcomeCheck {
    // The flow makes the step object itself, so the test cannot hand it anything directly and
    // leaves the check in this static. A check that captures a test's locals must be cleared
    // before that test ends.
    static std::function<void(const Zorvik::OnboardingDictionary&)>& Current() {
        static std::function<void(const Zorvik::OnboardingDictionary&)> check;
        return check;
    }
};
}  // namespace

namespace OnboardingFixture {
// Runs the check from inside the flow, so the check sees the state that holds during the welcome,
// and then ends without waiting for the user.
class WelcomeStep : public Zorvik::AbstractOnboardingStageStep {
protected:
    void Configure(const Zorvik::OnboardingDictionary& config) override { m_config = config; }
    Engine::Coroutine Execute() override {
        // Calling an empty std::function would throw, so without a check the step just ends.
        if (WelcomeCheck::Current()) WelcomeCheck::Current()(m_config);
        End();
        // The co_return makes this a coroutine although it waits for nothing.
        co_return;
    }

private:
    Zorvik::OnboardingDictionary m_config;
};

// Stays open until the prompt's responder has run, which lets a test look at product start-up
// while the flow is still waiting.
class QuestionStep : public Zorvik::AbstractOnboardingStageStep {
public:
    // Static for the same reason as the welcome's check: the test has no pointer to the step.
    static bool& Answered() {
        static bool answered = false;
        return answered;
    }

protected:
    // Clears the answer of an earlier run, as the static outlives the step.
    void Configure(const Zorvik::OnboardingDictionary&) override { Answered() = false; }
    Engine::Coroutine Execute() override {
        // This local lives in the coroutine's frame, which is kept while the coroutine is
        // suspended, so the responder and the wait below can share it by reference.
        bool yes = false;
        Zorvik::Notifications::instance()->Show(Zorvik::NotificationParams()
                                                    .WithMessage(std::string("Ready to begin?"))
                                                    .WithResponse1Text(std::string("Begin"))
                                                    .WithResponder1([&yes] { yes = true; }));
        auto answered = Engine::WaitUntil([&yes] { return yes; });
        co_await answered;
        // Set only after the wait, so false means that the question is still open.
        Answered() = true;
        End();
    }
};
}  // namespace OnboardingFixture

namespace {

// The flow's entry and the tests' ScopedStep must name the same kind, or the flow would not make
// the test's own step.
constexpr Zorvik::StageStep kWelcomeKind = Zorvik::StageStep::WelcomeMessage;

// A flow of one stage with one entry of kind; notifications held back or not.
std::shared_ptr<Zorvik::OnboardingFlow> WelcomeFlow(bool allowNotifications) {
    auto stage = ZorvikTest::Stage("Welcome", {ZorvikTest::Entry("welcome", kWelcomeKind)});
    stage.AllowNotifications = allowNotifications;
    return ZorvikTest::Flow({stage});
}

// Counts messages that begin with prefix; rfind from position 0 can match nowhere else. It suits
// lines that end in varying detail, such as "Account not accessible: " and its reason.
int CountStarting(ZorvikTest::RuntimeHarness& h, const std::string& prefix) {
    int n = 0;
    for (const auto& m : h.Messages())
        if (m.rfind(prefix, 0) == 0) ++n;
    return n;
}

// The current experience, the system menu and the product init, as the boot
// leaves them (the managers kept across scene loads), on a headset whose
// virtual reality is set up and active.
struct Scene {
    // These are plain pointers to objects the engine owns, so use them only while the harness
    // lives.
    Zorvik::ExperienceLibrary* library = nullptr;
    ProductInit* init = nullptr;
    Zorvik::OnboardingDirector* onboarding = nullptr;
    SystemMenu* menu = nullptr;
};

// Places all of it within one Build. The library, the director and the product init are kept
// across scene loads, while the experience is left in the ordinary scene, since loading another
// one replaces it.
Scene BuildScene(ZorvikTest::RuntimeHarness& h) {
    Scene s;
    h.Build([&] {
        s.menu = StartupTest::PlaceSystemMenu();
        // Current and target reality are both set to virtual, so no switch between the two is
        // pending when start-up begins.
        ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        ZorvikTest::SetTargetReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        // The pre-boot's notification stack, paused until product start-up resumes it.
        ZorvikTest::NotificationDriver::Add();
        ZorvikTest::AddDialogHost();
        auto* libraryObject = Engine::GameObject::Create("ExperienceLibrary");
        Engine::Object::DontDestroyOnLoad(libraryObject);
        s.library = libraryObject->AddComponent<Zorvik::ExperienceLibrary>();
        auto* experience = Engine::GameObject::Create("Library")->AddComponent<Zorvik::Experience>();
        // Tests that expect nothing to load check that the library still names this ID at the end.
        experience->experienceID = "Library";
        s.library->currentExperience = experience;
        auto* onboarding = Engine::GameObject::Create("Onboarding");
        Engine::Object::DontDestroyOnLoad(onboarding);
        s.onboarding = onboarding->AddComponent<Zorvik::OnboardingDirector>();
        auto* init = Engine::GameObject::Create("ProductInit");
        Engine::Object::DontDestroyOnLoad(init);
        s.init = init->AddComponent<ProductInit>();
    });
    return s;
}

// A whole start against the stand-in: databases, account, documents, profile.
class Backed {
public:
    explicit Backed(nlohmann::json profile) : m_profile(std::move(profile)) {
        m_backend.Start();
        // The observer holds this, which is sound because the mutex member keeps a Backed from
        // being copied or moved. It is set before the first request, as the components that send
        // requests are placed later, in Start.
        m_backend.SetObserver([this](const ZorvikTest::RecordedRequest& r) { Observe(r); });
    }
    // Stopping here matters: members are destroyed in reverse order, so the profile, the mutex and
    // the list that Observe uses would go before the server does.
    ~Backed() { m_backend.Stop(); }

    BackendStandIn& backend() { return m_backend; }
    // Accounts created, in order.
    std::vector<std::string> created() {
        // The copy is made under the lock that Observe takes to append, so a caller never iterates
        // over a list that is changing.
        std::lock_guard lock(m_mutex);
        return m_created;
    }
    // Steps until the per-boot init has begun (its account check is at
    // least a frame away), then scripts the answers of that check.
    void ScriptCheck(ZorvikTest::RuntimeHarness& h, const std::vector<ZorvikTest::ScriptedAnswer>& answers) {
        ASSERT_TRUE(PumpUntil(h, [&] { return h.LogContains("ProductInit: PerBootInit"); }, 3000));
        // CheckPath dereferences the account and its id, so both must be there first.
        ASSERT_TRUE(Zorvik::Account::exists() && Zorvik::Account::instance()->id);
        for (const auto& a : answers) m_backend.Script("GET", CheckPath(), a);
    }
    // The account check's path for the current account.
    static std::string CheckPath() { return "/user/" + *Zorvik::Account::instance()->id + "/account"; }

    // Call this after BuildScene, once the flow and the server's settings are in place, because
    // the start gets going from here.
    void Start(ZorvikTest::RuntimeHarness& h) {
        Zorvik::Server::SetURL(m_backend.URL());
        h.Build([&] {
            auto* go = Engine::GameObject::Create("Backend");
            // A deep link loads another scene in the middle of a start, and the backend must
            // survive that.
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Zorvik::Database>();
            go->AddComponent<Zorvik::ServerStatus>();
            go->AddComponent<Zorvik::DocumentSync>();
            go->AddComponent<Zorvik::Account>();
            go->AddComponent<Zorvik::ProfilePending>();
            go->AddComponent<Zorvik::Profile>();
        });
    }

private:
    void Observe(const ZorvikTest::RecordedRequest& r) {
        // A created account gets its profile, as the backend makes one.
        const std::string prefix = "/user/";
        const std::string suffix = "/account";
        // Lets through only a PUT to /user/, an id and /account. For /user/AB12/account the length
        // is 18, so the id is the 18 - 6 - 8 = 4 characters after the prefix. The length test also
        // turns away /user/account, whose prefix and suffix share a slash: its 13 characters would
        // make that subtraction wrap around.
        if (r.method != "PUT" || r.path.rfind(prefix, 0) != 0 || r.path.size() <= prefix.size() + suffix.size() ||
            r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) != 0)
            return;
        const std::string id = r.path.substr(prefix.size(), r.path.size() - prefix.size() - suffix.size());
        {
            std::lock_guard lock(m_mutex);
            m_created.push_back(id);
        }
        m_backend.Area<ZorvikTest::StandInProfiles>().SetProfile(id, m_profile);
    }

    BackendStandIn m_backend;
    // Given to each account created, so a regenerated account gets the same profile as the one it
    // replaces.
    nlohmann::json m_profile;
    std::mutex m_mutex;
    std::vector<std::string> m_created;
};

// Has no completed flags, so this user counts as not yet onboarded.
const nlohmann::json kNewProfile = {{"name", "New"}};
// The onboarding flag makes this a returning user; the name and picture are what a saved login
// must carry over.
const nlohmann::json kReturningProfile = {
    {"name", "Back"}, {"picture", "PIC1"}, {"completed", {{"onboarding", true}}}};

// The per-boot init has run to its end: the ball is back where the menu's
// rule puts it (shown for a user past onboarding, still hidden for one who
// is not), the input block is gone and notifications flow.
bool Done(ZorvikTest::RuntimeHarness& h) {
    // The log line rules out a moment before the init in which the other conditions might hold.
    // Hidden and allowed must differ: a shown ball that is allowed passes, and so does a hidden
    // one that is not allowed, but a ball that is allowed and still hidden means the init is not
    // finished.
    return h.LogContains("ProductInit: PerBootInit") && SystemMenu::IsHidden() != SystemMenu::AllowMenuBall() &&
           InteractionController::inputDisabledCount() == 0 && Notifications::exists() &&
           !Notifications::instance()->NotificationsPaused();
}

// A text that is not found becomes an empty string.
std::string Text(Zorvik::LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(""); }

// The scheme, the host with its port and the fragment are dropped; path and query stay. A URI with
// only a host yields no resource, while a query without a path is still one.
TEST(ProductInit, TheDeepLinkIsThePathAndQueryOfTheDataURI) {
    struct Case {
        const char* uri;
        std::optional<std::string> resource;
    };
    const Case cases[] = {
        {"zorvik://open/experience/Theatre", "/experience/Theatre"},
        {"https://zorvik.example:8443/experience/Theatre?action=view#top", "/experience/Theatre?action=view"},
        {"zorvik:/session/abc?action=join", "/session/abc?action=join"},
        {"zorvik://host", std::nullopt},
        {"zorvik://host#only", std::nullopt},
        {"zorvik://host?action=join", "?action=join"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProductInit::ResourceOfURI(c.uri), c.resource) << c.uri;
    // In turn: no scheme, an empty scheme, a scheme that begins with a digit, a space in the path
    // and a line break in the path. Each must throw, which is different from the empty result for
    // a URI that merely has no path.
    for (const char* bad : {"no scheme at all", "://x/y", "1zorvik://x/y", "zorvik://x/a b", "zorvik://x/a\nb"})
        EXPECT_THROW(ProductInit::ResourceOfURI(bad), std::invalid_argument) << bad;
}

TEST(ProductInit, AnUnreadableDataURILeavesNoDeepLink) {
    ZorvikTest::RuntimeHarness h;
    // Set before the scene is built, so start-up finds it when it reads the intent.
    Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("/android/intent/data", "not a uri");
    BuildScene(h);
    ZorvikTest::AllowMenuBall();
    // Publishing this stands in for a backend: the per-boot init waits for a loaded profile, and
    // no server is running here.
    Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("AAAA1111")));
    h.StepFrames(5);
    h.ExpectLogged("Intent URI: not a uri");
    EXPECT_FALSE(Zorvik::LaunchParameters::resource());
    EXPECT_TRUE(Done(h)) << "the start goes on";
}

// No profile is published, so start-up must stay in its waiting state however many frames pass.
TEST(ProductInit, BlocksInputAndHidesTheBallUntilTheProfileLoads) {
    ZorvikTest::RuntimeHarness h;
    Scene scene = BuildScene(h);
    h.StepFrames(3);
    // Exactly one block is held. Done waits for the count to return to 0, so a second block
    // without its own release would keep a start from finishing.
    EXPECT_EQ(InteractionController::inputDisabledCount(), 1);
    EXPECT_TRUE(InteractionController::inputDisabled());
    EXPECT_TRUE(SystemMenu::IsHidden());
    ASSERT_TRUE(scene.menu->ball && scene.menu->controller);
    // The menu's hidden flag was checked above; here the objects themselves must be off as well.
    EXPECT_FALSE(scene.menu->ball->activeSelf()) << "the ball's object is off";
    EXPECT_FALSE(scene.menu->controller->gameObject()->activeSelf());
    EXPECT_TRUE(Engine::Application::runInBackground());
    h.ExpectLogged("ProductInit");
    h.ExpectNotLogged("ProductInit: PerBootInit");
}

// Follows a first start from end to end. The order is the point: the account check comes first,
// then the welcome with notifications held back, and the deep link last, so that the welcome does
// not play while another experience loads.
TEST(ProductInit, NewUserIsCheckedWelcomedAndTheDeepLinkFollowedLast) {
    ZorvikTest::ExperienceResources resources;
    ZorvikTest::RuntimeHarness h(ZorvikTest::HarnessOptions{.resourcesPath = resources.path()});
    Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("/android/intent/data",
                                                                    "https://zorvik.example/experience/Lounge#top");
    Backed backed(kNewProfile);
    Scene scene = BuildScene(h);
    bool flowRan = false;
    bool firstLoad = false;
    ZorvikTest::MenuJournal journal;
    // The number of menu events at the time of the welcome. More events must follow it, which
    // shows that the menu was closed after the flow and not just before.
    std::size_t closedAfterFlow = 0;
    ZorvikTest::ScopedStep<OnboardingFixture::WelcomeStep> welcome(kWelcomeKind);
    scene.onboarding->flow = WelcomeFlow(false);
    // The check captures this test's locals by reference and is therefore cleared at the end.
    WelcomeCheck::Current() = [&](const Zorvik::OnboardingDictionary& config) {
        flowRan = true;
        // Both at and any_cast throw if the entry is missing or is not a bool, so the step's
        // configuration must hold a real flag.
        firstLoad = std::any_cast<bool>(config.at("FIRST_LOAD"));
        EXPECT_TRUE(Notifications::instance()->NotificationsPaused()) << "notifications wait for the welcome";
        // Shown while notifications are paused: it must not reach the stack now, but it must not
        // be lost either.
        Notifications::instance()->Show(std::string("during the welcome"));
        EXPECT_TRUE(ZorvikTest::NotificationDriver::Stack().empty()) << "held back";
        EXPECT_EQ(InteractionController::inputDisabledCount(), 0) << "the user can answer the welcome";
        closedAfterFlow = journal.events.size();
    };
    backed.Start(h);
    ASSERT_TRUE(PumpUntil(h, [&] { return Done(h); }, 3000));

    h.ExpectLoggedInOrder({"ProductInit", "ProductInit: PerBootInit", "Intent action: android.intent.action.MAIN",
                           "Intent URI: https://zorvik.example/experience/Lounge#top", "No Intent extras",
                           "Account exists", "Notification: during the welcome ",
                           "LaunchParameter: Been told to go to experience ID Lounge"});
    EXPECT_EQ(Zorvik::LaunchParameters::resource(), "/experience/Lounge");
    EXPECT_TRUE(flowRan);
    EXPECT_TRUE(firstLoad);
    ASSERT_GT(journal.events.size(), closedAfterFlow);
    EXPECT_TRUE(journal.Closed()) << "the welcome closes the system menu";
    EXPECT_TRUE(SystemMenu::IsHidden()) << "a welcome that did not complete onboarding keeps the ball away";
    // The notification held back during the welcome comes out first, before the one that announces
    // the destination.
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(), (std::vector<std::string>{"during the welcome",
                                                                     Text(Zorvik::LocalizedStrings::Notifications_ViewingDestination)}));
    // The deep link loads the experience itself.
    ASSERT_TRUE(PumpUntil(h, [&] { return !scene.library->IsLoading(); }, 600));
    EXPECT_EQ(scene.library->currentExperienceID, "Lounge");
    ASSERT_TRUE(scene.library->currentExperience);
    EXPECT_EQ(scene.library->currentExperience->experienceID, "Lounge");
    EXPECT_TRUE(Engine::SceneManager::GetSceneByName("Lounge").isLoaded());
    ASSERT_EQ(backed.created().size(), 1u);
    EXPECT_EQ(backed.backend().Count("GET", Backed::CheckPath()), 2u) << "the account's own check, then ours";
    h.ExpectNotLogged("Regenerating account");
    // The check refers to locals that end with this test.
    WelcomeCheck::Current() = nullptr;
}

TEST(ProductInit, TwoRefusalsThenSuccessKeepTheAccount) {
    ZorvikTest::RuntimeHarness h;
    Backed backed(kReturningProfile);
    BuildScene(h);
    backed.Start(h);
    backed.ScriptCheck(h, {{.status = 404, .body = R"({"message": "NOT_FOUND"})"},
                           {.status = 404, .body = R"({"message": "NOT_FOUND"})"}});
    // Negative means that no refusal has been logged yet.
    double firstAsked = -1;
    // The predicate also notes the time of the first refusal. From there it is 0.25 s to the
    // second request and 0.25 s to the third, so at least 0.5 s in all; the upper limit of 0.6 s
    // leaves room for whole frames.
    ASSERT_TRUE(PumpUntil(h, [&] {
        if (firstAsked < 0 && CountStarting(h, "Account not accessible: ") == 1) firstAsked = Engine::Time::time();
        return h.LogContains("Account exists");
    }, 3000));
    const double waited = Engine::Time::time() - firstAsked;
    EXPECT_EQ(CountStarting(h, "Account not accessible: "), 2);
    EXPECT_GE(waited, 0.5 - 1e-6) << "0.25 s after each refusal";
    EXPECT_LT(waited, 0.6);
    ASSERT_TRUE(PumpUntil(h, [&] { return Done(h); }, 600));
    h.ExpectNotLogged("Regenerating account");
    EXPECT_EQ(backed.created().size(), 1u);
}

// The account check's answers, what they log, whether the account is
// regenerated and whether the refused account is kept as a saved login.
TEST(ProductInit, AnAccountIsRegeneratedOnlyAfterThreeRefusalsAndARefusedOneIsKeptAsASavedLogin) {
    using Answer = ZorvikTest::ScriptedAnswer;
    // Both 404 and 401 count as a refusal and are asked again. They differ in what follows: only a
    // 401 makes the old account worth keeping as a saved login.
    const Answer gone{.status = 404, .body = R"({"message": "NOT_FOUND"})"};
    const Answer refused{.status = 401, .body = R"({"message": "UNAUTHORIZED"})"};
    const Answer fine{.status = 200, .body = "{}"};
    // Any other failure ends the check at once and leaves the account as it is, since it says
    // nothing about whether the account exists.
    const Answer broken{.status = 500, .body = R"({"message": "BROKEN"})"};
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        // Refusals logged, 404 and 401 alike.
        int notAccessible;
        bool exists;
        bool otherError;
        bool regenerated;
        // Holds only together with regenerated, and when at least one of the three answers was a
        // 401.
        bool kept;
    };
    // One 401 among two 404s is enough to keep the login. A 500 after one refusal stops with one
    // refusal logged, no regeneration and no further request.
    const std::vector<Case> cases = {
        {"three not-founds", {gone, gone, gone}, 3, false, false, true, false},
        {"three refusals", {refused, refused, refused}, 3, false, false, true, true},
        {"a refusal among not-founds", {gone, refused, gone}, 3, false, false, true, true},
        {"a refusal, then the account", {refused, fine}, 1, true, false, false, false},
        {"a refusal, then another failure", {refused, broken}, 1, false, true, false, false},
        {"another failure at once", {broken}, 0, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness h;
        Backed backed(kReturningProfile);
        Scene scene = BuildScene(h);
        ZorvikTest::ScriptedSteps steps;
        ZorvikTest::StepScript script;
        // One scripted step makes the flow countable: the script records a run each time it is
        // executed.
        scene.onboarding->flow = ZorvikTest::Flow({ZorvikTest::Stage("Welcome", {ZorvikTest::Entry("a", ZorvikTest::kStepA)})});
        backed.Start(h);
        backed.ScriptCheck(h, c.answers);
        // The profile must be loaded first, because the saved login checked below takes its name
        // and picture from it.
        ASSERT_TRUE(PumpUntil(h, [&] { return Zorvik::Profile::exists() && Zorvik::Profile::instance()->loaded(); }, 600));
        Zorvik::Account* account = Zorvik::Account::instance();
        // Copied, because a regeneration puts the new id and token into this same Account object.
        const std::string oldId = *account->id;
        const std::string oldToken = account->token.value_or("");
        // The number of created accounts is part of the wait, as the new account's request may
        // reach the server later than the other conditions come true.
        ASSERT_TRUE(PumpUntil(h, [&] {
            return Done(h) && !scene.onboarding->IsRunning() && backed.created().size() == (c.regenerated ? 2u : 1u);
        }, 3000));

        EXPECT_EQ(CountStarting(h, "Account not accessible: "), c.notAccessible);
        EXPECT_EQ(h.LogCount("Account exists"), c.exists ? 1 : 0);
        EXPECT_EQ(CountStarting(h, "Error checking account exists: "), c.otherError ? 1 : 0);
        EXPECT_EQ(h.LogCount("Regenerating account"), c.regenerated ? 1 : 0);
        EXPECT_EQ(h.LogCount("Kept account " + oldId + " as a saved login"), c.kept ? 1 : 0);
        EXPECT_EQ(*account->id != oldId, c.regenerated);
        // The path is written out with the old id, since CheckPath would name the new account
        // after a regeneration. Three scripted answers give 1 + 3 = 4 requests.
        EXPECT_EQ(backed.backend().Count("GET", "/user/" + oldId + "/account"), 1 + c.answers.size())
            << "the account's own check, then at most three of ours";
        // The flow is started for a returning user as well, once, as long as the account is kept.
        EXPECT_EQ(script.runs.size(), c.regenerated ? 0u : 1u) << "a regenerated returning user is not welcomed in this run";
        EXPECT_EQ(InteractionController::inputDisabledCount(), 0) << "the start's input block is released";

        const auto saved = account->GetStoredCredentials();
        // This must stop the test on a mismatch, because the lines below read the first entry.
        ASSERT_EQ(saved.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(saved[0].id, oldId);
            EXPECT_EQ(saved[0].token, oldToken);
            // A missing token was turned into an empty string above, so two empty tokens would
            // pass as equal without this check.
            EXPECT_FALSE(oldToken.empty());
            EXPECT_EQ(saved[0].name, "Back");
            EXPECT_EQ(saved[0].picture, "PIC1");
        }
    }
}

// A new user meets the flow through the real boot objects: its step asks a
// question through a notification prompt, the user answers it by pointing at
// the response bubble, and only then does product init go on.
TEST(ProductInit, ANewUserAnswersTheFlowWhileProductInitWaitsForIt) {
    ZorvikTest::ExperienceResources resources;
    ZorvikTest::RuntimeHarness h(ZorvikTest::HarnessOptions{.resourcesPath = resources.path()});
    Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("/android/intent/data",
                                                                    "https://zorvik.example/experience/Lounge");
    const std::string followed = "LaunchParameter: Been told to go to experience ID Lounge";
    Backed backed(kNewProfile);
    Scene scene = BuildScene(h);
    ZorvikTest::ScopedStep<OnboardingFixture::QuestionStep> question(kWelcomeKind);
    // The question is itself a notification, so a stage that holds notifications back would never
    // show it.
    scene.onboarding->flow = WelcomeFlow(true);
    backed.Start(h);
    ASSERT_TRUE(PumpUntil(h, [&] { return ZorvikTest::NotificationDriver::OpenPrompt() != nullptr; }, 3000));
    // The frames pass without any input, to show that nothing but the user's answer ends the wait.
    h.StepFrames(30);
    EXPECT_FALSE(OnboardingFixture::QuestionStep::Answered());
    EXPECT_TRUE(Zorvik::OnboardingDirector::instance()->IsRunning()) << "product init waits for the flow";
    h.ExpectNotLogged(followed);
    // The start's input block must be lifted before the flow runs, or the user could not point at
    // the response.
    EXPECT_EQ(InteractionController::inputDisabledCount(), 0);

    // Answering takes several frames of pointing, so the driver gets a callback with which it can
    // step them.
    ASSERT_TRUE(ZorvikTest::NotificationDriver::Answer("Begin", [&] { h.StepFrames(1); }));
    ASSERT_TRUE(PumpUntil(h, [&] { return h.LogContains(followed); }, 600)) << "product init goes on";
    EXPECT_TRUE(OnboardingFixture::QuestionStep::Answered());
    EXPECT_FALSE(Zorvik::OnboardingDirector::instance()->IsRunning());
    h.ExpectLoggedInOrder({"Executing Welcome", "<color=yellow>Initialising stage step welcome</color>",
                           "<color=yellow>Destroying stage step Onboarding (OnboardingFixture.QuestionStep)</color>"});
}

// The flow's last stage starts the guided tour, which asks about its first
// stop as the flow ends, just when product init closes the system menu (a
// close that takes every pane off the stack). The question outlives that
// close, as long as the user needs to read it, and the user's no is the
// tour's answer: the stop is marked seen and nothing loads.
TEST(ProductInit, TheToursFirstQuestionStaysUpPastTheMenuCloseAtTheFlowsEnd) {
    ZorvikTest::ExperienceResources resources;
    ZorvikTest::RuntimeHarness h(ZorvikTest::HarnessOptions{.resourcesPath = resources.path()});
    Backed backed(kNewProfile);
    Scene scene = BuildScene(h);
    // The tour is kept across scene loads and must exist before the backend starts, since the
    // flow's step looks for it.
    h.Build([] {
        auto* go = Engine::GameObject::Create("OnboardedTour");
        Engine::Object::DontDestroyOnLoad(go);
        auto* tour = go->AddComponent<Zorvik::OnboardedTourController>();
        Zorvik::TourStop stop;
        stop.name = "Beach stop";
        stop.experienceID = "Beach";
        // The user's no is stored under this flag, which is what the test waits for after pressing
        // the button.
        stop.userCompletionFlag = "tour_Beach";
        stop.requireConfirmation = true;
        stop.confirmationDialogText = Zorvik::LocalizedStrings::Experiences_Beach_description;
        tour->stops = {stop};
    });
    scene.onboarding->flow =
        ZorvikTest::Flow({ZorvikTest::Stage("Tour", {ZorvikTest::Entry("Tour", Zorvik::StageStep::Tour)})});
    backed.Start(h);
    // A flow that has not begun is not running either, so its start is waited for first and its
    // end second.
    ASSERT_TRUE(PumpUntil(h, [&] { return h.LogContains("Executing Tour"); }, 3000));
    ASSERT_TRUE(PumpUntil(h, [&] { return !scene.onboarding->IsRunning(); }, 3000));
    const std::string text = Text(Zorvik::LocalizedStrings::Experiences_Beach_description);
    Engine::Ref<DialogBox> question;
    // The predicate stores the dialog it finds in a reference that turns null if the dialog is
    // destroyed, so the later check notices a question that was swept away with the menu.
    ASSERT_TRUE(PumpUntil(h, [&] { return (question = Engine::Ref<DialogBox>(ZorvikTest::DialogWithText(text))).get(); },
                          600))
        << "the tour asks about its stop";
    EXPECT_FALSE(Zorvik::UIStack::instance()->closing()) << "asked once the menu's close has settled";
    // At 60 frames a second these 300 frames are 5 s.
    h.StepFrames(5 * 60);
    ASSERT_TRUE(question && question->isOpen()) << "still up for the user 5 s later";
    ASSERT_TRUE(ZorvikTest::PressDialog(question.get(), Zorvik::DialogButtons::no));
    ASSERT_TRUE(PumpUntil(h, [&] { return Zorvik::Profile::instance()->HasCompleted("tour_Beach"); }, 600));
    h.ExpectLogged("Tour stop 0 - User opted out of Experience ID: Beach");
    // The current experience is still the one BuildScene set, so the no loaded nothing.
    EXPECT_EQ(scene.library->currentExperienceID, "Library");
}

// The director names a flow asset that breaks the rules: the asset is
// refused, naming the stage and step, and product init goes on as without a flow.
TEST(ProductInit, ARefusedFlowAssetLeavesTheStartAsWithoutAFlow) {
    ZorvikTest::ExperienceResources resources;
    resources.Write("System/BrokenFlow.asset",
                    R"({"type": "Zorvik.OnboardingFlow", "stages": [{"name": "Welcome", "stageSteps": [)"
                    R"({"name": "hello", "step": 1, "config": [{"key": "ICON"}, {"key": "ICON"}]}]}]})");
    ZorvikTest::RuntimeHarness h(ZorvikTest::HarnessOptions{.resourcesPath = resources.path()});
    Backed backed(kNewProfile);
    Scene scene = BuildScene(h);
    ZorvikTest::ScriptedSteps steps;
    ZorvikTest::StepScript script;
    Engine::FieldReadContext ctx;
    // Sets the director's flow through the registry from a resource name, so the asset passes
    // through the reader that refuses it; assigning a flow directly, as the other tests do, would
    // go around that.
    Engine::ComponentRegistry::ReadFields(*Engine::ComponentRegistry::FindFor(*scene.onboarding), *scene.onboarding,
                                          {{"flow", {{"resource", "System/BrokenFlow"}}}}, ctx);
    EXPECT_FALSE(scene.onboarding->flow);
    h.ExpectLogged("Zorvik.OnboardingFlow '" + (resources.path() / "System" / "BrokenFlow.asset").string() +
                       "' refused: stage Welcome, step hello: repeated configuration key ICON",
                   Engine::LogType::Error);
    backed.Start(h);
    ASSERT_TRUE(PumpUntil(h, [&] { return Done(h); }, 3000));
    // No step ran at all, so the valid parts of a refused asset are not used either.
    EXPECT_TRUE(script.runs.empty());
    h.ExpectNotLogged("Executing Welcome");
    EXPECT_TRUE(SystemMenu::IsHidden()) << "onboarding is not completed";
}

// The first profile starts the init. The second, with another id, must not start it again.
TEST(ProductInit, PerBootInitRunsOnceAndWithoutIntentDataFollowsNoLink) {
    ZorvikTest::RuntimeHarness h;
    BuildScene(h);
    ZorvikTest::AllowMenuBall();
    Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("AAAA1111")));
    h.StepFrames(5);
    // Publishing null clears the current object, so what follows is a fresh load and not a repeat
    // of the first.
    Zorvik::ObjectSync::Publish(std::shared_ptr<Zorvik::Profile::Loaded>());
    Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("BBBB2222")));
    h.StepFrames(5);
    EXPECT_EQ(h.LogCount("ProductInit: PerBootInit"), 1);
    h.ExpectLogged("No Intent data");
    EXPECT_FALSE(Zorvik::LaunchParameters::resource());
    EXPECT_TRUE(Done(h));
}

// A returning user's start, which the onboarding's profile-load step does
// not see: the backend's client status for this device decides whether the
// remote debug log posts.
TEST(ProductInit, AReturningUsersStartPostsTheDebugLogOnlyWhenTheClientStatusSaysDebug) {
    struct Case {
        // Empty means that the server's answer has no debug member, which must count as false.
        std::optional<bool> debug;
        bool posts;
    };
    for (const Case c : {Case{true, true}, Case{false, false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.debug ? (*c.debug ? "debug true" : "debug false") : "no debug member");
        ZorvikTest::RuntimeHarness h;
        Backed backed(kReturningProfile);
        BuildScene(h);
        h.Build([] {
            auto* go = Engine::GameObject::Create("DebugLogger");
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Zorvik::DebugLogger>();
        });
        // Set before the start, so that the first status request already gets this answer.
        backed.backend().Area<ZorvikTest::StandInReports>().SetDebug(Zorvik::DetectedDevice::uid(), c.debug);
        backed.Start(h);
        ASSERT_TRUE(PumpUntil(h, [&] { return Done(h); }, 3000));
        // Without this check the cases that expect no post would also pass if the status had never
        // been asked for.
        ASSERT_GE(backed.backend().Count("GET", "/status/client"), 1u) << "the client status was asked";
        if (c.posts) {
            // A post can be waited for, but its absence cannot, so the other branch runs a fixed 3
            // s and then counts.
            EXPECT_TRUE(PumpUntil(h, [&] { return backed.backend().Count("POST", Zorvik::DebugLogger::kPath) > 0; }, 600));
        } else {
            h.StepSeconds(3);
            EXPECT_EQ(backed.backend().Count("POST", Zorvik::DebugLogger::kPath), 0u);
        }
    }
}

// Two failures stop the start, each with a dialog of its own. The offline one goes when an account
// id arrives; the database one stays.
TEST(ProductInit, StopDialogs) {
    ZorvikTest::RuntimeHarness h;
    Scene scene = BuildScene(h);
    h.StepFrames(1);
    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::Database::OpenFailed>());
    ASSERT_EQ(ZorvikTest::OpenDialogs().size(), 1u);
    // Held by reference, so the checks further down can still ask about it after other dialogs
    // have come and gone.
    Engine::Ref<DialogBox> corrupt(ZorvikTest::LastDialog());
    EXPECT_EQ(corrupt->text(), Text(Zorvik::LocalizedStrings::Onboarding_DatabaseCorrupt));
    EXPECT_TRUE(Zorvik::UIStack::instance()->Contains(corrupt->gameObject())) << "modal";
    for (auto b : {DialogBox::Buttons::OK, DialogBox::Buttons::next, DialogBox::Buttons::yes})
        EXPECT_FALSE(ZorvikTest::PressDialog(corrupt, b)) << "no button to press";
    EXPECT_TRUE(SystemMenu::IsHidden());

    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::Account::Offline>());
    // Published twice on purpose: the second must find the first dialog still showing and add
    // none.
    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::Account::Offline>());
    ASSERT_EQ(ZorvikTest::OpenDialogs().size(), 2u) << "one offline dialog however often the account is offline";
    Engine::Ref<DialogBox> offline(ZorvikTest::LastDialog());
    EXPECT_EQ(offline->text(), Text(Zorvik::LocalizedStrings::Onboarding_AccountOffline));
    EXPECT_EQ(scene.init->accountOfflineDialog, offline);
    EXPECT_TRUE(scene.init->showingAccountOfflineDialog);

    // A null publish means that the id was cleared, which must not be taken for the arrival of an
    // account.
    Zorvik::ObjectSync::Publish(std::shared_ptr<Zorvik::Account::ID>());
    EXPECT_TRUE(offline->isOpen()) << "a cleared id is no account";
    Zorvik::ObjectSync::Publish(Zorvik::Account::ID(std::string("CCCC3333")));
    EXPECT_FALSE(offline->isOpen());
    // Start-up closes the dialog itself, so no button is recorded and nothing can mistake this for
    // the user's choice.
    EXPECT_EQ(offline->m_buttonPressed, DialogBox::Buttons::none) << "closed, not answered";
    EXPECT_FALSE(scene.init->showingAccountOfflineDialog);
    EXPECT_TRUE(corrupt->isOpen()) << "the database dialog has no way out";
    EXPECT_EQ(ZorvikTest::OpenDialogs(), std::vector<DialogBox*>{corrupt.get()});
}

// Runs the same start twice, with an empty and with a filled experience table, because the length
// of the series decides which periodic check asks the app to quit.
TEST(ProductInit, CommandLineBenchmarkRunsTheWeeklySeriesAndQuitsAtTheFirstCheckAfterItEnds) {
    // Over no experience the series ends at once (the first check at 65 s
    // quits); over one it takes some minutes and its records reach the
    // metrics database.
    for (const int experiences : {0, 1}) {
        ZorvikTest::MetricsStandIn metrics;
        metrics.Start();
        ZorvikTest::RuntimeHarness h;
        // The metrics address and the command line must both be in place before the scene is
        // built.
        h.runtime().Service<Engine::DeviceDescription>().Set("settings.benchmarkMetricsURL", metrics.URL());
        Engine::Runtime::Get().Service<Zorvik::Boot::State>().s_command_line_args =
            std::vector<std::string>{"+run_benchmark"};
        Scene scene = BuildScene(h);
        // The avatar database the app's boot places: the series stitches its temporary avatars from it.
        h.Build([] {
            Engine::Object::DontDestroyOnLoad(
                Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase")));
        });
        auto table = std::make_shared<Zorvik::ExperienceTable>();
        // With nothing in the table the series has nothing to run and ends as soon as it begins.
        if (experiences == 1) table->Add("Library", Zorvik::ExperienceFeatures{});
        scene.library->availableExperiences = table;
        h.StepFrames(1);
        // A bubble is put under the gaze so that there is something for the benchmark to clear.
        Engine::Ref<Zorvik::BubbleNode2> gazed(
            Engine::GameObject::Create("Bubble")->AddComponent<Zorvik::BubbleNode2>());
        Zorvik::BubbleGaze::SetLookingAt(gazed.get());
        // If the gaze had not been set, the null expected later would prove nothing.
        ASSERT_EQ(Zorvik::BubbleGaze::LookingAt(), gazed.get()) << "the system menu carries the gaze";
        ZorvikTest::MenuJournal journal;
        ZorvikTest::AllowMenuBall();
        ASSERT_TRUE(Zorvik::GazeInputModule::exists() && Zorvik::ContentLibraryDisclaimer::exists());
        // All times below count from the publishing of the profile, which sets the start off.
        const double start = Engine::Time::time();
        Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("AAAA1111")));
        // A step of 0.05 s keeps the long run short; the limit of 20000 steps below comes to 1000
        // s of simulated time.
        constexpr double dt = 0.05;
        // The series starts 5 s after the profile, so 6 s is just past its start.
        h.StepSeconds(6, dt);
        // The run is left undisturbed: menu closed, ball hidden, no input, no gaze, no prompt.
        EXPECT_TRUE(journal.Closed()) << "the benchmark closes the menu";
        EXPECT_EQ(Zorvik::BubbleGaze::LookingAt(), nullptr);
        EXPECT_TRUE(Zorvik::ContentLibraryDisclaimer::instance()->accepted);
        // Over no experience the series is already finished by now, so its running state can be
        // checked only with one.
        if (experiences == 1) {
            EXPECT_TRUE(Zorvik::ProfilerLite::IsRunningBenchmark());
            EXPECT_TRUE(SystemMenu::IsHidden());
            EXPECT_FALSE(Zorvik::GazeInputModule::instance()->enabled());
        }

        double ended = -1;
        // The predicate notes the first step at which the benchmark no longer runs and goes on
        // until the quit is requested, which comes at a later check.
        ASSERT_TRUE(h.RunUntil(
            [&] {
                if (ended < 0 && !Zorvik::ProfilerLite::IsRunningBenchmark()) ended = Engine::Time::time() - start;
                return Engine::Application::IsQuitRequested();
            },
            20000, dt))
            << [&] {
                   std::string log;
                   for (const auto& e : h.Captured())
                       log += e.message.substr(0, 120) + "\n";
                   return log;
               }();
        ASSERT_GT(ended, 5);
        h.ExpectLogged("Overnight - Dun!");
        // The command line checks 60 s after the start of the series and every 60 s after that.
        const double firstCheckAfterEnd = 5 + 60 * std::ceil((ended - 5) / 60);
        // The tolerance of 0.2 s is four steps of the simulated clock.
        EXPECT_NEAR(Engine::Time::time() - start, firstCheckAfterEnd, 0.2) << experiences;
        // With no experience the quit falls on the first check, at 65 s; with one the series must
        // last beyond it.
        EXPECT_EQ(experiences == 0, firstCheckAfterEnd < 66) << ended;
        h.ExpectLogged("### ### ### Appstate.QuitTo2D");
        // A benchmark run goes without the account check of an ordinary start.
        h.ExpectNotLogged("Account exists");

        int overview = 0;
        // Bodies that do not parse as metric lines are skipped, and of the records only those
        // named overview are counted.
        for (const auto& r : metrics.Requests())
            if (auto records = ZorvikTest::MetricsStandIn::ParseLines(r.body))
                for (const auto& rec : *records) overview += rec.measurement == "overview";
        // Three after each of the 8 runs per experience, three means per settings group (4) and experience.
        EXPECT_EQ(overview, experiences * (3 * 8 + 3 * 4)) << experiences;
    }
}

}  // namespace
