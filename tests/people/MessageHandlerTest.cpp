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
#include "people/Friends.h"
#include "platform/engine/Object.h"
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
    void Start(bool messaging, bool directory = true) {
        h.Build([] { ZorvikTest::NotificationDriver::Add(); });
        ZorvikTest::NotificationDriver::Resume();
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = true, .documents = true});
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        id = *objects.account->id;
        backend.SetDocument("/user/" + id + "/features",
                            messaging ? R"({"features":["Messaging"]})" : R"({"features":["Spectate"]})");
        objects.object->AddComponent<Zorvik::Features>();
        if (directory) objects.object->AddComponent<Zorvik::Users>();
        objects.object->AddComponent<Zorvik::Friends>()->SetState("FRIEND01", Zorvik::FriendState::FRIEND);
        handler = objects.object->AddComponent<MessageHandler>();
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
    MessageHandler* handler = nullptr;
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
        Zorvik::SystemMenu::SetSystemBusy(false, Zorvik::SystemMenu::BusyReason::UserSet);
        handler->ConversationOpen = false;
        handler->m_personAccount.reset();
        handler->m_unreadMessages.clear();
        c.arrange();
        const std::size_t before = ZorvikTest::NotificationDriver::Shown().size();
        handler->ReceivedMessage(Message(c.sender, std::string("thread of ") + c.name));
        const auto all = ZorvikTest::NotificationDriver::Shown();
        const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(shown, c.shown);
        if (!shown.empty()) {
            EXPECT_FLOAT_EQ(Zorvik::Notifications::instance()->back()->displayTimeout, 3.0f);
        }
        // Whatever is told, the thread is kept for the sender's friend request.
        EXPECT_EQ(handler->FriendRequestMessage(c.sender), std::string("thread of ") + c.name);
    }
    Zorvik::SystemMenu::SetSystemBusy(false, Zorvik::SystemMenu::BusyReason::UserSet);

    // This account's own messages are not taken at all.
    handler->ReceivedMessage(Message(id));
    EXPECT_FALSE(handler->FriendRequestMessage(id));
    // A message without its members is an error of that event.
    EXPECT_THROW(handler->ReceivedMessage(json{{"type", "message"}, {"sender", "FRIEND01"}}), std::exception);
}

TEST_F(MessageHandlerTest, NothingIsToldWithMessagingOff) {
    Start(false);
    handler->ReceivedMessage(Message("FRIEND01"));
    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
    EXPECT_EQ(handler->FriendRequestMessage("FRIEND01"), "1.FRIEND01.ME");
}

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
        const std::string sender = "HOSTILE" + std::to_string(n++);
        objects.object->GetComponent<Zorvik::Friends>()->SetState(sender, Zorvik::FriendState::FRIEND);
        Zorvik::DBPrefs::SetString("doc:/user/" + sender + "/profile", json{{"profile", {{"name", name}}}}.dump());
        handler->ReceivedMessage(Message(sender));
        Zorvik::Notification* shown = Zorvik::Notifications::instance()->back();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(shown->text.get(), "Message from " + name));
        // The next one comes to an empty stack.
        ASSERT_TRUE(h.RunUntil([] { return Zorvik::Notifications::instance()->notificationStack.empty(); }, 1200));
    }
}

}  // namespace
