#include "backend/ServerEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "backend/BackendTestApp.h"
#include "backend/ServerUtils.h"
#include "backend/Users.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInEvents.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "foundation/StrongRandom.h"
#include "menus/SystemMenu.h"
#include "net/sessions/EventConnector.h"
#include "people/Friends.h"
#include "people/FriendRequests.h"
#include "people/MessageHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/http/HttpClient.h"
#include "platform/http/SseClient.h"
#include "platform/ui/CanvasGroup.h"
#include "backend/Features.h"
#include "foundation/ProductVersion.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"
#include "support/DialogAnswers.h"
#include "support/UISounds.h"
#include "ui/panes/DialogBox.h"
#include "ui/bubbles/NodeUI.h"
#include "support/NotificationDriver.h"
#include "ui/bubbles/UISFX.h"

namespace {

using Zorvik::Account;
using Zorvik::DBPrefs;
using Zorvik::DialogButtons;
using Zorvik::ObjectSync;
using Zorvik::ServerEvents;
using Zorvik::SystemMenu;
using ZorvikTest::BackendStandIn;
using ZorvikTest::StandInEvents;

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
        // The receivers of the events, as the app has them.
        backend.SetDocument("/user/" + id + "/features", R"({"features":["Messaging"]})");
        ZorvikTest::NotificationDriver::Add();
        ZorvikTest::NotificationDriver::Resume();
        objects.object->AddComponent<Zorvik::Features>();
        objects.object->AddComponent<Zorvik::Users>();
        friends = objects.object->AddComponent<Zorvik::Friends>();
        messages = objects.object->AddComponent<Zorvik::MessageHandler>();
        objects.object->AddComponent<Zorvik::FriendRequests>();
        ASSERT_TRUE(Until([] { return Zorvik::Features::IsEnabled(Zorvik::Feature::Messaging); }));
        events = objects.object->AddComponent<ServerEvents>();
        ASSERT_TRUE(Until([&] { return h.LogContains("Subscribed to " + path); }));
    }

    StandInEvents& stream() { return backend.Area<StandInEvents>(); }
    // The system menu, as the boot places it; it gives the events their way up.
    // (The notification driver brought the system menu; the pane stack hosts its dialogs.)
    void PlaceSystemMenu() { ZorvikTest::AddDialogHost(); }
    static std::string Broadcast(const std::string& text) {
        return nlohmann::json{{"type", "broadcast"}, {"text", text}}.dump();
    }
    Engine::SseClient* Source() {
        return ServerEvents::exists() && events->sse ? events->sse->source() : nullptr;
    }
    // Frames until cond holds. The harness settles a stream's opening and
    // what the stand-in pushes on it, not the end of a stream the stand-in
    // closes or cuts: before each frame, the stream is given time to have
    // something to deliver.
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
        const std::string marker = "marker" + std::to_string(++markers);
        std::string text;
        for (const auto& d : data) text += "data: " + d + "\n\n";
        text += R"(data: {"type":"event-started","event":")" + marker +
                R"(","name":"m","host":"h","guests":[],"session":"s"})" + "\n\n";
        ASSERT_EQ(stream().SendRaw(id, text), 1u);
        ASSERT_TRUE(Until([&] { return h.LogContains("Event " + marker + " (m) hosted by h and featuring  has started as session s"); }));
    }

    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    ServerEvents* events = nullptr;
    Zorvik::Friends* friends = nullptr;
    Zorvik::MessageHandler* messages = nullptr;
    std::string id, path;
    int markers = 0;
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

TEST_F(ServerEventsTest, EachEventTypeReachesItsReceiver) {
    const std::string version = Zorvik::ProductVersion::VERSION();
    DBPrefs::SetString("doc:/user/" + id + "/profile#time", "1000");
    DBPrefs::SetString("doc:/user/" + id + "X/profile#time", "1000");
    DBPrefs::SetString("doc:/user/FRIEND01/profile", R"({"profile":{"name":"Fran"}})");
    friends->SetState("FRIEND01", Zorvik::FriendState::FRIEND);
    EXPECT_FALSE(Zorvik::EventConnector::exists());
    PlaceSystemMenu();
    SendAll({
        R"({"type":"message","sender":"FRIEND01","thread":"t1","text":"hi"})",
        R"({"type":"message","sender":")" + id + R"(","thread":"own"})",
        R"({"type":"update","path":"/user/)" + id + R"(/"})",
        R"({"type":"event-started","event":"e1","name":"Quiz","host":"HOST0001","guests":["G1","G2"],"session":"s1"})",
        R"({"type":"event-due","event":"e2","name":"Talk","destination":"Hall","guests":["G3"]})",
        R"({"type":"broadcast","text":"too new","minVer":"99.0"})",
        R"({"type":"broadcast","text":"too old","maxVer":"1.0"})",
        R"({"type":"broadcast","text":"for this version","minVer":"2.0","maxVer":")" + version + R"("})",
        R"({"type":"hello"})",
        R"({"type":"keep-alive"})",
    });

    // The message handler has the message: the sender and thread go to the
    // friend requests (this account's own message after it is ignored), and
    // the friend is named in a notification.
    EXPECT_EQ(Zorvik::FriendRequests::instance()->m_messageUserID, "FRIEND01");
    EXPECT_EQ(Zorvik::FriendRequests::instance()->m_threadID, "t1");
    const auto notes = ZorvikTest::NotificationDriver::Shown();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "Message from Fran"), 1) << ::testing::PrintToString(notes);

    EXPECT_EQ(DBPrefs::GetString("doc:/user/" + id + "/profile#time"), "0");
    EXPECT_EQ(DBPrefs::GetString("doc:/user/" + id + "X/profile#time"), "1000");

    h.ExpectLogged("Event e1 (Quiz) hosted by HOST0001 and featuring G1, G2 has started as session s1");
    h.ExpectLogged("EventDue e2 (Talk) in Hall and featuring G3 is due");
    // With no scheduled-event connector, one is added to the stream's object and asks the user.
    ASSERT_TRUE(Zorvik::EventConnector::exists());
    EXPECT_EQ(Zorvik::EventConnector::instance()->gameObject(), events->gameObject());
    EXPECT_TRUE(Zorvik::EventConnector::instance()->eventsDue.contains("e2"));
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                            [](const std::string& n) { return n.find("Talk is due to start.") != std::string::npos; }),
              1)
        << ::testing::PrintToString(notes);

    h.ExpectLogged("Ignoring broadcast: " + version + " is not later than or equal to99.0");
    h.ExpectLogged("Ignoring broadcast: " + version + " is not earlier than or equal to 1.0");
    EXPECT_EQ(ZorvikTest::LinesContaining(h.runtime(), "Ignoring broadcast").size(), 2u);
    const auto dialogs = ZorvikTest::OpenDialogs();
    ASSERT_EQ(dialogs.size(), 1u) << "only the broadcast for this version is shown";
    EXPECT_EQ(dialogs[0]->text(), "for this version");
    h.ExpectNoErrors();
    // The notification driver's system menu has no messaging template to
    // build its messaging from (this rig's handler is placed bare above).
    EXPECT_EQ(h.Messages(Engine::LogType::Warning),
              (std::vector<std::string>{"MessageHandler: no messaging template",
                                        "No specific back-button handler for cardboard mode yet."}))
        << "the back and close controls' note and the bare rig's messaging only";
}

TEST_F(ServerEventsTest, ABroadcastPingsThroughTheSystemMenuAndPassesInADialog) {
    PlaceSystemMenu();
    // Each notification sound, as the strong generator picks it.
    const auto& notify = Zorvik::UISFX::instance()->notify;
    ASSERT_EQ(notify.size(), 3u);
    for (std::uint8_t byte = 0; byte < 3; ++byte) {
        SCOPED_TRACE(static_cast<int>(byte));
        Zorvik::StrongRandom::Current().SetByteSource(
            [byte](std::uint8_t* data, std::size_t size) { std::fill_n(data, size, byte); });
        SendAll({Broadcast("News " + std::to_string(byte))});
        Zorvik::StrongRandom::Current().SetByteSource({});
        const auto played = ZorvikTest::UISoundsPlayed();
        ASSERT_FALSE(played.empty());
        ASSERT_TRUE(notify[byte].audio);
        EXPECT_EQ(played.back(), notify[byte].audio->name());
    }
    EXPECT_EQ(ZorvikTest::UISoundsPlayed().size(), 3u);

    const auto dialogs = ZorvikTest::OpenDialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    Engine::Ref<Zorvik::DialogBox> dialog(dialogs.back());
    EXPECT_EQ(dialog->text(), "News 2");
    EXPECT_NE(dialog->ButtonBubble(DialogButtons::skip), nullptr);
    EXPECT_FALSE(Zorvik::UIStack::exists() && Zorvik::UIStack::instance()->Contains(dialog->gameObject()))
        << "modeless: not on the pane stack";
    // Passes by itself after 10 s, as if skipped.
    h.StepSeconds(9.8);
    EXPECT_TRUE(dialog->isOpen());
    h.StepSeconds(0.4);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(dialog->m_buttonPressed, DialogButtons::skip);
    h.ExpectNoErrors();
}

TEST_F(ServerEventsTest, ABroadcastWhileTheAvatarMenuIsUpIsShownInItsBoxOverTheFadedAvatar) {
    PlaceSystemMenu();
    auto* menu = Engine::GameObject::Create("AvatarMenu")->AddComponent<Zorvik::AvatarCustomizationMenu2>();
    auto* group = Engine::GameObject::Create("OnAvatar")->AddComponent<Engine::CanvasGroup>();
    menu->m_on_avatar_canvas_group = group;
    // The controller opens its visit when it starts (the system menu closes then).
    h.StepFrames(2);

    SendAll({Broadcast("Welcome")});
    ASSERT_TRUE(menu->box());
    EXPECT_EQ(menu->box()->text(), "Welcome");
    EXPECT_NE(menu->box()->ButtonBubble(DialogButtons::skip), nullptr);
    EXPECT_EQ(ZorvikTest::OpenDialogs().size(), 1u) << "the box only, no dialog of its own";
    const auto played = ZorvikTest::UISoundsPlayed();
    ASSERT_EQ(played.size(), 1u);
    const auto& notify = Zorvik::UISFX::instance()->notify;
    EXPECT_TRUE(std::ranges::any_of(notify, [&](const auto& sfx) { return sfx.audio && sfx.audio->name() == played[0]; }));
    EXPECT_FLOAT_EQ(group->alpha, 0.33f);
    EXPECT_FALSE(group->blocksRaycasts);
    h.StepSeconds(12);
    EXPECT_TRUE(menu->box()) << "the box waits for skip";

    ASSERT_TRUE(ZorvikTest::PressDialog(menu->box(), DialogButtons::skip));
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    h.StepFrames(1);
    EXPECT_FALSE(menu->box());

    // With a box of the menu's own up, the broadcast gets none and the avatar
    // is not faded (nothing would bring it back).
    menu->StartCoroutine(menu->showMessageBox(Zorvik::DialogBoxParams(std::string("Pick")).WithButtons(DialogButtons::OK)));
    SendAll({Broadcast("Later")});
    EXPECT_EQ(menu->box()->text(), "Pick");
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(ZorvikTest::OpenDialogs().size(), 1u) << "the menu's own box only";
}

TEST(ServerEventsText, AKilledSessionIsExplainedByItsReasonOrAsUnknown) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_EQ(ServerEvents::SessionKilledMessage("maintenance"), "The session was closed: maintenance");
    EXPECT_EQ(ServerEvents::SessionKilledMessage(""), "The session was closed.");
    EXPECT_EQ(ServerEvents::SessionKilledMessage(std::nullopt), "The session was closed.");
}

// What the backend sends on the open stream is real work until the app has
// it: the frame right after each send handles it, with no wait on the
// stream in between.
TEST_F(ServerEventsTest, AnEventSentIsHandledInTheNextFrame) {
    for (int i = 0; i < 30; ++i) {
        const std::string event = "n" + std::to_string(i);
        ASSERT_EQ(stream().Send(id, {{"type", "event-started"},
                                     {"event", event},
                                     {"name", "m"},
                                     {"host", "h"},
                                     {"guests", nlohmann::json::array()},
                                     {"session", "s"}}),
                  1u);
        h.StepFrames(1);
        ASSERT_TRUE(h.LogContains("Event " + event + " (m) hosted by h and featuring  has started as session s"))
            << "send " << i;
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
    EXPECT_FALSE(Zorvik::EventConnector::exists()) << "a broken event-due reaches no connector";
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
