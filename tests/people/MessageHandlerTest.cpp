#include "people/MessageHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "backend/Users.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "menus/SystemMenu.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "standin/StandInPeople.h"
#include "backend/Features.h"
#include "storage/DBPrefs.h"
#include "support/RuntimeHarness.h"
#include "support/HostileNames.h"
#include "support/NotificationDriver.h"
#include "ui/panes/Notification.h"
#include "platform/ui/RichTextLabel.h"

namespace {

using nlohmann::json;
using Zorvik::MessageHandler;

// A signed-in app with the friends list, the user directory and the feature
// flags from the stand-in; FRIEND01 ("Fran") is a friend, STRANGER is not.
class MessageHandlerTest : public ::testing::Test {
protected:
    // The order matters: the backend must be up before its URL is handed out, and the account must
    // be known before the paths that contain its id are built. With directory false no Users
    // component exists, so a sender's name cannot be looked up.
    void Start(bool messaging, bool directory = true) {
        h.Build([] { ZorvikTest::NotificationDriver::Add(); });
        ZorvikTest::NotificationDriver::Resume();
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = true, .documents = true});
        // The account's id is dereferenced on the next line, so the wait for the server comes
        // first.
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        id = *objects.account->id;
        // With messaging off the document still names one feature, Spectate, so the wait at the
        // end of Start has something to see in both cases.
        backend.SetDocument("/user/" + id + "/features",
                            messaging ? R"({"features":["Messaging"]})" : R"({"features":["Spectate"]})");
        objects.object->AddComponent<Zorvik::Features>();
        if (directory) objects.object->AddComponent<Zorvik::Users>();
        objects.object->AddComponent<Zorvik::Friends>()->SetState("FRIEND01", Zorvik::FriendState::FRIEND);
        handler = objects.object->AddComponent<MessageHandler>();
        requests = objects.object->AddComponent<Zorvik::FriendRequests>();
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::Features::IsEnabled(Zorvik::Feature::Spectate) ||
                                                          Zorvik::Features::IsEnabled(Zorvik::Feature::Messaging); }));
        Zorvik::DBPrefs::SetString("doc:/user/FRIEND01/profile", R"({"profile":{"name":"Fran"}})");
    }
    static json Message(const std::string& sender, const std::string& thread = "1.FRIEND01.ME") {
        return {{"type", "message"}, {"sender", sender}, {"thread", thread}};
    }

    ZorvikTest::BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    // This pointer and requests refer to components of objects.object, which owns them; both are
    // null until Start has run.
    MessageHandler* handler = nullptr;
    Zorvik::FriendRequests* requests = nullptr;
    std::string id;
};

TEST_F(MessageHandlerTest, AMessageFromAFriendIsToldUnlessSomethingStandsInTheWay) {
    Start(true);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string sender;
        std::vector<std::string> shown;
    };
    // A notice needs a friend as sender, a user who is not busy, no open conversation with that
    // same sender and no earlier unread message from them. A conversation with somebody else does
    // not silence it, so the fifth case is told like the first.
    const std::vector<Case> cases = {
        {"from a friend", [] {}, "FRIEND01", {"Message from Fran"}},
        {"from a stranger", [] {}, "STRANGER", {}},
        {"while the user is busy", [] { Zorvik::SystemMenu::SetSystemBusy(true, Zorvik::SystemMenu::BusyReason::UserSet); }, "FRIEND01", {}},
        {"while the conversation with the sender is open",
         [&] {
             handler->ConversationOpen = true;
             handler->m_personAccount = "FRIEND01";
         },
         "FRIEND01",
         {}},
        {"while another conversation is open",
         [&] {
             handler->ConversationOpen = true;
             handler->m_personAccount = "OTHER002";
         },
         "FRIEND01",
         {"Message from Fran"}},
        {"with a message from the sender unread already", [&] { handler->m_unreadMessages = {"FRIEND01"}; }, "FRIEND01", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one app, so everything that an arrange step may change is put back
        // before the next one runs.
        Zorvik::SystemMenu::SetSystemBusy(false, Zorvik::SystemMenu::BusyReason::UserSet);
        handler->ConversationOpen = false;
        handler->m_personAccount.reset();
        handler->m_unreadMessages.clear();
        c.arrange();
        const std::size_t before = ZorvikTest::NotificationDriver::Shown().size();
        // The thread is named after the case, so the check of m_threadID below cannot pass on a
        // value left by the case before.
        handler->ReceivedMessage(Message(c.sender, std::string("thread of ") + c.name));
        const auto all = ZorvikTest::NotificationDriver::Shown();
        const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(shown, c.shown);
        if (!shown.empty()) {
            EXPECT_FLOAT_EQ(Zorvik::Notifications::instance()->back()->displayTimeout, 3.0f);
        }
        // Whatever is told, the thread is kept for the sender's friend request.
        EXPECT_EQ(requests->m_messageUserID, c.sender);
        EXPECT_EQ(requests->m_threadID, std::string("thread of ") + c.name);
    }
    Zorvik::SystemMenu::SetSystemBusy(false, Zorvik::SystemMenu::BusyReason::UserSet);

    // This account's own messages are not taken at all.
    handler->ReceivedMessage(Message(id));
    // The field still holds FRIEND01 from the last case, since an own message is dropped before
    // anything is passed on.
    EXPECT_NE(requests->m_messageUserID, id);
    // A message without its members is an error of that event.
    EXPECT_THROW(handler->ReceivedMessage(json{{"type", "message"}, {"sender", "FRIEND01"}}), std::exception);
}

// Only the notice depends on the feature: the thread is still passed on to FriendRequests.
TEST_F(MessageHandlerTest, NothingIsToldWithMessagingOff) {
    Start(false);
    handler->ReceivedMessage(Message("FRIEND01"));
    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
    EXPECT_EQ(requests->m_threadID, "1.FRIEND01.ME");
}

// The stored profile of FRIEND01 is present here as well, but without the Users component nobody
// reads it and the general text is shown.
TEST_F(MessageHandlerTest, WithoutTheUserDirectoryTheMessageIsToldWithoutAName) {
    Start(true, false);
    handler->ReceivedMessage(Message("FRIEND01"));
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(), std::vector<std::string>{"Message received"});
}

TEST_F(MessageHandlerTest, ASendersHostileNameIsShownAsTyped) {
    Start(true);
    int n = 0;
    for (const std::string& name : ZorvikTest::HostileNames()) {
        SCOPED_TRACE(name);
        // A separate account for each name gives each its own profile document, so no name or
        // unread mark of an earlier sender plays a part.
        const std::string sender = "HOSTILE" + std::to_string(n++);
        objects.object->GetComponent<Zorvik::Friends>()->SetState(sender, Zorvik::FriendState::FRIEND);
        // Building the profile as json and dumping it escapes quotes and backslashes in the name,
        // so the stored document stays valid whatever the name contains.
        Zorvik::DBPrefs::SetString("doc:/user/" + sender + "/profile", json{{"profile", {{"name", name}}}}.dump());
        handler->ReceivedMessage(Message(sender));
        Zorvik::Notification* shown = Zorvik::Notifications::instance()->back();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(shown->text.get(), "Message from " + name));
        // The next one comes to an empty stack.
        ASSERT_TRUE(h.RunUntil([] { return Zorvik::Notifications::instance()->notificationStack.empty(); }, 1200));
    }
}

TEST_F(MessageHandlerTest, TheThreadsDocumentGivesCountsAndUnreadAccountsButNeverBlockedOnes) {
    Start(true);
    objects.object->GetComponent<Zorvik::Friends>()->SetState("BLOCKED1", Zorvik::FriendState::BLOCKED);
    // Ids as they sort against this account's: the other member is whichever part is not ours.
    const auto thread = [&](const std::string& other) { return MessageHandler::GetThreadID(other); };
    // The argument mine goes under this account's id in data, where the read state is looked up.
    // The members of extra are set on the thread itself and would replace id or lastMessageID if
    // they had the same key.
    const auto entry = [&](const std::string& threadId, json mine, json extra = json::object()) {
        json t = {{"id", threadId}, {"lastMessageID", 12}, {"data", {{id, mine}}}};
        for (const auto& [k, v] : extra.items()) t[k] = v;
        return t;
    };
    // READ0001 has read up to 12 and the other side's last message is 10, so nothing is unread.
    // UNREAD01 has read 9 of 10. UNREAD02 lacks otherLastMessageID, which leaves lastMessageID 12
    // to compare with 11. BLOCKED1 has read 0 of 12 and would be unread but for the block. The
    // last two entries, a bare string and a numeric id, must be passed over without ending the
    // reading of the document.
    const json doc = {{"threads",
                       {entry(thread("READ0001"), {{"lastReadID", 12}, {"otherLastMessageID", 10}}, {{"numMessages", 7}}),
                        entry(thread("UNREAD01"), {{"lastReadID", 9}, {"otherLastMessageID", 10}}, {{"numMessages", 3}}),
                        entry(thread("UNREAD02"), {{"lastReadID", 11}}),
                        entry(thread("BLOCKED1"), {{"lastReadID", 0}}, {{"numMessages", 4}}),
                        entry("2.GROUP001." + id, {{"lastReadID", 0}}, {{"numMessages", 9}}),
                        json{{"id", thread("NODATA01")}, {"lastMessageID", 5}},
                        json{{"id", thread("NOTMINE1")}, {"lastMessageID", 5}, {"data", {{"SOMEONE1", json::object()}}}},
                        "not a thread", json{{"id", 42}, {"data", {{id, json::object()}}}}}}};
    // Whichever of the two asks, the ids go in character order.
    EXPECT_EQ(MessageHandler::GetThreadID("00000000"), "1.00000000." + id);
    // This account's id sorts between the two made-up ones, so it comes second in the first thread
    // and first in this one.
    EXPECT_EQ(MessageHandler::GetThreadID("ZZZZZZZZ"), "1." + id + ".ZZZZZZZZ");
    handler->OnThreadsChanged(doc);
    EXPECT_EQ(handler->m_unreadMessages, (std::vector<std::string>{"UNREAD01", "UNREAD02"}));
    // A block hides the unread mark but not the count, so BLOCKED1 keeps its 4. UNREAD02 gives no
    // numMessages and counts 0, and the 9 of the group thread is credited to nobody.
    const std::vector<std::pair<std::string, int>> counts = {
        {"READ0001", 7}, {"UNREAD01", 3}, {"UNREAD02", 0}, {"BLOCKED1", 4}, {"GROUP001", 0}, {"NODATA01", 0}, {"NOTMINE1", 0}};
    for (const auto& [account, count] : counts) EXPECT_EQ(handler->NumMessages(account), count) << account;
    EXPECT_TRUE(handler->HaveWeMessagedUser("READ0001"));
    EXPECT_FALSE(handler->HaveWeMessagedUser("GROUP001")) << "only one-to-one threads count";
    // The thread exists, but its data has no entry for this account, so it does not count as a
    // conversation of ours.
    EXPECT_FALSE(handler->HaveWeMessagedUser("NOTMINE1"));
    EXPECT_TRUE(handler->HaveWeUnreadMessages());
    EXPECT_TRUE(handler->HasUserGotUnreadMessages("UNREAD02"));
    EXPECT_FALSE(handler->HasUserGotUnreadMessages("BLOCKED1"));

    // A document without threads keeps what the lists hold; clearing a count keeps the thread.
    handler->OnThreadsChanged(json{{"other", 1}});
    EXPECT_EQ(handler->m_unreadMessages.size(), 2u);
    handler->ClearMessages("READ0001");
    EXPECT_EQ(handler->NumMessages("READ0001"), 0);
    EXPECT_TRUE(handler->HaveWeMessagedUser("READ0001"));
    handler->RemoveUnreadMessagesForUser("UNREAD01");
    EXPECT_EQ(handler->m_unreadMessages, std::vector<std::string>{"UNREAD02"});
}

// The candidate runs from the first opening brace to the last closing one and must parse as a
// single object. Two objects side by side fail as a whole, {2} is not valid JSON, and a closing
// brace ahead of the opening one leaves no candidate. On failure the text comes back unchanged.
TEST(MessageHandlerText, AnEmbeddedObjectIsCutOutOnlyWhenTheBracedPartIsOneObject) {
    struct Case {
        const char* text;
        const char* shown;
        bool object;
    };
    // Only the braced part is removed, so the spaces on both sides of it remain and "see  you" has
    // two.
    const std::vector<Case> cases = {
        {R"(see {"pic":"p1"} you)", "see  you", true},
        {R"(a } then { b)", R"(a } then { b)", false},
        {R"(not {json} here)", R"(not {json} here)", false},
        {R"({"a":1} {"b":2})", R"({"a":1} {"b":2})", false},
        {"[1, {2}]", "[1, {2}]", false},
        {"plain", "plain", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [shown, object] = MessageHandler::StripJSONFromMessage(c.text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(object.has_value(), c.object);
    }
    EXPECT_EQ(MessageHandler::StripJSONFromMessage(R"(x {"k":"v"})").second->at("k"), "v");
}

// The send is posted as text to the thread of the two accounts.
class MessageSendTest : public MessageHandlerTest {
protected:
    // Contains id, so it gives the right path only after Start.
    std::string SendPath() { return "/user/" + id + "/messages/send/thread/" + MessageHandler::GetThreadID("FRIEND01"); }
    // Success and Failed both end the wait, so each test checks afterwards which of them it was.
    bool Ended() { return handler->m_messageStatus != MessageHandler::MessageStatus::Queued; }
};

TEST_F(MessageSendTest, ARateLimitedSendIsTriedAgainWithGrowingWaitsAndDeliveredOnce) {
    Start(true);
    backend.Script("POST", SendPath(), {.status = 429}, 5);
    bool failed = false;
    handler->PostMessage("hello Fran", "FRIEND01", [&] { failed = true; });
    EXPECT_EQ(handler->m_messageStatus, MessageHandler::MessageStatus::Queued);
    // The waits double from one second, and 1 + 2 + 4 + 8 + 16 gives the 31 s expected below as
    // the least time.
    const double started = Engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Ended(); }, 60 * 120));
    EXPECT_EQ(handler->m_messageStatus, MessageHandler::MessageStatus::Success);
    EXPECT_FALSE(failed);
    EXPECT_EQ(backend.Count("POST", SendPath()), 6u);
    // Waits of 1, 2, 4, 8 and 16 s between the six posts.
    EXPECT_GE(Engine::Time::realtimeSinceStartup() - started, 31.0);
    // The post count alone would not show a message stored twice, so the thread itself is read.
    const auto thread = backend.Area<ZorvikTest::StandInPeople>().Messages(MessageHandler::GetThreadID("FRIEND01"));
    ASSERT_EQ(thread.size(), 1u);
    EXPECT_EQ(thread[0].text, "hello Fran");
}

TEST_F(MessageSendTest, ABackendThatRateLimitsForEverEndsTheSendFailedWithTheNoticeAndNoMorePosts) {
    Start(true);
    // The thousand replies must outnumber the posts the handler is willing to make, or one would
    // get through and the send would succeed.
    backend.Script("POST", SendPath(), {.status = 429, .body = R"({"message":"SLOW_DOWN"})"}, 1000);
    bool failed = false;
    handler->PostMessage("hello Fran", "FRIEND01", [&] { failed = true; });
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Ended(); }, 60 * 60 * 5));
    EXPECT_EQ(handler->m_messageStatus, MessageHandler::MessageStatus::Failed);
    EXPECT_TRUE(failed);
    const std::size_t posts = backend.Count("POST", SendPath());
    // The first post is not a retry, hence the one on top of the limit.
    EXPECT_EQ(posts, static_cast<std::size_t>(MessageHandler::kMaxRateLimitedRetries + 1));
    const auto notes = ZorvikTest::NotificationDriver::Shown();
    ASSERT_FALSE(notes.empty());
    // The notice is the message member of the refused reply's body, shown as it came.
    EXPECT_EQ(notes.back(), "SLOW_DOWN");
    h.StepFrames(60 * 60);
    EXPECT_EQ(backend.Count("POST", SendPath()), posts) << "nothing is posted after the failure";
}

TEST_F(MessageSendTest, TheBackendsRetryAfterIsHonouredWhenItAsksForLonger) {
    Start(true);
    // Without the header the first wait would be 1 s, so the 20 s asked for is the longer of the
    // two and decides.
    backend.Script("POST", SendPath(), {.status = 429, .headers = {{"Retry-After", "20"}}}, 1);
    // The failure callback is optional and left out here.
    handler->PostMessage("later", "FRIEND01");
    const double started = Engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Ended(); }, 60 * 60));
    EXPECT_EQ(handler->m_messageStatus, MessageHandler::MessageStatus::Success);
    // The upper bound of 22 s leaves a little room for frames and the round trip, and shows that
    // the header's wait is not lengthened much further.
    EXPECT_GE(Engine::Time::realtimeSinceStartup() - started, 20.0);
    EXPECT_LT(Engine::Time::realtimeSinceStartup() - started, 22.0);
}

}  // namespace
