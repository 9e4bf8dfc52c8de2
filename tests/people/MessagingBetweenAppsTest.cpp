// Messaging through the backend stand-in between signed-in apps: the thread
// list and unread marks, the notice, the conversation view with its typing
// line and read marker, paging through a long thread, and what another user
// (or a hostile backend) can send.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/AccountSync.h"
#include "backend/Features.h"
#include "backend/ServerEvents.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "people/MessageBubble.h"
#include "people/MessageHandler.h"
#include "people/MessageView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/RichTextBase.h"
#include "standin/StandInEvents.h"
#include "standin/StandInPeople.h"
#include "standin/StandInProfiles.h"
#include "support/PeopleServices.h"
#include "support/SessionApp.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/bubbles/MenuChoice.h"
#include "ui/panes/Grid.h"

namespace {

using Zorvik::MessageHandler;
using Zorvik::MessageView;
using ZorvikTest::SessionApp;
using ZorvikTest::StandInPeople;

class MessagingBetweenAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // With the account sync (which publishes the verified address), the event
    // stream and the friend requests; messaging comes with the system menu.
    static ZorvikTest::SessionAppOptions People() {
        ZorvikTest::SessionAppOptions o;
        o.build = [] {
            ZorvikTest::AddPeopleServices()->AddComponent<Zorvik::Features>();
        };
        return o;
    }
    SessionApp& Add(const char* name) {
        backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Messaging"]})");
        SessionApp& m = AddApp(name, People());
        people().SetName(m.account, name);
        return m;
    }
    StandInPeople& people() { return backend.Area<StandInPeople>(); }
    void Befriend(const std::string& a, const std::string& b) {
        people().SetRelation(a, b, "FRIEND", 0);
        people().SetRelation(b, a, "FRIEND", 0);
    }
    static bool Listening(SessionApp& m) {
        return m.Do([] { return MessageHandler::exists() && MessageHandler::instance()->syncpath.has_value(); });
    }
    static bool IsFriend(SessionApp& m, const std::string& other) {
        return m.Do([&] { return Zorvik::Friends::IsFriend(other); });
    }
    static std::vector<std::string> Unread(SessionApp& m) {
        return m.Do([] { return MessageHandler::instance()->unreadMessages(); });
    }
    static MessageView* View(SessionApp& m) {
        return m.Do([] { return MessageHandler::instance()->m_messageView.get(); });
    }
    static double Now(SessionApp& m) {
        return m.Do([] { return Engine::Time::realtimeSinceStartup(); });
    }
    static std::string TypingLine(SessionApp& m) {
        return m.Do([] { return MessageHandler::instance()->m_messageView->typingLine(); });
    }
    // Keys on the open keyboard: the phone's own while it shows one, else
    // the head-mounted one (as its key presses add them).
    static void Type(SessionApp& m, const std::string& keys) {
        m.Do([&] {
            Zorvik::FlatKeyboard* k = Zorvik::FlatKeyboard::Current();
            ASSERT_NE(k, nullptr);
            if (k->keyboard2D)
                k->keyboard2D->Type(k->keyboard2D->text() + keys);
            else
                k->InputString += keys;
        });
    }
    static void ClearKeys(SessionApp& m) {
        m.Do([] {
            Zorvik::FlatKeyboard* k = Zorvik::FlatKeyboard::Current();
            ASSERT_NE(k, nullptr);
            if (k->keyboard2D) k->keyboard2D->Type("");
            k->InputString.clear();
        });
    }
    static void Enter(SessionApp& m) {
        m.Do([] {
            Zorvik::FlatKeyboard* k = Zorvik::FlatKeyboard::Current();
            ASSERT_NE(k, nullptr);
            if (k->keyboard2D)
                k->keyboard2D->Finish(Engine::TouchScreenKeyboard::Status::Done);
            else
                k->OnKeyEnter();
        });
    }
    static std::string Name(SessionApp& m) {
        return m.Do([] { return Engine::RichTextBase::EscapeRichText(MessageHandler::instance()->m_messageView->m_userName); });
    }
    static void Open(SessionApp& m, const std::string& other) {
        m.Do([&] { MessageHandler::instance()->OpenConversation(other); });
    }
    // Notices that start with the text (the name the user directory gives follows).
    static std::size_t Count(const std::vector<std::string>& notes, const std::string& start) {
        return static_cast<std::size_t>(
            std::count_if(notes.begin(), notes.end(), [&](const std::string& n) { return n.rfind(start, 0) == 0; }));
    }
    // The bubbles' rule: each shown position shows its own message.
    static void ExpectRingRight(SessionApp& m) {
        m.Do([] {
            MessageView* v = MessageHandler::instance()->m_messageView.get();
            for (int k = 0; k < MessageView::maxVisibleBubbles; ++k) {
                const int q = v->m_currentIndex + k;
                if (q >= static_cast<int>(v->messages().size())) break;
                Zorvik::MessageBubble* b = v->RingBubble(q);
                ASSERT_NE(b, nullptr);
                ASSERT_TRUE(b->m_data) << "position " << q << " at index " << v->m_currentIndex;
                EXPECT_EQ(b->m_data->m_id, v->messages()[static_cast<std::size_t>(q)]->m_id) << "position " << q;
                EXPECT_EQ(b->m_messageIndex, q);
            }
        });
    }
};

TEST_F(MessagingBetweenAppsTest, AdaTypesAndSendsBenIsToldReadsAndSeesHerTypingAndABlockedSenderCountsForNothing) {
    auto& ada = Add("Ada");
    auto& ben = Add("Ben");
    ASSERT_TRUE(AllOnline());
    Befriend(ada.account, ben.account);
    ASSERT_TRUE(Run([&] { return IsFriend(ada, ben.account) && IsFriend(ben, ada.account) && Listening(ada) && Listening(ben); },
                    60 * 60));

    // Ada writes from the conversation pane: Write, keys, enter.
    Open(ada, ben.account);
    ada.Do([] { MessageHandler::instance()->m_messageView->BeginWriting(); });
    ASSERT_TRUE(Run([&] { return ada.Do([] { return Zorvik::FlatKeyboard::IsActive(); }); }, 60));
    Type(ada, "Hi Ben");
    Enter(ada);
    const std::string thread = StandInPeople::ThreadOf(ada.account, ben.account);
    ASSERT_TRUE(Run([&] { return people().Messages(thread).size() == 1 &&
                                 ada.Do([] { return MessageHandler::instance()->messageStatus(); }) ==
                                     MessageHandler::MessageStatus::Success; }, 60 * 20));
    EXPECT_EQ(people().Messages(thread)[0].text, "Hi Ben");

    // Ben is told once and counts Ada unread.
    ASSERT_TRUE(Run([&] { return Unread(ben) == std::vector<std::string>{ada.account}; }, 60 * 20));
    EXPECT_EQ(Count(ben.Notes(), "Message from "), 1u) << ::testing::PrintToString(ben.Notes());
    EXPECT_TRUE(ben.Do([] { return MessageHandler::instance()->HaveWeUnreadMessages(); }));
    EXPECT_EQ(ben.Do([&] { return MessageHandler::instance()->NumMessages(ada.account); }), 1);

    // Ben opens the thread and reads it: the read marker clears the mark.
    Open(ben, ada.account);
    ASSERT_TRUE(Run([&] { return ben.Do([] { return !MessageHandler::instance()->m_messageView->messages().empty(); }); },
                    60 * 20));
    ASSERT_TRUE(Run([&] { return Unread(ben).empty(); }, 60 * 20)) << "the read marker did not clear Ada's mark";
    EXPECT_EQ(people().ReadState(ben.account, thread).first, people().Messages(thread)[0].id);
    const std::string name = Name(ben);
    EXPECT_EQ(TypingLine(ben), name);
    ASSERT_TRUE(Run([&] { return people().OpenThreadStreams(ben.account, thread) == 1; }, 60 * 20));

    // Ada types again (the phone's own keyboard closes after a message: she
    // writes anew): Ben sees it within 3 s of her keys, for as long as she types.
    Run([] { return false; }, 5);
    if (!ada.Do([] { return Zorvik::FlatKeyboard::IsActive(); }))
        ada.Do([] { MessageHandler::instance()->m_messageView->BeginWriting(); });
    ASSERT_TRUE(Run([&] { return ada.Do([] { return Zorvik::FlatKeyboard::IsActive(); }); }, 60));
    const double firstKey = Now(ada);
    Type(ada, "A");
    ASSERT_TRUE(Run([&] { return TypingLine(ben) == name + " Is typing"; }, 60 * 10));
    EXPECT_LE(Now(ada) - firstKey, 3.0);
    for (int s = 0; s < 6; ++s) {
        Type(ada, "b");
        Run([] { return false; }, 60);
        EXPECT_EQ(TypingLine(ben), name + " Is typing") << s << " s into typing";
    }
    // She stops (the text cleared): the line goes within 5 s of the last notice.
    ClearKeys(ada);
    const double lastKey = Now(ada);
    ASSERT_TRUE(Run([&] { return TypingLine(ben) == name; }, 60 * 12));
    EXPECT_LE(Now(ada) - lastKey, 3.0 + 5.0 + 0.5);

    // A blocked account's message, even told by the backend, makes no notice and no count.
    const std::string cy = "CYBLOCK1";
    people().SetRelation(ben.account, cy, "BLOCKED", 0);
    ASSERT_TRUE(Run([&] { return ben.Do([&] { return Zorvik::Friends::IsBlocked(cy); }); }, 60 * 20));
    ben.Do([] { MessageHandler::instance()->CloseConversation(); });
    const std::size_t notesBefore = ben.Notes().size();
    people().AddMessage(cy, StandInPeople::ThreadOf(cy, ben.account), "let me in");
    backend.Area<ZorvikTest::StandInEvents>().Send(
        ben.account, {{"type", "message"}, {"sender", cy}, {"thread", StandInPeople::ThreadOf(cy, ben.account)}});
    ASSERT_TRUE(Run([&] { return ben.Do([&] { return MessageHandler::instance()->NumMessages(cy) == 1; }); }, 60 * 20));
    Run([] { return false; }, 60);
    EXPECT_EQ(ben.Notes().size(), notesBefore) << ::testing::PrintToString(ben.Notes());
    EXPECT_TRUE(Unread(ben).empty());
}

class MessageViewTest : public MessagingBetweenAppsTest {
protected:
    // Ben, a friend of the account "ADAFRND1" whose thread holds n messages.
    SessionApp& BenWithThread(int n) {
        auto& ben = Add("Ben");
        people().SetName(ada, "Ada");
        Befriend(ada, ben.account);
        thread = StandInPeople::ThreadOf(ada, ben.account);
        for (int i = 1; i <= n; ++i) people().AddMessage(ada, thread, "message " + std::to_string(i));
        EXPECT_TRUE(Run([&] { return IsFriend(ben, ada) && ben.Do([&] { return MessageHandler::instance()->NumMessages(ada); }) == n; },
                        60 * 60));
        return ben;
    }
    static int Loaded(SessionApp& m) {
        return m.Do([] { return static_cast<int>(MessageHandler::instance()->m_messageView->messages().size()); });
    }
    static int Index(SessionApp& m) {
        return m.Do([] { return MessageHandler::instance()->m_messageView->m_currentIndex; });
    }
    // Scrolls one step a frame until the view reaches index `to`.
    bool ScrollTo(SessionApp& m, int to) {
        return Run(
            [&] {
                return m.Do([&] {
                    MessageView* v = MessageHandler::instance()->m_messageView.get();
                    if (v->m_currentIndex == to) return true;
                    v->UpdateSmoothScroll(v->m_currentIndex < to ? 15.0f : -15.0f);
                    return false;
                });
            },
            60 * 120);
    }
    std::string ada = "ADAFRND1";
    std::string thread;
};

TEST_F(MessageViewTest, SixtyMessagesLoadInPagesAsTheUserScrollsTheRingStaysRightAndANewOneSlidesIn) {
    auto& ben = BenWithThread(60);
    ASSERT_TRUE(AllOnline());
    Open(ben, ada);
    ASSERT_TRUE(Run([&] { return Loaded(ben) == 25; }, 60 * 20));
    Run([] { return false; }, 30);
    EXPECT_EQ(Loaded(ben), 25) << "only the newest page while nothing older is shown";
    EXPECT_EQ(ben.Do([] { return MessageHandler::instance()->m_messageView->messages().front()->m_text; }), "message 60");
    EXPECT_EQ(ben.Do([] { return MessageHandler::instance()->m_messageView->m_numMessages; }), 60);
    ExpectRingRight(ben);

    // Back to the oldest: "before" pages of 25, then one of 10 ends the history at 60.
    ASSERT_TRUE(ScrollTo(ben, 59));
    ASSERT_TRUE(Run([&] { return Loaded(ben) == 60; }, 60 * 20));
    EXPECT_EQ(ben.Do([] { return MessageHandler::instance()->m_messageView->m_numMessages; }), 60);
    EXPECT_EQ(backend.Count("GET", "/user/" + ben.account + "/thread/" + thread + "/messages/before"), 2u);
    Run([] { return false; }, 30);
    ExpectRingRight(ben);
    // And forward again past the ring's sixteen.
    ASSERT_TRUE(ScrollTo(ben, 20));
    Run([] { return false; }, 30);
    ExpectRingRight(ben);

    // A new message while scrolled up: back to the bottom, sliding in from below.
    people().AddMessage(ada, thread, "newest");
    ASSERT_TRUE(Run([&] { return Loaded(ben) == 61; }, 60 * 20));
    EXPECT_EQ(ben.Do([] { return MessageHandler::instance()->m_messageView->m_numMessages; }), 61);
    // Measured off-screen for a frame, then at the bottom, below its place.
    ASSERT_TRUE(Run([&] { return Index(ben) == 0 &&
                                 ben.Do([] { return MessageHandler::instance()->m_messageView->m_pixelOffset < 0; }); }, 10));
    const float start = ben.Do([] { return MessageHandler::instance()->m_messageView->m_pixelOffset; });
    Run([] { return false; }, 1);
    EXPECT_NEAR(ben.Do([] { return MessageHandler::instance()->m_messageView->m_pixelOffset; }), start + 2.0f, 0.01f);
    ASSERT_TRUE(Run([&] { return ben.Do([] { return MessageHandler::instance()->m_messageView->m_pixelOffset == 0.0f; }); },
                    600));
    ExpectRingRight(ben);
    EXPECT_EQ(ben.Do([] { return MessageHandler::instance()->m_messageView->RingBubble(0)->markup(); }), "newest");
}

TEST_F(MessageViewTest, HostileMessagesShowAsTextAndStrayOrBrokenEventsChangeNothing) {
    auto& ben = BenWithThread(0);
    ASSERT_TRUE(AllOnline());
    Open(ben, ada);
    ASSERT_TRUE(Run([&] { return people().OpenThreadStreams(ben.account, thread) == 1; }, 60 * 20));

    const std::string tags = "<color=#ff0000><size=200>BIG</size></color> <sprite=\"emojione.sprites2048\" index=3>";
    const std::string longText(10000, 'x');
    people().AddMessage(ada, thread, tags);
    people().AddMessage(ada, thread, longText);
    people().AddMessage(ada, thread, R"(look {"link":"zorvik://open/experience/Lounge"} here)");
    ASSERT_TRUE(Run([&] { return Loaded(ben) == 3; }, 60 * 20));
    Run([] { return false; }, 10);
    ben.Do([&] {
        MessageView* v = MessageHandler::instance()->m_messageView.get();
        const std::string shown = v->RingBubble(2)->markup();
        // The markup shows as typed: nothing of it is a tag of ours.
        EXPECT_EQ(shown, Engine::RichTextBase::EscapeRichText(tags));
        EXPECT_NE(shown, tags);
        EXPECT_EQ(v->messages()[1]->m_text.size(), 10000u);
        EXPECT_EQ(v->messages()[0]->m_text, "look  here");
        ASSERT_TRUE(v->messages()[0]->m_jsonObject);
        EXPECT_EQ(v->messages()[0]->m_jsonObject->at("link"), "zorvik://open/experience/Lounge");
    });

    // Stray and broken events, as a hostile backend would send them.
    const std::vector<std::string> stray = {
        R"({"type":"add","message":{"from":"THIRD001","text":"not in this thread","id":900,"sent":1}})",
        R"({"type":"add","message":{"from":")" + ada + R"(","id":901,"sent":1}})",
        R"({"type":"add","message":"nope"})",
        R"({"type":"add"})",
        R"({"type":"writing","accountID":"THIRD001"})",
        R"({"type":"shout"})",
        R"({"no":"type"})",
        R"([1,2,3])",
        R"({"type":)",
    };
    const int numBefore = ben.Do([] { return MessageHandler::instance()->m_messageView->m_numMessages; });
    const auto unreadBefore = Unread(ben);
    const std::string lineBefore = TypingLine(ben);
    for (const std::string& e : stray) people().SendThreadEvent(ben.account, thread, e);
    Run([] { return false; }, 120);
    EXPECT_EQ(Loaded(ben), 3);
    EXPECT_EQ(ben.Do([] { return MessageHandler::instance()->m_messageView->m_numMessages; }), numBefore);
    EXPECT_EQ(Unread(ben), unreadBefore);
    EXPECT_EQ(TypingLine(ben), lineBefore) << "a third account's typing shows nothing";
    EXPECT_TRUE(ben.Do([] { return MessageHandler::instance()->m_messageView->gameObject()->activeSelf(); }));
    EXPECT_TRUE(ben.Do([&] { return ben.h.LogContains("Unknown message event type: shout"); }));
}

// A failed page, the backend going away and coming back, the thread's
// count against what its pages give, Clear, and Write only for friends.
TEST_F(MessageViewTest, AFailedPageIsAskedAgainTheBackendsReturnRefillsThePagesDecideTheLengthAndClearEmptiesTheView) {
    auto& ben = BenWithThread(40);
    ASSERT_TRUE(AllOnline());
    const std::string pagePath = "/user/" + ben.account + "/thread/" + thread + "/messages/";
    // The first page fails; the next one gives 10 where the threads document said 40.
    nlohmann::json ten = {{"data", nlohmann::json::object()}, {"messages", nlohmann::json::array()}};
    for (int i = 40; i > 30; --i)
        ten["messages"].push_back({{"id", 1000 + i}, {"from", ada}, {"text", "page " + std::to_string(i)}, {"sent", 1}});
    backend.Script("GET", pagePath, {.status = 500, .body = "{}"});
    backend.Script("GET", pagePath, {.status = 200, .body = ten.dump()});
    ben.h.ClearLog();
    Open(ben, ada);
    EXPECT_EQ(ben.Do([] { return MessageHandler::instance()->m_messageView->m_numMessages; }), 40);
    // The failure is logged and a later frame's bubble asks again.
    ASSERT_TRUE(Run([&] { return Loaded(ben) == 10; }, 60 * 20));
    EXPECT_EQ(backend.Count("GET", pagePath), 2u);
    EXPECT_TRUE(ben.Do([&] {
        for (const std::string& line : ben.h.Messages())
            if (line.rfind("Failed to download:\n", 0) == 0) return true;
        return false;
    }));
    // The backend goes away (the notice covers the view) and comes back: the
    // notice goes and every shown bubble fills again.
    const auto port = backend.port();
    backend.Stop();
    ASSERT_TRUE(Run([&] { return ben.Do([] { return MessageHandler::instance()->m_messageView->m_serverMessage &&
                                                     MessageHandler::instance()->m_messageView->m_serverMessage->activeSelf(); }); },
                    60 * 60));
    backend.Start(port);
    ASSERT_TRUE(Run([&] { return !ben.Do([] { return MessageHandler::instance()->m_messageView->m_serverMessage->activeSelf(); }); },
                    60 * 60));
    ASSERT_TRUE(Run([&] { return ben.Do([] { return MessageHandler::instance()->m_messageView->RingBubble(0)->markup(); }) == "page 40"; },
                    60 * 10));
    ExpectRingRight(ben);
    // Ten on a page of 25: the history ends at 10, whatever the thread's count said.
    EXPECT_EQ(ben.Do([] { return MessageHandler::instance()->m_messageView->m_numMessages; }), 10);
    ASSERT_TRUE(ScrollTo(ben, 9));
    Run([] { return false; }, 60);
    EXPECT_EQ(backend.Count("GET", pagePath + "before"), 0u) << "nothing is asked past the end";
    ExpectRingRight(ben);

    // Clear: the read marker carries clearTo = what was read, the view empties.
    const std::int64_t read =
        ben.Do([] { return static_cast<std::int64_t>(MessageHandler::instance()->m_messageView->m_highestReadID); });
    ASSERT_GT(read, 0);
    ben.Do([] { MessageHandler::instance()->m_messageView->ClearThread(); });
    EXPECT_EQ(Loaded(ben), 0);
    EXPECT_EQ(ben.Do([] { return MessageHandler::instance()->m_messageView->m_numMessages; }), 0);
    EXPECT_EQ(ben.Do([&] { return MessageHandler::instance()->NumMessages(ada); }), 0);
    ASSERT_TRUE(Run([&] { return people().ReadState(ben.account, thread).second == read; }, 60 * 20));
    EXPECT_EQ(people().ReadState(ben.account, thread).first, read);
}

TEST_F(MessageViewTest, WriteIsOfferedOnlyInAConversationWithAFriend) {
    auto& ben = BenWithThread(1);
    ASSERT_TRUE(AllOnline());
    people().SetRelation(ben.account, "STRANGR1", "REQUESTED", 0);
    people().AddMessage("STRANGR1", StandInPeople::ThreadOf("STRANGR1", ben.account), "hello?");
    ASSERT_TRUE(Run([&] { return ben.Do([] { return MessageHandler::instance()->NumMessages("STRANGR1"); }) == 1; }, 60 * 20));
    const auto menu = [&] {
        return ben.Do([] {
            std::vector<std::string> labels;
            Zorvik::Grid* grid = MessageHandler::instance()->m_messageView->m_menu.get();
            if (grid && grid->Items<Zorvik::MenuChoice>())
                for (const auto& c : *grid->Items<Zorvik::MenuChoice>()) labels.push_back(c.label);
            return labels;
        });
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {ada, {"Write", "Clear", "Close"}},
        {"STRANGR1", {"Clear", "Close"}},
    };
    for (const auto& [other, labels] : cases) {
        SCOPED_TRACE(other);
        Open(ben, other);
        EXPECT_EQ(menu(), labels);
        ben.Do([] { MessageHandler::instance()->CloseConversation(); });
    }
}

}  // namespace
