#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>

#include "backend/BackendTestApp.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInRelays.h"
#include "net/relayserver/RelayServer.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"

using Zorvik::RelayConfig;
using Zorvik::RelayNode;
using ZorvikTest::StandInRelays;

namespace {

double Now() { return Engine::Time::realtimeSinceStartup(); }

std::unique_ptr<Zorvik::RelayServer> StartRelay() { return ZorvikTest::StartLoopbackRelay(); }

// The tests use this text both as the backend's answer and as the expected config URL, so the
// client has to keep the address exactly as it was given.
std::string MasterText(const Zorvik::RelayServer& server) { return "127.0.0.1:" + std::to_string(server.MasterPort()); }

class RelayMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL());
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        relay = StartRelay();
        // Cleared only after the backend is ready, so Asked() and the log checks start from
        // nothing and see what the client itself does.
        h.ClearLog();
        backend.ClearRequests();
    }
    StandInRelays& Relays() { return backend.Area<StandInRelays>(); }
    std::size_t Asked() const { return backend.Count("GET", StandInRelays::kPath); }
    void StartClient() {
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
    }
    // Frames of 50 ms until cond holds.
    bool Pump(const std::function<bool()>& cond, double limit_s) {
        // The limit is turned into a frame count, so 20 s at 0.05 s a frame gives 400 frames.
        return h.RunUntil(cond, static_cast<int>(limit_s / kStep_s), kStep_s);
    }
    void PumpFor(double seconds) { h.StepSeconds(seconds, kStep_s); }
    static bool Online() { return RelayConfig::instance().IsOnline() && !RelayConfig::instance().RelayList().empty(); }

    static constexpr double kStep_s = 0.05;
    // Members are destroyed in reverse order, so objects and the runtime h go down before the
    // relay and the backend that the client talks to.
    ZorvikTest::BackendStandIn backend;
    std::unique_ptr<Zorvik::RelayServer> relay;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
};

}  // namespace

TEST_F(RelayMonitorTest, MasterFromTheBackendBringsTheClientOnline) {
    Relays().SetMaster(MasterText(*relay));
    StartClient();
    ASSERT_TRUE(Pump(Online, 20));
    h.ExpectLogged("FindRelayConfigURL configURL= '" + MasterText(*relay) + "' allowIPv6=False");
    EXPECT_EQ(RelayConfig::instance().CurrentConfigServerURL(), MasterText(*relay));
    EXPECT_FALSE(RelayConfig::instance().AllowIPv6());
    EXPECT_EQ(RelayNode::ipMode(), RelayNode::IPMode::IPv4);
    // One request was enough to get online; a second would mean the monitor asked again without
    // need.
    ASSERT_EQ(Asked(), 1u);
    h.ExpectNoErrors();
}

TEST_F(RelayMonitorTest, TextTrueAloneAllowsIPv6) {
    // The flag is a JSON boolean here, not text, and the client is expected to leave IPv6 off.
    Relays().SetAnswer({{"relay", {{"config2-server", MasterText(*relay)}, {"enable-ipv6", true}}}});
    StartClient();
    // Waits for the address from the same answer, so the IPv6 check reads a state set by that
    // answer and not the one before it.
    ASSERT_TRUE(Pump([] { return !RelayConfig::instance().CurrentConfigServerURL().empty(); }, 10));
    EXPECT_FALSE(RelayConfig::instance().AllowIPv6());
    h.ExpectLogged("FindRelayConfigURL configURL= '" + MasterText(*relay) + "' allowIPv6=False");
}

// The fixture is not used, since its SetUp adds the backend objects before a test body can run.
TEST(RelayMonitorBootTest, NothingIsAskedBeforeTheDatabasesAndTheAccountAreReady) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    auto relay = StartRelay();
    backend.Area<StandInRelays>().SetMaster(MasterText(*relay));
    ZorvikTest::RuntimeHarness h;
    // The relay client starts before the backend objects exist, as it may at boot.
    RelayNode::Initialise();
    ZorvikTest::PumpSeconds(h, 5, 0.05);
    EXPECT_EQ(backend.Count("GET", StandInRelays::kPath), 0u);
    ZorvikTest::AddBackend(backend.URL());
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
    ASSERT_TRUE(ZorvikTest::PumpUntil(
        h, [&] { return RelayConfig::instance().CurrentConfigServerURL() == MasterText(*relay); }, 200, 0.05));
    EXPECT_EQ(backend.Count("GET", StandInRelays::kPath), 1u);
    // The latest request is the one for the relay configuration, and it has to carry the account's
    // authorization.
    EXPECT_TRUE(backend.Requests().back().Header("Authorization").has_value());
}

// A first answer that gives no master: how soon the backend is asked again.
struct RetryCase {
    // Also the suffix of the gtest name, so it must be unique and hold no spaces or punctuation.
    const char* name;
    std::function<void(ZorvikTest::BackendStandIn&)> firstAnswer;
    double retry_s;       // from the first request to the second
    const char* logged;   // the start of a line the failure logs
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RetryCase;
// without it a failure prints the struct's raw bytes.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RelayMonitorRetryTest : public RelayMonitorTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(RelayMonitorRetryTest, RetriesUntilAMasterIsGiven) {
    const RetryCase& c = GetParam();
    c.firstAnswer(backend);
    StartClient();
    ASSERT_TRUE(Pump([&] { return Asked() == 1; }, 5));
    const double first = Now();
    // Set only after the first request was seen, so the first answer is the failing one and the
    // second gives a master.
    Relays().SetMaster(MasterText(*relay));
    ASSERT_TRUE(Pump([&] { return Asked() == 2; }, 10));
    // Frames of 50 ms, and a request is seen a frame or so after it went out.
    EXPECT_GE(Now() - first, c.retry_s - 0.1);
    // For a retry of 6 s the second request must come 5.9 to 6.5 s after the first, and for 1 s,
    // 0.9 to 1.5 s after it.
    EXPECT_LE(Now() - first, c.retry_s + 0.5);
    ASSERT_TRUE(Pump(Online, 10));
    bool found = false;
    // rfind with position 0 matches only at the start of a message, so it works as a prefix test.
    for (const auto& m : h.Messages())
        if (m.rfind(c.logged, 0) == 0) found = true;
    EXPECT_TRUE(found) << c.logged;
}

// The expected wait depends on where the failure lies: 6 s when the request itself fails, 1 s when
// an answer arrives but yields no usable address.
INSTANTIATE_TEST_SUITE_P(
    Answers, RelayMonitorRetryTest,
    ::testing::Values(
        RetryCase{"ServerError",
                  [](ZorvikTest::BackendStandIn& b) {
                      ZorvikTest::ScriptedAnswer a;
                      a.status = 500;
                      b.Script("GET", StandInRelays::kPath, a);
                  },
                  6.0, "ErrStr = "},
        RetryCase{"NoConfigurationYet", [](ZorvikTest::BackendStandIn&) {}, 6.0, "ErrStr = "},
        RetryCase{"EmptyAddress",
                  [](ZorvikTest::BackendStandIn& b) { b.Area<StandInRelays>().SetMaster(""); }, 1.0,
                  "FindRelayConfigURL configURL= '' allowIPv6=False"},
        // An answer that is not JSON fails its reading, not the request.
        RetryCase{"NotJson",
                  [](ZorvikTest::BackendStandIn& b) {
                      ZorvikTest::ScriptedAnswer a;
                      a.body = "{\"relay\": ";
                      b.Script("GET", StandInRelays::kPath, a);
                  },
                  1.0, "FindRelayConfigURL: bad relay configuration"},
        RetryCase{"NoRelayMember",
                  [](ZorvikTest::BackendStandIn& b) { b.Area<StandInRelays>().SetAnswer({{"other", 1}}); }, 1.0,
                  "FindRelayConfigURL: bad relay configuration"},
        RetryCase{"AddressNotText",
                  [](ZorvikTest::BackendStandIn& b) {
                      b.Area<StandInRelays>().SetAnswer({{"relay", {{"config2-server", 8149}}}});
                  },
                  1.0, "FindRelayConfigURL: bad relay configuration"}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

TEST_F(RelayMonitorTest, AsksAgainEveryMinuteAndFollowsAChangedMaster) {
    Relays().SetMaster(MasterText(*relay));
    StartClient();
    ASSERT_TRUE(Pump([&] { return Asked() == 1; }, 5));
    const double firstAsked = Now();
    ASSERT_TRUE(Pump(Online, 20));

    // The same answer a minute later restarts nothing.
    h.ClearLog();
    ASSERT_TRUE(Pump([&] { return Asked() == 2; }, 70));
    // The minute's wait, then the run's own 1 s before it asks.
    EXPECT_GE(Now() - firstAsked, RelayNode::RELAY_MONITOR_INTERVAL_SECONDS + 1.0 - 0.1);
    EXPECT_LE(Now() - firstAsked, RelayNode::RELAY_MONITOR_INTERVAL_SECONDS + 1.0 + 0.5);
    // Gives a restart time to show in the log; checked at once, its absence would prove nothing.
    PumpFor(1);
    h.ExpectNotLogged("RelayNode: Shutting down tick routine");
    EXPECT_EQ(RelayConfig::instance().CurrentConfigServerURL(), MasterText(*relay));

    // A new master: taken up at the next run, and the client goes online there.
    auto second = StartRelay();
    Relays().SetMaster(MasterText(*second));
    ASSERT_TRUE(Pump([&] { return RelayConfig::instance().CurrentConfigServerURL() == MasterText(*second); }, 70));
    // The third request alone brought the change, so the client needs no second look before it
    // moves.
    EXPECT_EQ(Asked(), 3u);
    h.ExpectLoggedInOrder({"RelayNode: Shutting down tick routine", "RelayNode: Started tick routine"});
    // Counted by the new relay itself, which proves that the client reached it and did not merely
    // store its address.
    ASSERT_TRUE(Pump([&] { return second->GetStats().configReplies.load() > 0; }, 10));
    h.ExpectNoErrors();
}

TEST_F(RelayMonitorTest, TheComponentStartsTheClientAndItsDestructionStopsTheMonitor) {
    // An empty address keeps the monitor asking about once a second, so the silence checked after
    // the destruction means something: five seconds would otherwise bring several requests.
    Relays().SetMaster("");
    auto* object = Engine::GameObject::Create("RelayNode");
    object->AddComponent<RelayNode>();
    RelayNode::EnableRelayTraffic();
    ASSERT_TRUE(Pump([&] { return Asked() == 2; }, 5));
    h.ExpectLoggedInOrder({"RelayNode.Start", "RelayNode.Initialise", "Started MonitorRelayConfig"});
    EXPECT_TRUE(RelayNode::IsInitialised());
    // Destroys the object during the call, so the checks below need no further frame.
    Engine::Object::DestroyImmediate(object);
    h.ExpectLogged("RelayNode: Shutting down relay monitor");
    EXPECT_FALSE(RelayNode::IsInitialised());
    const auto asked = Asked();
    PumpFor(5);
    EXPECT_EQ(Asked(), asked);
}

TEST(RelayNodeComponentTest, ALiveComponentGoesDownWithItsRuntime) {
    ZorvikTest::RuntimeHarness h;
    auto* object = Engine::GameObject::Create("RelayNode");
    object->AddComponent<RelayNode>();
    h.StepFrames(2);
    EXPECT_TRUE(RelayNode::IsInitialised());
    RelayNode::SetLANModeEnabled(true);
    RelayNode::SetMasterRelay("127.0.0.1:1", false);
    // Nothing is asserted after this: what is exercised is the destructor of h, which runs with
    // the component still alive and LAN mode on.
    h.StepFrames(2);
}
