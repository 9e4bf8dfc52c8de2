// The person menu of the real connections screen in one runtime: which
// choices a person gets, in order, from who they are to the user and what
// both are doing; the own bubble with spectating on has no grid; the menu
// stops the view's layout while it is open and closing gives it back; a
// choice that closes the menu still acts on its person.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ConnectionScreenGlobals.h"
#include "backend/Features.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetSessions.h"
#include "people/ConnectionScreenBubbleView.h"
#include "people/ConnectionScreenPersonMenu.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenUI.h"
#include "people/FriendRequests.h"
#include "people/MessageHandler.h"
#include "people/Friends.h"
#include "people/People.h"
#include "people/PlayerPreferences.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "support/DialogAnswers.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"
#include "ui/panes/UIStack.h"
#include "voice/NetVoiceTransmit.h"

namespace {

using Zorvik::ConnectionScreenPersonMenu;
using Zorvik::LocalizedStrings;
using Zorvik::Person;
using Zorvik::PersonPtr;
using Zorvik::WhereSeen;
using L = Zorvik::LocalizedStrings;

// An id without a text reads as the empty string, so labels can be compared as plain strings
// without handling an optional.
std::string Text(LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(std::string()); }

std::vector<std::string> Texts(std::initializer_list<LocalizedStrings> ids) {
    std::vector<std::string> out;
    for (auto id : ids) out.push_back(Text(id));
    return out;
}

// Runs each test on the real screen, opened in SetUp. People go straight into the bubble view's
// model through Add, friend states and requests through their services, and the menu is reached
// through View() and Menu().
class ConnectionScreenPersonMenuTest : public ::testing::Test {
protected:
    // The services are built before the screen is shown, and the frames after Show let the screen
    // come up, since the tests use View() and Menu() as soon as SetUp returns.
    void SetUp() override {
        h.Build([] {
            ZorvikTest::LendScreenGlobals();
            ZorvikTest::AddDialogHost();
            auto* go = Engine::GameObject::Create("People");
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Zorvik::Features>();
            go->AddComponent<Zorvik::Friends>();
            go->AddComponent<Zorvik::FriendRequests>();
        });
        h.StepFrames(2);
        Zorvik::ConnectionScreenUI::Show();
        h.StepFrames(3);
    }
    // Hands the flags over the way a change from the backend arrives. An empty list takes earlier
    // flags away, which the last step of the first test relies on.
    void SetFeatures(const std::vector<std::string>& names) {
        Zorvik::Features::instance()->OnChanged(nlohmann::json{{"features", names}}, false);
    }
    // Null while no screen is open or the open one has no bubble view. Add dereferences the result
    // unchecked, so it needs the open screen that SetUp leaves.
    static Zorvik::ConnectionScreenBubbleView* View() {
        Zorvik::ConnectionScreenUI* root = Zorvik::ConnectionScreenUI::Open();
        return root && root->m_bubblesView ? root->m_bubblesView->GetComponent<Zorvik::ConnectionScreenBubbleView>()
                                           : nullptr;
    }
    // Follows the chain from the bubble view through its person views to the menu and gives null
    // where a link is missing. The pointer is borrowed: the person views own the menu.
    static ConnectionScreenPersonMenu* Menu() {
        auto* view = View();
        return view && view->m_connectionScreenViews ? view->m_connectionScreenViews->m_menu.get() : nullptr;
    }
    // The id doubles as the name, and the person starts online, not busy and without a session
    // unless a test sets it. The test keeps the same shared record it hands to the model, so
    // fields changed afterwards are the ones the menu is shown.
    PersonPtr Add(const std::string& id, WhereSeen seen) {
        auto p = std::make_shared<Person>();
        p->accountID = id;
        p->name = id;
        p->m_whereSeen = seen;
        p->isOnline = true;
        View()->people()->AddPerson(id, p);
        return p;
    }
    // Opens the menu on the person, reads its grid's labels and closes it.
    std::vector<std::string> ChoicesFor(const PersonPtr& p) {
        ConnectionScreenPersonMenu* menu = Menu();
        // A fatal assertion can't be used in a function that returns a value, so the failure is
        // recorded here and the next line leaves with an empty list.
        EXPECT_NE(menu, nullptr);
        if (!menu) return {};
        menu->ShowPersonMenu(p, View());
        h.StepFrames(1);
        std::vector<std::string> labels;
        for (const auto& c : menu->choices()) labels.push_back(c.label);
        // Labels come from the menu's own choices. Where there is a grid, its item count must
        // agree with them, so a choice that was made but not handed to the grid fails here.
        if (Zorvik::Grid* grid = menu->grid()) {
            const auto* items = grid->Items<Zorvik::MenuChoice>();
            EXPECT_TRUE(items && items->size() == labels.size()) << "the grid shows the choices";
        }
        // The menu is the pane on top of the stack, so one Pop takes it down. The frames after it
        // let the closing run before the next person's menu opens.
        Zorvik::UIStack::instance()->Pop();
        h.StepFrames(2);
        return labels;
    }
    // These are requests made to the user. The user's own request to somebody is the friend state
    // REQUESTED instead, and the cases below combine the two.
    void Requests(const std::vector<std::string>& ids) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& id : ids) list.push_back({{"id", id}, {"since", 100}});
        Zorvik::FriendRequests::instance()->OnChanged({{"requested", list}}, false, "");
    }

    ZorvikTest::RuntimeHarness h;
};

TEST_F(ConnectionScreenPersonMenuTest, ChoicesFollowRelationshipPresenceAndFlagsInOrder) {
    ASSERT_NE(Menu(), nullptr) << "the shipped screen carries the person menu";
    SetFeatures({"Messaging", "Publishing", "Orbiq2"});
    const Zorvik::GuidData someSession{7, 9};
    auto withSession = [&](PersonPtr p) {
        // The pointer is copied but the person is shared, so the session is written to the
        // caller's record. That is why the last step can call this and ignore what it returns.
        p->sessionGUID = someSession;
        return p;
    };
    auto friendP = withSession(Add("FRIEND01", WhereSeen::Friend));
    Zorvik::Friends::SetState("FRIEND01", Zorvik::FriendState::FRIEND);
    // Differs from the first friend by the busy flag alone, as the next one does by being offline,
    // so a missing Join choice can be traced to that one field.
    auto busyFriend = withSession(Add("FRIEND02", WhereSeen::Friend));
    busyFriend->isBusy = true;
    Zorvik::Friends::SetState("FRIEND02", Zorvik::FriendState::FRIEND);
    auto offlineFriend = withSession(Add("FRIEND03", WhereSeen::Friend));
    offlineFriend->isOnline = false;
    Zorvik::Friends::SetState("FRIEND03", Zorvik::FriendState::FRIEND);
    auto stranger = Add("STRANGE1", WhereSeen::RandomMatch);
    auto published = Add("STRANGE2", WhereSeen::RandomMatch);
    published->published = 3;
    // Online, in a session and seen as a friend, so by those fields joinable like the first
    // friend. The BLOCKED state has to win over all of them.
    auto blocked = withSession(Add("BLOCKED1", WhereSeen::Friend));
    Zorvik::Friends::SetState("BLOCKED1", Zorvik::FriendState::BLOCKED);
    auto askedByUs = Add("ASKED001", WhereSeen::Suggested);
    Zorvik::Friends::SetState("ASKED001", Zorvik::FriendState::REQUESTED);
    auto askingUs = Add("ASKING01", WhereSeen::PendingFriend);
    auto ignored = Add("IGNORED1", WhereSeen::PendingFriend);
    Zorvik::Friends::SetState("IGNORED1", Zorvik::FriendState::IGNORED);
    // Here the user has asked as well as being asked. The incoming request decides: accept and
    // decline are offered, where the REQUESTED state alone (ASKED001) leaves neither them nor add
    // friend.
    auto bothAsked = Add("BOTHASK1", WhereSeen::PendingFriend);
    Zorvik::Friends::SetState("BOTHASK1", Zorvik::FriendState::REQUESTED);
    Requests({"ASKING01", "IGNORED1", "BOTHASK1"});

    struct Case {
        const char* what;
        PersonPtr person;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"an online friend in another session", friendP,
         Texts({L::Connections_Join, L::Connections_Message, L::Connections_Unfriend, L::Connections_BlockReport,
                L::Connections_Close})},
        {"a busy friend cannot be joined", busyFriend,
         Texts({L::Connections_Message, L::Connections_Unfriend, L::Connections_BlockReport, L::Connections_Close})},
        {"an offline friend cannot be joined", offlineFriend,
         Texts({L::Connections_Message, L::Connections_Unfriend, L::Connections_BlockReport, L::Connections_Close})},
        {"a stranger without a session", stranger,
         Texts({L::Connections_AddFriend, L::Connections_BlockReport, L::Connections_Close})},
        {"a stranger with published items", published,
         Texts({L::Connections_AddFriend, L::Connections_BlockReport, L::Connections_Published, L::Connections_Close})},
        {"a blocked person: unblock only, not joinable", blocked, Texts({L::Connections_Unblock, L::Connections_Close})},
        {"asked by the user: neither add nor accept", askedByUs,
         Texts({L::Connections_BlockReport, L::Connections_Close})},
        {"asking the user: accept and decline", askingUs,
         Texts({L::Connections_AcceptFriend, L::Connections_DeclineFriend, L::Connections_BlockReport,
                L::Connections_Close})},
        {"an ignored request: add friend again", ignored,
         Texts({L::Connections_AddFriend, L::Connections_BlockReport, L::Connections_Close})},
        {"asked both ways: accept, no add friend", bothAsked,
         Texts({L::Connections_AcceptFriend, L::Connections_DeclineFriend, L::Connections_BlockReport,
                L::Connections_Close})},
    };
    // Whole vectors are compared, so a choice that is extra, missing or out of order fails, not
    // just a wrong label.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChoicesFor(c.person), c.expected);
    }

    // Without the messaging feature the friend has no message choice (the
    // model's own refresh may have aged the record meanwhile).
    SetFeatures({});
    friendP->isOnline = true;
    withSession(friendP);
    EXPECT_EQ(ChoicesFor(friendP), Texts({L::Connections_Join, L::Connections_Unfriend, L::Connections_BlockReport,
                                          L::Connections_Close}));
}

TEST_F(ConnectionScreenPersonMenuTest, TheUsersOwnBubbleTogglesAndWithSpectatingOpensWithoutAGrid) {
    auto self = Add("SELF0001", WhereSeen::Self);
    // Called with a value these accessors set, and called without one they read, as the toggle
    // test below does.
    Zorvik::NetSessions::m_randomMatches(false);
    Zorvik::NetSessions::m_online(true);
    // Alone in no session: no online toggle.
    EXPECT_EQ(ChoicesFor(self), Texts({L::Connections_EnableRandom, L::Connections_MuteMicrophone,
                                       L::Connections_BusyOn, L::Connections_Close}));
    // Two of the three settings change, so two labels turn to their opposites, while the
    // microphone's stays at mute because nothing touched it.
    Zorvik::NetSessions::m_randomMatches(true);
    Zorvik::SystemMenu::ToggleBusyState();
    EXPECT_EQ(ChoicesFor(self), Texts({L::Connections_DisableRandom, L::Connections_MuteMicrophone,
                                       L::Connections_BusyOff, L::Connections_Close}));

    // With this flag the person is still taken as current, but a profile card stands where the
    // grid would be and the list of choices stays empty.
    SetFeatures({"Spectate"});
    ConnectionScreenPersonMenu* menu = Menu();
    menu->ShowPersonMenu(self, View());
    h.StepFrames(1);
    EXPECT_EQ(menu->grid(), nullptr);
    EXPECT_TRUE(menu->choices().empty());
    EXPECT_EQ(menu->currentPerson(), self);
    ASSERT_NE(menu->profileCard(), nullptr) << "the card opens in the grid's place";
    EXPECT_EQ(menu->profileCard()->m_person, self);
    Zorvik::UIStack::instance()->Pop();
}

// Each toggle on the own bubble's menu flips its own setting, and only that
// one: the menu reaches the system menu's toggles through the calls the menus
// install, so a crossed or missing call shows here.
TEST_F(ConnectionScreenPersonMenuTest, EachOfTheOwnBubblesTogglesFlipsItsOwnSettingOnly) {
    // The case table starts with the labels that switch a setting on, so all three settings must
    // begin off.
    auto self = Add("SELF0001", WhereSeen::Self);
    Zorvik::NetSessions::m_randomMatches(false);
    Zorvik::NetVoiceTransmit::SetMuteMicrophone(false);
    ASSERT_FALSE(Zorvik::SystemMenu::IsBusy());
    // Busy is read by its user-set reason, so being busy for another reason would not pass for the
    // toggle having worked.
    const std::function<bool()> settings[] = {
        [] { return Zorvik::NetSessions::m_randomMatches(); },
        [] { return Zorvik::NetVoiceTransmit::muteMicrophone(); },
        [] { return Zorvik::SystemMenu::IsBusyBecause(Zorvik::SystemMenu::BusyReason::UserSet); },
    };
    // The order matters: a label in the second half is offered because its partner in the first
    // half has already flipped the setting. Unmute, for example, is there to press since the
    // second case muted.
    const struct {
        LocalizedStrings choice;
        std::size_t flips;  // the index in settings
    } cases[] = {
        {L::Connections_EnableRandom, 0}, {L::Connections_MuteMicrophone, 1}, {L::Connections_BusyOn, 2},
        {L::Connections_DisableRandom, 0}, {L::Connections_UnmuteMicrophone, 1}, {L::Connections_BusyOff, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.choice));
        bool before[std::size(settings)];
        for (std::size_t i = 0; i < std::size(settings); ++i) before[i] = settings[i]();
        ConnectionScreenPersonMenu* menu = Menu();
        ASSERT_NE(menu, nullptr);
        menu->ShowPersonMenu(self, View());
        h.StepFrames(1);
        // The action is copied out of the choice, so it can be called after the loop. It stays
        // empty when no label matches, which the assertion below reports.
        std::function<void()> action;
        for (const auto& choice : menu->choices())
            if (choice.label == Text(c.choice)) action = choice.action;
        ASSERT_TRUE(action) << "the menu offers the choice";
        action();
        h.StepFrames(60);
        // With the settings as random, mute, busy, the first case takes off, off, off to on, off,
        // off and the second takes that to on, on, off. The expected value comes from the state
        // just before each press, so the rounds can build on each other.
        for (std::size_t i = 0; i < std::size(settings); ++i)
            EXPECT_EQ(settings[i](), i == c.flips ? !before[i] : before[i]) << "setting " << i;
    }
}

TEST_F(ConnectionScreenPersonMenuTest, TheViewHoldsStillWhileTheMenuIsOpenAndCloseForgetsThePerson) {
    auto stranger = Add("STRANGE1", WhereSeen::RandomMatch);
    auto* view = View();
    ConnectionScreenPersonMenu* menu = Menu();
    ASSERT_FALSE(view->pauseUpdate());
    menu->ShowPersonMenu(stranger, view);
    h.StepFrames(1);
    EXPECT_TRUE(view->pauseUpdate());
    ASSERT_NE(menu->grid(), nullptr);
    EXPECT_EQ(menu->grid()->gameObject()->name(), "PersonMenu");
    // The close choice pops the pane: the menu lets go of the person and the view.
    const auto& choices = menu->choices();
    ASSERT_FALSE(choices.empty());
    // Close has to be the last choice, since the next line presses whatever stands at the end.
    EXPECT_EQ(choices.back().label, Text(L::Connections_Close));
    choices.back().action();
    h.StepFrames(60);
    EXPECT_EQ(menu->currentPerson(), nullptr);
    EXPECT_EQ(menu->grid(), nullptr);
    // The pause must end with the menu, or the bubbles' layout would stay stopped on a screen that
    // is still open.
    EXPECT_FALSE(view->pauseUpdate());
}

TEST_F(ConnectionScreenPersonMenuTest, MessageTappedOnAFriendsMenuOpensTheConversationWithThatFriend) {
    SetFeatures({"Messaging"});
    // The handler has to exist before the tap, because the choice opens the conversation on it.
    ASSERT_NE(Zorvik::MessageHandler::Create(), nullptr) << "the shipped messaging template";
    h.StepFrames(2);
    ASSERT_TRUE(Zorvik::MessageHandler::exists());
    // An id as long as the backend's own: its text lives in the choice's heap.
    const std::string id = "FRIEND01ABCDEFGHIJKLMNOPQRSTUVWX";
    auto friendP = Add(id, WhereSeen::Friend);
    Zorvik::Friends::SetState(id, Zorvik::FriendState::FRIEND);
    ConnectionScreenPersonMenu* menu = Menu();
    menu->ShowPersonMenu(friendP, View());
    h.StepFrames(1);
    ASSERT_NE(menu->grid(), nullptr);
    // The choice's bubble, tapped: choosing it closes the menu (and its grid's
    // items) before the conversation opens.
    Zorvik::BubbleNode2* message = nullptr;
    for (Zorvik::BubbleNode2* b : menu->grid()->GetNodes())
        if (b && b->GetLabelText() == Text(L::Connections_Message)) message = b;
    ASSERT_NE(message, nullptr);
    message->OnSelect(Zorvik::SupportedControls::ScreenTouch);
    // No frame passes between the tap and these checks, so the conversation must open within the
    // OnSelect call itself.
    Zorvik::MessageHandler* handler = Zorvik::MessageHandler::instance();
    EXPECT_TRUE(handler->ConversationOpen);
    // The id has 32 characters, more than common string implementations store inline. An action
    // reading it from a choice already destroyed would be likely to show a different text here. A
    // missing correspondee compares as empty and fails without throwing.
    EXPECT_EQ(handler->correspondee().value_or(""), id);
    h.StepFrames(60);
    EXPECT_EQ(menu->currentPerson(), nullptr) << "the menu closed";
}

}  // namespace
