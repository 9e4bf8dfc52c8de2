#include "backend/ServerEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "backend/ServerUtils.h"
#include "fixtures/backend/BackendStandIn.h"
#include "fixtures/backend/StandInEvents.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "platform/http/HttpClient.h"
#include "platform/http/SseClient.h"
#include "startup/ProductVersion.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::Account;
using Zorvik::DBPrefs;
using Zorvik::EventHandlers;
using Zorvik::ObjectSync;
using Zorvik::ServerEvents;
using ZorvikTest::BackendStandIn;
using ZorvikTest::StandInEvents;

// What the subsystems behind the event bus would get.
struct Consumers {
    std::vector<nlohmann::json> messages;
    std::vector<ServerEvents::SessionKilled> kills;
    std::vector<ServerEvents::EventDue> due;
    std::vector<std::string> broadcasts;
    std::optional<std::vector<std::uint8_t>> activeSession;

    void OnMessage(const void*, ServerEvents::MessageReceived& e) { messages.push_back(e.message); }
    void OnKill(const void*, ServerEvents::SessionKilled& e) { kills.push_back(e); }
    void OnDue(const void*, ServerEvents::EventDue& e) { due.push_back(e); }
    void OnBroadcast(const void*, ServerEvents::Broadcast& e) { broadcasts.push_back(e.text); }
    void OnFind(const void*, ServerEvents::FindActiveSession& e) { e.sessionID = activeSession; }

    void Add() {
        EventHandlers::Add(Zorvik::MakeHandler(this, &Consumers::OnMessage));
        EventHandlers::Add(Zorvik::MakeHandler(this, &Consumers::OnKill));
        EventHandlers::Add(Zorvik::MakeHandler(this, &Consumers::OnDue));
        EventHandlers::Add(Zorvik::MakeHandler(this, &Consumers::OnBroadcast));
        EventHandlers::Add(Zorvik::MakeHandler(this, &Consumers::OnFind));
    }
};

class ServerEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = true, .documents = true});
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] {
            auto id = ObjectSync::Get<Account::ID>();
            return Zorvik::Server::ready() && id && id->value();
        }, 3000));
        id = *objects.account->id;
        path = "/user/" + id + "/events";
        consumers.Add();
        events = objects.object->AddComponent<ServerEvents>();
        ASSERT_TRUE(Until([&] { return h.LogContains("Subscribed to " + path); }));
    }

    StandInEvents& stream() { return backend.Area<StandInEvents>(); }
    Engine::SseClient* Source() {
        return ServerEvents::exists() && events->sse ? events->sse->source() : nullptr;
    }
    // Frames until cond holds. What the stand-in pushes on the event stream
    // is on its way unseen by the harness: before each frame, the stream is
    // given time to have something to deliver.
    bool Until(const std::function<bool()>& cond, int frames = 100) {
        return h.RunUntil(
            [&] {
                if (cond()) return true;
                if (auto* s = Source()) s->WaitForActivity(std::chrono::seconds(2));
                return false;
            },
            frames);
    }
    // Sends each event, then a marker, and waits for the marker to arrive.
    void SendAll(const std::vector<std::string>& data) {
        std::string text;
        for (const auto& d : data) text += "data: " + d + "\n\n";
        text += "data: {\"type\":\"message\",\"marker\":true}\n\n";
        ASSERT_EQ(stream().SendRaw(id, text), 1u);
        ASSERT_TRUE(Until([&] { return !consumers.messages.empty() && consumers.messages.back().contains("marker"); }));
    }

    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    ServerEvents* events = nullptr;
    Consumers consumers;
    std::string id, path;
};

TEST_F(ServerEventsTest, OpensTheAccountsStreamWithItsTokenAndFollowsTheAccountId) {
    h.ExpectLoggedInOrder({"Subscribing to " + path, "Subscribed to " + path});
    std::vector<ZorvikTest::RecordedRequest> opens;
    for (const auto& r : backend.Requests())
        if (r.path == path) opens.push_back(r);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].Header("Authorization"), "Zorvik " + *objects.account->token);
    EXPECT_EQ(stream().OpenStreams(id), 1u);

    // Another id: the old stream goes before the new one is asked for.
    ObjectSync::Publish(std::make_shared<Account::ID>(std::string("OTHER123")));
    EXPECT_TRUE(stream().WaitForStreams(id, 0));
    ASSERT_TRUE(Until([&] { return h.LogContains("Subscribing to /user/OTHER123/events failed: Server answered 401"); }));
    EXPECT_EQ(backend.Count("GET", "/user/OTHER123/events"), 1u);

    // No id: no stream, and nothing comes back.
    ObjectSync::Publish(std::shared_ptr<Account::ID>());
    EXPECT_EQ(events->sse, nullptr);
    h.StepSeconds(12);
    EXPECT_EQ(backend.Count("GET", "/user/OTHER123/events"), 1u);
    EXPECT_EQ(backend.Count("GET", path), 1u);
}

TEST_F(ServerEventsTest, EachEventTypeReachesItsEffect) {
    const std::string version = Zorvik::ProductVersion::VERSION();
    DBPrefs::SetString("doc:/user/" + id + "/profile#time", "1000");
    DBPrefs::SetString("doc:/user/" + id + "X/profile#time", "1000");
    SendAll({
        R"({"type":"message","sender":"FRIEND01","thread":"t1","text":"hi"})",
        R"({"type":"update","path":"/user/)" + id + R"(/"})",
        R"({"type":"event-started","event":"e1","name":"Quiz","host":"HOST0001","guests":["G1","G2"],"session":"s1"})",
        R"({"type":"event-due","event":"e2","name":"Talk","destination":"Hall","guests":["G3"]})",
        R"({"type":"broadcast","text":"too new","minVer":"99.0"})",
        R"({"type":"broadcast","text":"too old","maxVer":"1.0"})",
        R"({"type":"broadcast","text":"for this version","minVer":"2.0","maxVer":")" + version + R"("})",
        R"({"type":"hello"})",
        R"({"type":"keep-alive"})",
    });

    ASSERT_EQ(consumers.messages.size(), 2u);
    EXPECT_EQ(consumers.messages[0], nlohmann::json::parse(R"({"type":"message","sender":"FRIEND01","thread":"t1","text":"hi"})"));

    EXPECT_EQ(DBPrefs::GetString("doc:/user/" + id + "/profile#time"), "0");
    EXPECT_EQ(DBPrefs::GetString("doc:/user/" + id + "X/profile#time"), "1000");

    h.ExpectLogged("Event e1 (Quiz) hosted by HOST0001 and featuring G1, G2 has started as session s1");
    h.ExpectLogged("EventDue e2 (Talk) in Hall and featuring G3 is due");
    ASSERT_EQ(consumers.due.size(), 1u);
    EXPECT_EQ(consumers.due[0].event, "e2");
    EXPECT_EQ(consumers.due[0].name, "Talk");
    EXPECT_EQ(consumers.due[0].destination, "Hall");
    EXPECT_EQ(consumers.due[0].guests, std::vector<std::string>{"G3"});

    h.ExpectLogged("Ignoring broadcast: " + version + " is not later than or equal to99.0");
    h.ExpectLogged("Ignoring broadcast: " + version + " is not earlier than or equal to 1.0");
    EXPECT_EQ(consumers.broadcasts, std::vector<std::string>{"for this version"});
    h.ExpectNoErrors();
    EXPECT_TRUE(h.Messages(Engine::LogType::Warning).empty());
}

TEST_F(ServerEventsTest, AKilledSessionIsLeftOnlyWhenItIsThisClientsOwn) {
    consumers.activeSession = std::vector<std::uint8_t>(16, 0xfb);
    const std::string mine = Zorvik::ServerUtils::ToBase64URL(*consumers.activeSession);
    SendAll({
        R"({"type":"session-kill","host":"SOMEONE1","session":"not-ours","reason":"late"})",
        R"({"type":"session-kill","host":")" + id + R"(","session":"hosted-here","reason":"maintenance"})",
        R"({"type":"session-kill","host":"SOMEONE1","session":")" + mine + R"(","reason":""})",
        R"({"type":"session-kill","host":"SOMEONE1","session":")" + mine + R"("})",
    });
    h.ExpectLogged("Session not-ours hosted by SOMEONE1 was killed by the server. Reason: late");
    h.ExpectLogged("Session hosted-here hosted by " + id + " was killed by the server. Reason: maintenance");
    EXPECT_EQ(h.LogCount("Session " + mine + " hosted by SOMEONE1 was killed by the server. Reason: "), 2);
    ASSERT_EQ(consumers.kills.size(), 3u);
    EXPECT_EQ(consumers.kills[0].session, "hosted-here");
    EXPECT_EQ(consumers.kills[0].message, "The session was closed: maintenance");
    for (int i : {1, 2}) {
        EXPECT_EQ(consumers.kills[i].session, mine);
        EXPECT_EQ(consumers.kills[i].message, "The session was closed.");
    }
}

TEST_F(ServerEventsTest, BadEventsAreLoggedAndTheStreamGoesOn) {
    SendAll({
        "not json",
        "[1,2]",
        R"({"type":"party"})",
        R"({"no":"type"})",
        R"({"type":"update"})",
        R"({"type":"event-due","event":"e","name":"n","destination":"d","guests":[1]})",
    });
    EXPECT_EQ(h.LogCount("Ignoring a server event that is not a JSON object", Engine::LogType::Warning), 2);
    h.ExpectLogged("Unknown server event type: party", Engine::LogType::Warning);
    // A missing member or a wrong type is an error of that event only.
    EXPECT_EQ(h.Messages(Engine::LogType::Exception).size(), 3u);
    EXPECT_TRUE(consumers.due.empty());
    EXPECT_EQ(consumers.messages.size(), 1u);
    EXPECT_EQ(stream().OpenStreams(id), 1u);
}

TEST_F(ServerEventsTest, ADroppedStreamIsOpenedAgainAfterFiveSeconds) {
    struct Drop {
        const char* name;
        std::function<void()> drop;
        std::string failure;  // the start of the line logged, or empty: none
    };
    const std::vector<Drop> drops = {
        {"closed by the server", [&] { stream().CloseStreams(id); }, ""},
        {"cut off", [&] { stream().BreakStreams(id); }, "Subscribing to " + path + " failed: "},
    };
    std::size_t opened = 1;
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        h.ClearLog();
        d.drop();
        ASSERT_TRUE(Until([&] { return !Source()->connected(); }));
        EXPECT_EQ(ZorvikTest::LinesContaining(h.runtime(), "Subscribing to " + path + " failed: ").size(),
                  d.failure.empty() ? 0u : 1u);
        h.StepSeconds(4.9);
        EXPECT_EQ(backend.Count("GET", path), opened);
        h.StepSeconds(0.2);
        ASSERT_TRUE(Until([&] { return h.LogContains("Subscribed to " + path); }));
        EXPECT_EQ(backend.Count("GET", path), ++opened);
    }

    // Refused: tried again every 5 s until it is served.
    backend.Script("GET", path, {.status = 503, .body = "{}"}, 2);
    h.ClearLog();
    stream().CloseStreams(id);
    ASSERT_TRUE(Until([&] { return !Source()->connected(); }));
    for (int refusal = 0; refusal < 2; ++refusal) {
        h.StepSeconds(5.1);
        ASSERT_TRUE(Until([&] { return h.LogCount("Subscribing to " + path + " failed: Server answered 503") == refusal + 1; }));
    }
    h.StepSeconds(5.1);
    ASSERT_TRUE(Until([&] { return h.LogContains("Subscribed to " + path); }));
    EXPECT_EQ(backend.Count("GET", path), opened + 3);
    // Still the one token: a reconnection reuses the authorisation.
    for (const auto& r : backend.Requests())
        if (r.path == path) {
            EXPECT_EQ(r.Header("Authorization"), "Zorvik " + *objects.account->token);
        }
}

TEST_F(ServerEventsTest, DisablingClosesTheStreamForGood) {
    events->SetEnabled(false);
    EXPECT_EQ(events->sse, nullptr);
    EXPECT_TRUE(stream().WaitForStreams(id, 0));
    h.StepSeconds(12);
    EXPECT_EQ(backend.Count("GET", path), 1u);
}

}  // namespace
