#include "backend/ServerStatus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "backend/Server.h"
#include "backend/ServerStatusNotifier.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"
#include "support/NotificationDriver.h"

namespace {

using Zorvik::Server;
using Zorvik::ServerStatus;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpSeconds;
using ZorvikTest::PumpUntil;
using Zorvik::LocalizedStrings;
using ZorvikTest::NotificationDriver;

std::string Text(LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(""); }

// The notification queue as the pre-boot places it.
void PlaceQueue() {
    NotificationDriver::Add();
    NotificationDriver::Resume();
}

// When each ServerStatus::Changed arrived (real seconds since start).
struct ChangedLog {
    std::vector<double> at;
    void On(const void*, ServerStatus::Changed&) { at.push_back(Engine::Time::realtimeSinceStartup()); }
};

class ServerStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&changed, &ChangedLog::On));
    }
    void TearDown() override { Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(&changed, &ChangedLog::On)); }

    ServerStatus* StartMonitor() {
        objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = false});
        return objects.status;
    }
    // A request that fails at the transport level, as any backend user's would.
    void FailARequest() {
        auto r = Server::GET(Server::URL() + "/user/me", false);
        r->Send();
        ASSERT_TRUE(PumpUntil(h, [&] { return r->isDone(); }));
        EXPECT_FALSE(Server::OK(*r));
    }

    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    ChangedLog changed;
};

TEST_F(ServerStatusTest, AReachableBackendIsOnlineAfterTheFirstCheckAndTheChangeFollows5sLater) {
    auto* status = StartMonitor();
    ASSERT_TRUE(PumpUntil(h, [&] { return status->online; }));
    const double online = Engine::Time::realtimeSinceStartup();
    EXPECT_TRUE(status->startupCheckCompleted);
    h.ExpectLogged("User agent: " + Server::USER_AGENT());
    EXPECT_TRUE(changed.at.empty());
    PumpSeconds(h, 6);
    ASSERT_EQ(changed.at.size(), 1u);
    EXPECT_NEAR(changed.at[0] - online, ServerStatus::kCheckInterval_s, 0.1);
    EXPECT_EQ(backend.Count("GET", "/about"), 1u) << "nothing is asked while online";
    EXPECT_FALSE(backend.Requests()[0].Header("Authorization"));
}

TEST_F(ServerStatusTest, AnOutageIsLoggedOnceAndCheckedEvery5sUntilItEnds) {
    PlaceQueue();
    backend.Script("GET", "/about", {.status = 503}, -1);
    auto* status = StartMonitor();
    PumpSeconds(h, 16);
    EXPECT_FALSE(status->online);
    EXPECT_TRUE(status->startupCheckCompleted);
    EXPECT_TRUE(status->NotifiedOffline());
    EXPECT_EQ(backend.Count("GET", "/about"), 4u);  // at 0, 5, 10 and 15 s
    EXPECT_EQ(ZorvikTest::LinesContaining(h.runtime(), "Server offline: "),
              (std::vector<std::string>{"Server offline: Status code 503"}));
    EXPECT_TRUE(changed.at.empty()) << "an error status is not a transport failure";
    EXPECT_EQ(NotificationDriver::Shown(), std::vector<std::string>{Text(LocalizedStrings::Notifications_ServerOff)})
        << "told once";

    backend.ClearScripts();
    ASSERT_TRUE(PumpUntil(h, [&] { return status->online; }, 400));
    PumpSeconds(h, 6);
    EXPECT_EQ(changed.at.size(), 1u);
    EXPECT_FALSE(status->notifiedOffline);
    EXPECT_EQ(NotificationDriver::Shown(), (std::vector<std::string>{Text(LocalizedStrings::Notifications_ServerOff),
                                                                     Text(LocalizedStrings::Notifications_ServerOn)}));
}

TEST_F(ServerStatusTest, AReachableBackendAndAnOutageWithoutAQueueShowNothing) {
    {
        PlaceQueue();
        auto* status = StartMonitor();
        ASSERT_TRUE(PumpUntil(h, [&] { return status->online; }));
        PumpSeconds(h, 6);
        EXPECT_TRUE(NotificationDriver::Shown().empty()) << "nothing to tell while it stays reachable";
    }
    ZorvikTest::RuntimeHarness other;
    backend.Script("GET", "/about", {.status = 503}, -1);
    objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = false});
    PumpSeconds(other, 6);
    EXPECT_TRUE(objects.status->notifiedOffline);
    EXPECT_TRUE(NotificationDriver::Shown().empty()) << "no queue, nobody told";
}

// Each change event compares the network with the last one seen.
TEST_F(ServerStatusTest, TheNotifierTellsOfEachChangeOfNetworkAndOnlyOfAChange) {
    struct Step {
        const char* reachability;
        std::optional<LocalizedStrings> notice;
    };
    const std::vector<Step> steps = {
        {"ReachableViaLocalAreaNetwork", std::nullopt},  // as it was at start
        {"ReachableViaCarrierDataNetwork", LocalizedStrings::Notifications_Cellular},
        {"ReachableViaCarrierDataNetwork", std::nullopt},
        {"ReachableViaLocalAreaNetwork", LocalizedStrings::Notifications_Wifi},  // a phone
        {"NotReachable", LocalizedStrings::Notifications_LostInternet},
        {"NotReachable", std::nullopt},
        {"ReachableViaCarrierDataNetwork", LocalizedStrings::Notifications_Cellular},
    };
    auto& device = h.runtime().Service<Engine::DeviceDescription>();
    device.Set("network.reachability", "ReachableViaLocalAreaNetwork");
    PlaceQueue();
    auto* status = StartMonitor();
    objects.object->AddComponent<Zorvik::ServerStatusNotifier>();
    std::vector<std::string> expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.reachability);
        device.Set("network.reachability", step.reachability);
        status->SetInStudio(!status->InStudio());  // a change event
        if (step.notice) expected.push_back(Text(*step.notice));
        EXPECT_EQ(NotificationDriver::Shown(), expected);
    }
}

TEST_F(ServerStatusTest, StoppingTheBackendGoesOfflineAndRestartingComesBackWithinACycle) {
    auto* status = StartMonitor();
    ASSERT_TRUE(PumpUntil(h, [&] { return status->online; }));
    PumpSeconds(h, 6);
    changed.at.clear();

    const auto port = backend.port();
    backend.Stop();
    FailARequest();
    EXPECT_FALSE(status->online);
    EXPECT_EQ(changed.at.size(), 1u);
    h.ExpectLogged("Rechecking server: GET " + backend.URL() + "/user/me failed: "
                   "A secure connection to the server could not be made.");
    PumpSeconds(h, 12);  // quiet retries meanwhile
    EXPECT_EQ(ZorvikTest::LinesContaining(h.runtime(), "Server offline: ").size(), 1u);

    backend.Start(port);
    const double back = Engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(PumpUntil(h, [&] { return status->online; }, 400));
    EXPECT_LE(Engine::Time::realtimeSinceStartup() - back, ServerStatus::kCheckInterval_s + 0.1);
    PumpSeconds(h, 6);
    EXPECT_EQ(changed.at.size(), 2u) << "one change each way";
}

TEST_F(ServerStatusTest, TwoFailuresInARowLogOneRecheckAndSendTwoChanges) {
    auto* status = StartMonitor();
    ASSERT_TRUE(PumpUntil(h, [&] { return status->online; }));
    PumpSeconds(h, 6);
    changed.at.clear();
    backend.Stop();
    FailARequest();
    FailARequest();
    EXPECT_EQ(ZorvikTest::LinesContaining(h.runtime(), "Rechecking server: ").size(), 1u);
    EXPECT_EQ(changed.at.size(), 2u);
}

TEST_F(ServerStatusTest, AForcedCheckAsksAboutAndCallsBack) {
    auto* status = StartMonitor();
    ASSERT_TRUE(PumpUntil(h, [&] { return status->online; }));
    PumpSeconds(h, 6);
    changed.at.clear();
    std::optional<bool> result;
    status->ForceOnlineCheck([&](bool online) { result = online; });
    const double asked = Engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(PumpUntil(h, [&] { return result.has_value(); }, 400));
    EXPECT_TRUE(*result);
    EXPECT_LE(Engine::Time::realtimeSinceStartup() - asked, ServerStatus::kCheckInterval_s + 0.1);
    EXPECT_EQ(backend.Count("GET", "/about"), 2u);
    PumpSeconds(h, 6);
    EXPECT_EQ(changed.at.size(), 1u);
}

TEST_F(ServerStatusTest, TheStudioFlagSendsAChangeOnlyWhenItChanges) {
    auto* status = StartMonitor();
    h.StepFrames(1);
    status->SetInStudio(false);
    EXPECT_TRUE(changed.at.empty());
    status->SetInStudio(true);
    status->SetInStudio(true);
    EXPECT_EQ(changed.at.size(), 1u);
}

TEST_F(ServerStatusTest, TheNetworkKindComesFromTheDevice) {
    auto* status = StartMonitor();
    using Type = ServerStatus::ConnectionType;
    struct Case {
        const char* reachability;
        bool any;
        Type type;
        int number;
    };
    for (const Case& c : {Case{"ReachableViaLocalAreaNetwork", true, Type::Wifi, 2},
                          Case{"ReachableViaCarrierDataNetwork", true, Type::Cellular, 1},
                          Case{"NotReachable", false, Type::None, 0}}) {
        h.runtime().Service<Engine::DeviceDescription>().Set("network.reachability", c.reachability);
        EXPECT_EQ(status->hasNetworking(), c.any) << c.reachability;
        EXPECT_EQ(status->GetConnectionType(), c.type) << c.reachability;
        EXPECT_EQ(static_cast<int>(c.type), c.number) << "the numbers peers and callers compare";
    }
}

}  // namespace
