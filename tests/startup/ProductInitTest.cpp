#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/Account.h"
#include "backend/DocumentSync.h"
#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "devtools/ProfilerLite.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "fixtures/backend/BackendStandIn.h"
#include "fixtures/backend/HttpPump.h"
#include "fixtures/backend/StandInProfiles.h"
#include "foundation/ObjectSync.h"
#include "onboarding/OnboardingDirector.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "startup/AppState.h"
#include "startup/Boot.h"
#include "startup/LaunchParameters.h"
#include "startup/ProductInit.h"
#include "startup/StartupServices.h"
#include "storage/Database.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::ProductInit;
using Zorvik::StartupServices;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpUntil;

int CountStarting(ZorvikTest::RuntimeHarness& h, const std::string& prefix) {
    int n = 0;
    for (const auto& m : h.Messages())
        if (m.rfind(prefix, 0) == 0) ++n;
    return n;
}

// The current experience and the product init, as the boot leaves them.
struct Scene {
    Zorvik::ExperienceLibrary* library = nullptr;
    ProductInit* init = nullptr;
    Zorvik::OnboardingDirector* onboarding = nullptr;
};

Scene BuildScene(ZorvikTest::RuntimeHarness& h) {
    Scene s;
    h.Build([&] {
        auto* libraryObject = Engine::GameObject::Create("ExperienceLibrary");
        s.library = libraryObject->AddComponent<Zorvik::ExperienceLibrary>();
        auto* experience = Engine::GameObject::Create("Library")->AddComponent<Zorvik::Experience>();
        experience->experienceID = "Library";
        s.library->currentExperience = experience;
        s.onboarding = Engine::GameObject::Create("Onboarding")->AddComponent<Zorvik::OnboardingDirector>();
        s.init = Engine::GameObject::Create("ProductInit")->AddComponent<ProductInit>();
    });
    return s;
}

// A whole start against the stand-in: databases, account, documents, profile.
class Backed {
public:
    explicit Backed(nlohmann::json profile) : m_profile(std::move(profile)) {
        m_backend.Start();
        m_backend.SetObserver([this](const ZorvikTest::RecordedRequest& r) { Observe(r); });
    }
    ~Backed() { m_backend.Stop(); }

    BackendStandIn& backend() { return m_backend; }
    // Accounts created, in order.
    std::vector<std::string> created() {
        std::lock_guard lock(m_mutex);
        return m_created;
    }
    // Steps until the per-boot init has begun (its account check is at
    // least a frame away), then scripts the answers of that check.
    void ScriptCheck(ZorvikTest::RuntimeHarness& h, const std::vector<ZorvikTest::ScriptedAnswer>& answers) {
        ASSERT_TRUE(PumpUntil(h, [&] { return h.LogContains("ProductInit: PerBootInit"); }, 3000));
        ASSERT_TRUE(Zorvik::Account::exists() && Zorvik::Account::instance()->id);
        for (const auto& a : answers) m_backend.Script("GET", CheckPath(), a);
    }
    // The account check's path for the current account.
    static std::string CheckPath() { return "/user/" + *Zorvik::Account::instance()->id + "/account"; }

    void Start(ZorvikTest::RuntimeHarness& h) {
        Zorvik::Server::SetURL(m_backend.URL());
        h.Build([&] {
            auto* go = Engine::GameObject::Create("Backend");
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
    nlohmann::json m_profile;
    std::mutex m_mutex;
    std::vector<std::string> m_created;
};

const nlohmann::json kNewProfile = {{"name", "New"}};
const nlohmann::json kReturningProfile = {{"name", "Back"}, {"completed", {{"onboarding", true}}}};

// The per-boot init has run to its end.
bool Done(ZorvikTest::RuntimeHarness& h) {
    auto& s = StartupServices::Get();
    return h.LogContains("ProductInit: PerBootInit") && !s.menuBallHidden() && s.inputDisabledCount() == 0 &&
           !s.notificationsPaused();
}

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
    for (const char* bad : {"no scheme at all", "://x/y", "1zorvik://x/y", "zorvik://x/a b", "zorvik://x/a\nb"})
        EXPECT_THROW(ProductInit::ResourceOfURI(bad), std::invalid_argument) << bad;
}

TEST(ProductInit, AnUnreadableDataURILeavesNoDeepLink) {
    ZorvikTest::RuntimeHarness h;
    Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("/android/intent/data", "not a uri");
    BuildScene(h);
    Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("AAAA1111")));
    h.StepFrames(5);
    h.ExpectLogged("Intent URI: not a uri");
    EXPECT_FALSE(Zorvik::LaunchParameters::resource());
    EXPECT_TRUE(Done(h)) << "the start goes on";
}

TEST(ProductInit, BlocksInputAndHidesTheBallUntilTheProfileLoads) {
    ZorvikTest::RuntimeHarness h;
    BuildScene(h);
    h.StepFrames(3);
    auto& s = StartupServices::Get();
    EXPECT_EQ(s.inputDisabledCount(), 1);
    EXPECT_TRUE(s.menuBallHidden());
    EXPECT_TRUE(Engine::Application::runInBackground());
    h.ExpectLogged("ProductInit");
    h.ExpectNotLogged("ProductInit: PerBootInit");
}

TEST(ProductInit, NewUserIsCheckedWelcomedAndTheDeepLinkFollowedLast) {
    ZorvikTest::RuntimeHarness h;
    Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set(
        "/android/intent/data", "https://zorvik.example/experience/Theatre#top");
    Backed backed(kNewProfile);
    Scene scene = BuildScene(h);
    bool flowRan = false;
    bool firstLoad = false;
    scene.onboarding->flow = [&](Zorvik::OnboardingDirector& d) -> Engine::Coroutine {
        flowRan = true;
        firstLoad = d.configuration.value("FIRST_LOAD", false);
        EXPECT_TRUE(StartupServices::Get().notificationsPaused()) << "notifications wait for the welcome";
        co_return;
    };
    backed.Start(h);
    ASSERT_TRUE(PumpUntil(h, [&] { return Done(h); }, 3000));

    h.ExpectLoggedInOrder({"ProductInit", "ProductInit: PerBootInit", "Intent action: android.intent.action.MAIN",
                           "Intent URI: https://zorvik.example/experience/Theatre#top", "No Intent extras",
                           "Account exists", "LaunchParameter: Been told to go to experience ID Theatre"});
    EXPECT_EQ(Zorvik::LaunchParameters::resource(), "/experience/Theatre");
    EXPECT_TRUE(flowRan);
    EXPECT_TRUE(firstLoad);
    auto& s = StartupServices::Get();
    EXPECT_EQ(s.experienceLoads(), std::vector<std::string>{"Theatre"});
    EXPECT_GE(s.systemMenuCloses(), 1);
    ASSERT_EQ(backed.created().size(), 1u);
    EXPECT_EQ(backed.backend().Count("GET", Backed::CheckPath()), 2u) << "the account's own check, then ours";
    h.ExpectNotLogged("Regenerating account");
}

TEST(ProductInit, TwoRefusalsThenSuccessKeepTheAccount) {
    ZorvikTest::RuntimeHarness h;
    Backed backed(kReturningProfile);
    BuildScene(h);
    backed.Start(h);
    backed.ScriptCheck(h, {{.status = 404, .body = R"({"message": "NOT_FOUND"})"},
                           {.status = 404, .body = R"({"message": "NOT_FOUND"})"}});
    double firstAsked = -1;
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

TEST(ProductInit, ThreeRefusalsOfAReturningUserRegenerateAndStillGiveInputBack) {
    ZorvikTest::RuntimeHarness h;
    Backed backed(kReturningProfile);
    Scene scene = BuildScene(h);
    bool flowRan = false;
    scene.onboarding->flow = [&](Zorvik::OnboardingDirector&) -> Engine::Coroutine {
        flowRan = true;
        co_return;
    };
    backed.Start(h);
    backed.ScriptCheck(h, {{.status = 401}, {.status = 401}, {.status = 401}});
    const std::string checked = Backed::CheckPath();
    ASSERT_TRUE(PumpUntil(h, [&] { return h.LogContains("Regenerating account"); }, 3000));
    EXPECT_EQ(CountStarting(h, "Account not accessible: "), 3);
    ASSERT_TRUE(PumpUntil(h, [&] { return Done(h) && backed.created().size() == 2; }, 3000));
    ASSERT_EQ(backed.created().size(), 2u);
    EXPECT_EQ(backed.backend().Count("GET", checked), 4u) << "the account's own check, then three";
    EXPECT_FALSE(flowRan) << "a returning user whose account was regenerated is not onboarded in this run";
    EXPECT_EQ(StartupServices::Get().inputDisabledCount(), 0) << "the start's input block is released";
    EXPECT_FALSE(StartupServices::Get().menuBallHidden());
}

TEST(ProductInit, AnyOtherFailureIsLoggedOnceAndTheStartGoesOn) {
    ZorvikTest::RuntimeHarness h;
    Backed backed(kReturningProfile);
    Scene scene = BuildScene(h);
    bool flowRan = false;
    scene.onboarding->flow = [&](Zorvik::OnboardingDirector&) -> Engine::Coroutine {
        flowRan = true;
        co_return;
    };
    backed.Start(h);
    backed.ScriptCheck(h, {{.status = 500, .body = R"({"message": "BROKEN"})"}});
    ASSERT_TRUE(PumpUntil(h, [&] { return Done(h); }, 3000));
    EXPECT_EQ(CountStarting(h, "Error checking account exists: "), 1);
    EXPECT_EQ(CountStarting(h, "Account not accessible: "), 0);
    ASSERT_EQ(backed.created().size(), 1u);
    EXPECT_EQ(backed.backend().Count("GET", Backed::CheckPath()), 2u) << "the account's own check, then one";
    EXPECT_TRUE(flowRan) << "a returning user is welcomed";
    h.ExpectNotLogged("Regenerating account");
}

TEST(ProductInit, PerBootInitRunsOnceAndWithoutIntentDataFollowsNoLink) {
    ZorvikTest::RuntimeHarness h;
    BuildScene(h);
    Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("AAAA1111")));
    h.StepFrames(5);
    Zorvik::ObjectSync::Publish(std::shared_ptr<Zorvik::Profile::Loaded>());
    Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("BBBB2222")));
    h.StepFrames(5);
    EXPECT_EQ(h.LogCount("ProductInit: PerBootInit"), 1);
    h.ExpectLogged("No Intent data");
    EXPECT_FALSE(Zorvik::LaunchParameters::resource());
    EXPECT_TRUE(Done(h));
}

TEST(ProductInit, StopDialogs) {
    ZorvikTest::RuntimeHarness h;
    Scene scene = BuildScene(h);
    h.StepFrames(1);
    auto& s = StartupServices::Get();
    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::Database::OpenFailed>());
    ASSERT_EQ(s.dialogs().size(), 1u);
    EXPECT_EQ(s.dialogs()[0]->message(), Zorvik::LocalizedStrings::Onboarding_DatabaseCorrupt);
    EXPECT_EQ(s.dialogs()[0]->buttons(), StartupServices::Buttons::none);

    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::Account::Offline>());
    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::Account::Offline>());
    ASSERT_EQ(s.dialogs().size(), 2u) << "one offline dialog however often the account is offline";
    auto offline = s.dialogs()[1];
    EXPECT_EQ(offline->message(), Zorvik::LocalizedStrings::Onboarding_AccountOffline);
    EXPECT_TRUE(scene.init->showingAccountOfflineDialog);

    Zorvik::ObjectSync::Publish(std::shared_ptr<Zorvik::Account::ID>());
    EXPECT_TRUE(offline->open()) << "a cleared id is no account";
    Zorvik::ObjectSync::Publish(Zorvik::Account::ID(std::string("CCCC3333")));
    EXPECT_FALSE(offline->open());
    EXPECT_FALSE(scene.init->showingAccountOfflineDialog);
    EXPECT_TRUE(s.dialogs()[0]->open()) << "the database dialog has no way out";
}

TEST(ProductInit, CommandLineBenchmarkQuitsAtTheFirstCheckAfterItEnds) {
    struct Case {
        double benchmark_s;
        double quitsAfter_s;  // from the start of the per-boot init
    };
    for (const Case c : {Case{30, 65}, Case{70, 125}}) {
        ZorvikTest::RuntimeHarness h;
        Engine::Runtime::Get().Service<Zorvik::Boot::State>().s_command_line_args =
            std::vector<std::string>{"+run_benchmark"};
        Scene scene = BuildScene(h);
        scene.library->gameObject()->AddComponent<Zorvik::ProfilerLite>()->benchmarkDuration_s = c.benchmark_s;
        h.StepFrames(1);
        const double start = Engine::Time::time();
        Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("AAAA1111")));
        constexpr double dt = 0.05;
        h.StepSeconds(64, dt);
        EXPECT_FALSE(Engine::Application::IsQuitRequested()) << "never before the first 60 s";
        EXPECT_EQ(Zorvik::ProfilerLite::IsRunningBenchmark(), 5 + c.benchmark_s > 64);
        h.StepSeconds(c.quitsAfter_s - 1 - 64, dt);
        EXPECT_FALSE(Engine::Application::IsQuitRequested()) << c.benchmark_s;
        ASSERT_TRUE(h.RunUntil([] { return Engine::Application::IsQuitRequested(); }, 100, dt));
        EXPECT_NEAR(Engine::Time::time() - start, c.quitsAfter_s, 0.2) << c.benchmark_s;
        h.ExpectLogged("### ### ### Appstate.QuitTo2D");
        h.ExpectNotLogged("Account exists");
    }
}

}  // namespace
