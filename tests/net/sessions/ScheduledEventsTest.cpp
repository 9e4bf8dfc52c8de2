// Scheduled events: the offer made when the backend says an event is due,
// its ageing, and what accepting it does, through the backend stand-in's
// event stream and start report.

#include "net/sessions/EventConnector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "backend/ServerEvents.h"
#include "backend/ServerUtils.h"
#include "experiences/ExperienceWorld.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInEvents.h"
#include "foundation/ObjectSync.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/NetMultiMessageStream.h"
#include "platform/http/HttpClient.h"
#include "platform/http/SseClient.h"
#include "foundation/RectTransformExt.h"
#include "support/MenuJournal.h"
#include "support/NotificationDriver.h"

using namespace Zorvik;
using ZorvikTest::BackendStandIn;
using ZorvikTest::StandInEvents;

namespace {

// The message is empty: the label holds the suffix alone, trimmed.
const std::string kOffer = "Town hall is due to start.";

class ScheduledEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        world = std::make_unique<ZorvikTest::ExperienceWorld>();
        objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = true, .documents = false});
        ASSERT_TRUE(ZorvikTest::PumpUntil(h(), [&] {
            auto id = ObjectSync::Get<Account::ID>();
            return Server::ready() && id && id->value();
        }, 3000));
        Engine::Object::DontDestroyOnLoad(objects.object);  // experiences come and go below
        id = *objects.account->id;
        backend.AddAccount({id, objects.account->token.value_or(""), "host@example.org", true});
        events = objects.object->AddComponent<ServerEvents>();
        connector = objects.object->AddComponent<EventConnector>();
        ASSERT_TRUE(UntilStreamed([&] { return h().LogContains("Subscribed to /user/" + id + "/events"); }));
    }

    ZorvikTest::RuntimeHarness& h() { return world->h; }
    StandInEvents& stream() { return backend.Area<StandInEvents>(); }

    // Frames until cond holds; the harness waits for the answers of the
    // client's own requests before each frame.
    bool Until(const std::function<bool()>& cond, int frames = 200) { return h().RunUntil(cond, frames); }
    // Frames until cond holds, for what the event stream brings. The harness
    // settles a stream's opening and what the stand-in pushes on it, not a
    // stream's end, so before each frame simulated time also stands still
    // until the stream has something to deliver. The real-time bound only
    // guards against a stream that hangs.
    bool UntilStreamed(const std::function<bool()>& cond, int frames = 200) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        return h().RunUntil(
            [&] {
                if (cond()) return true;
                if (auto* s = events->sse ? events->sse->source() : nullptr) {
                    const auto left = deadline - std::chrono::steady_clock::now();
                    if (left > left.zero()) s->WaitForActivity(std::chrono::duration_cast<std::chrono::milliseconds>(left));
                }
                return false;
            },
            frames);
    }

    // Sends the event-due message and waits until the connector has seen it.
    void SendDue(const std::string& event, const std::string& destination) {
        const nlohmann::json data = {{"type", "event-due"}, {"event", event},   {"name", "Town hall"},
                                     {"destination", destination},            {"guests", {"G1", "G2"}}};
        const int seen = h().LogCount("EventDue " + event + " (Town hall) in " + destination + " and featuring G1, G2 is due");
        ASSERT_EQ(stream().Send(id, data), 1u);
        ASSERT_TRUE(UntilStreamed([&] {
            return h().LogCount("EventDue " + event + " (Town hall) in " + destination + " and featuring G1, G2 is due") >
                   seen;
        }));
    }
    static int Offers() {
        int n = 0;
        for (const auto& text : ZorvikTest::NotificationDriver::Shown())
            if (text == kOffer) ++n;
        return n;
    }
    // The offer on the stack, if it is up.
    static Notification* LastOffer() {
        Notification* last = nullptr;
        for (const auto& entry : Notifications::instance()->notificationStack)
            if (entry && entry->GetText() == kOffer) last = entry.get();
        return last;
    }
    static bool OnStack(const Notification* n) {
        for (const auto& entry : Notifications::instance()->notificationStack)
            if (entry.get() == n) return true;
        return false;
    }
    // The user selects the offer's first or second response.
    static bool Choose(int which) { return LastOffer() && ZorvikTest::NotificationDriver::Select(which); }
    static bool Shown(const std::string& text) {
        for (const auto& t : ZorvikTest::NotificationDriver::Shown())
            if (t == text) return true;
        return false;
    }
    std::vector<StandInEvents::EventStart> Starts() { return stream().Starts(); }
    std::string SessionText(NetSession* session) {
        return ServerUtils::ToBase64URL(session->info.m_sessionID->Bytes());
    }

    BackendStandIn backend;
    std::unique_ptr<ZorvikTest::ExperienceWorld> world;
    ZorvikTest::BackendObjects objects;
    ServerEvents* events = nullptr;
    EventConnector* connector = nullptr;
    std::string id;
};

}  // namespace

TEST_F(ScheduledEventsTest, AnEventIsOfferedOnceWithdrawnAfterThirtySecondsAndOfferedAgainAfterSixty) {
    SendDue("EV1", "Beach");
    ASSERT_EQ(Offers(), 1);
    Notification* offer = LastOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(ZorvikTest::NotificationDriver::Responses(), (std::vector<std::string>{"Begin", "Not yet"}));
    EXPECT_EQ(offer->displayTimeout, 30.0f);
    EXPECT_EQ(RectTransformExt::GetHeight(offer->boxTransform.get()), 60.0f);

    // Again within the minute: nothing new, whether the first is up or gone.
    h().StepSeconds(10, 0.5);
    SendDue("EV1", "Beach");
    EXPECT_EQ(Offers(), 1);
    h().StepSeconds(21, 0.5);
    EXPECT_FALSE(OnStack(offer)) << "gone after 30 s";
    EXPECT_FALSE(connector->eventsDue.at("EV1").notification);
    SendDue("EV1", "Beach");
    EXPECT_EQ(Offers(), 1);
    // Another event is its own entry.
    SendDue("EV2", "Beach");
    EXPECT_EQ(Offers(), 2);

    h().StepSeconds(30, 0.5);
    EXPECT_FALSE(connector->eventsDue.contains("EV1")) << "forgotten 60 s after the offer";
    SendDue("EV1", "Beach");
    EXPECT_EQ(Offers(), 3);
    EXPECT_TRUE(Starts().empty()) << "nothing starts unless the user says so";
}

TEST_F(ScheduledEventsTest, NotYetForgetsTheOfferButNotTheEvent) {
    SendDue("EV1", "Beach");
    ASSERT_TRUE(Choose(2));
    EXPECT_FALSE(connector->eventsDue.at("EV1").notification);
    h().StepSeconds(45, 0.5);
    SendDue("EV1", "Beach");
    EXPECT_EQ(Offers(), 1);
    h().StepSeconds(16, 0.5);
    SendDue("EV1", "Beach");
    EXPECT_EQ(Offers(), 2);
    EXPECT_TRUE(Starts().empty());
}

TEST_F(ScheduledEventsTest, BeginMovesToTheDestinationOpensTheSessionAndReportsItsId) {
    ZorvikTest::MenuJournal journal;
    NetSessions::spectateFlags(NetSessions::NoSpectate);
    SendDue("EV1", "Beach");
    ASSERT_TRUE(Choose(1));
    EXPECT_TRUE(journal.Closed()) << "the destination's load closes the menu";
    ASSERT_TRUE(Until([&] { return Shown("Your event 'Town hall' is now live"); }));
    h().ExpectLogged("Switching experience to Beach to host event...");
    EXPECT_EQ(world->library->currentExperienceID, "Beach");
    EXPECT_EQ(NetSessions::spectateFlags(), NetSessions::AllowSpectate);
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].accountId, id);
    EXPECT_EQ(starts[0].eventId, "EV1");
    EXPECT_EQ(starts[0].sessionId, SessionText(NetObjects::ActiveSession()));
    EXPECT_EQ(backend.Count("POST", "/orbiq/EV1/started"), 1u);
}

TEST_F(ScheduledEventsTest, TheDestinationDecidesWhetherAnythingLoads) {
    const struct {
        const char* destination;
        const char* experienceAfter;
        bool unknown;
    } cases[] = {
        {"Lounge", "Lounge", false},   // already there: no load
        {"", "Lounge", false},         // none given: stay
        {"Nowhere", "Lounge", true},   // not in this build: stay, say so
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        const std::string event = "EVD" + std::to_string(n++);
        const auto loadsBefore = h().LogCount("Switching experience to " + std::string(c.destination) + " to host event...");
        SendDue(event, c.destination);
        ASSERT_TRUE(Choose(1));
        // The report goes out in the same frame when nothing loads.
        ASSERT_TRUE(Until([&] { return Starts().size() == static_cast<std::size_t>(n); }, 5));
        EXPECT_EQ(world->library->currentExperienceID, c.experienceAfter);
        EXPECT_EQ(h().LogCount("Switching experience to " + std::string(c.destination) + " to host event..."), loadsBefore);
        EXPECT_EQ(h().LogContains("Event requested unknown destination : " + std::string(c.destination) + ". Ignoring",
                                  Engine::LogType::Error),
                  c.unknown);
        EXPECT_EQ(Starts().back().sessionId, SessionText(NetObjects::ActiveSession()));
    }
}

TEST_F(ScheduledEventsTest, AMemberOfAnotherSessionFirstGoesHomeAndReportsItsNewSession) {
    auto remote = ZorvikTest::RemoteSession("Cave");
    ASSERT_TRUE(world->layer->JoinSession(remote.get(), NetObjects::JoinMode::Normal));
    ASSERT_FALSE(ExperienceSession::GetIsHost());
    const std::string remoteText = SessionText(remote.get());

    SendDue("EV1", "Beach");
    ASSERT_TRUE(Choose(1));
    ASSERT_TRUE(Until([&] { return Shown("Your event 'Town hall' is now live"); }, 3000));
    EXPECT_TRUE(ExperienceSession::GetIsHost());
    EXPECT_EQ(world->library->currentExperienceID, "Beach");
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].sessionId, remoteText) << "never the other user's session";
    EXPECT_EQ(starts[0].sessionId, SessionText(NetSessions::LocalSession()));
}

TEST_F(ScheduledEventsTest, AFailedReportTellsTheUserAndLeavesTheSessionOpen) {
    backend.Script("POST", "/orbiq/EV1/started", {.status = 500, .body = R"({"message":"boom"})"});
    SendDue("EV1", "Lounge");
    ASSERT_TRUE(Choose(1));
    ASSERT_TRUE(Until([&] { return Shown("There was a problem starting your event 'Town hall'"); }));
    h().ExpectLogged("Problem posting session start", Engine::LogType::Error);
    EXPECT_FALSE(Shown("Your event 'Town hall' is now live"));
    EXPECT_EQ(NetSessions::spectateFlags(), NetSessions::AllowSpectate);
    EXPECT_EQ(backend.Count("POST", "/orbiq/EV1/started"), 1u) << "not retried";
}

TEST_F(ScheduledEventsTest, AnEventIdStaysOnePathSegment) {
    SendDue("a/b?x=1#c", "Lounge");
    ASSERT_TRUE(Choose(1));
    ASSERT_TRUE(Until([&] { return Shown("There was a problem starting your event 'Town hall'"); }));
    std::vector<ZorvikTest::RecordedRequest> posts;
    for (const auto& r : backend.Requests())
        if (r.method == "POST" && r.path.starts_with("/orbiq/")) posts.push_back(r);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/orbiq/a/b?x=1#c/started") << "the id arrives whole, escaped";
    EXPECT_TRUE(posts[0].query.empty()) << "the id added no query";
    EXPECT_TRUE(Starts().empty());
}

// Going home needs the default experience, which this build lacks: that load
// aborts, but its switchover has already put the client in a new session of
// its own, where it hosts the event; never in the other user's session.
TEST_F(ScheduledEventsTest, AClientWhoseHomeCannotLoadHostsInANewSessionOfItsOwn) {
    auto remote = ZorvikTest::RemoteSession("Cave");
    ASSERT_TRUE(world->layer->JoinSession(remote.get(), NetObjects::JoinMode::Normal));
    const std::string remoteText = SessionText(remote.get());
    ExperienceLibrary::SetDefaultExperienceIDOverride("Nowhere");
    SendDue("EV1", "Beach");
    ASSERT_TRUE(Choose(1));
    ASSERT_TRUE(Until([&] { return Shown("Your event 'Town hall' is now live"); }, 3000));
    h().ExpectLogged("ExperienceLoader: the default experience Nowhere failed to load", Engine::LogType::Error);
    EXPECT_TRUE(ExperienceSession::GetIsHost());
    EXPECT_EQ(world->library->currentExperienceID, "Beach");
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].sessionId, remoteText) << "never the other user's session";
    EXPECT_EQ(starts[0].sessionId, SessionText(NetSessions::LocalSession()));
}
