/*
 * Plays a conversation between Ada and Ben: they become friends in the backend, each opens the
 * other's message view through the menus, Ada types a message and Ben's screen is read for the
 * typing line and the bubble. Step runs the whole sequence from flags, each part waiting for the
 * one before it, with BenOpens and AdaOpens as step counters of their own. The users have separate
 * runtimes, so each helper enters the one it reads or acts in. The order matters: Ben's view must
 * be open before Ada starts, as the typing line is read from it.
 */
#include "DemoMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DemoMainMenu.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemBubbleMenu.h"
#include "people/Friends.h"
#include "people/MessageBubble.h"
#include "people/MessageHandler.h"
#include "people/MessageView.h"
#include "people/PersonView.h"
#include "people/ConnectionScreenUI.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInPeople.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/xr/InputTracking.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/UIStack.h"

namespace ZorvikDemo {

void DemoMessages::AddMilestones(Milestones& milestones) {
    for (const char* name : {kBenOpened, kOpened, kTyping, kGot, kClosed}) milestones.Add(name);
}

DemoMessages::DemoMessages(DemoUser& ada, DemoUser& ben, Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_ada(ada), m_ben(ben), m_milestones(milestones), m_backend(backend) {}

// True once the user's friends and message services both exist and have their paths set. Step
// needs this of both users before it changes names and relations in the backend.
bool DemoMessages::Listening(DemoUser& user) {
    auto scope = user.runtime().Enter();
    return Zorvik::Friends::exists() && Zorvik::Friends::instance()->path && Zorvik::MessageHandler::exists() &&
           Zorvik::MessageHandler::instance()->syncpath;
}

// Looks in one direction only, at what user's own runtime knows about other, so Step asks it both
// ways round.
bool DemoMessages::IsFriend(DemoUser& user, const DemoUser& other) {
    auto scope = user.runtime().Enter();
    return Zorvik::Friends::IsFriend(other.account());
}

bool DemoMessages::BenOpens() {
    ++m_benRounds;
    auto scope = m_ben.runtime().Enter();
    if (m_benStep == 0) {
        // After the join his look at the menu opened his connections screen
        // and closed the menu again: he starts once all of that is over.
        if (!m_milestones.Reached("Ben opened the menu") || !m_milestones.Reached(DemoMainMenu::kOpenedConnections) ||
            Zorvik::SystemBubbleMenu::IsActive() ||
            (Zorvik::UIStack::exists() && Zorvik::UIStack::instance()->IsActive()))
            return false;
        m_benStep = 1;
        // Rounds spent waiting for the earlier menu visit do not count towards the first step's
        // waiting message.
        m_benRounds = 0;
    }
    const std::string connections = UserInput::Text(Zorvik::LocalizedStrings::Menu_ConnecBubble);
    const std::string ada = Zorvik::PersonView::LabelText(m_ada.name());
    const std::string message = UserInput::Text(Zorvik::LocalizedStrings::Connections_Message);
    const std::string tip = UserInput::Text(Zorvik::LocalizedStrings::Menu_Tutorial_Parlo);
    // On his headset a bubble is selected by a gaze, the head turned to it
    // while it draws off his view.
    const auto gaze = [](const std::string& label) {
        return UserInput::SelectOnScreen(label, Zorvik::SupportedControls::Gaze);
    };
    std::string wanted;
    bool done = false;
    switch (m_benStep) {
        case 1:
            // His menu by a look at its ball.
            wanted = "the menu ball";
            done = m_benBall.Open();
            break;
        case 2:
            // CONNECTIONS, then Ada's bubble on the screen it opens.
            if (!Zorvik::ConnectionScreenUI::IsActive()) {
                // Pressing this only opens the connections screen, so done stays false and the
                // step repeats until Ada's bubble itself is pressed. The assignment inside the
                // call records what the waiting message should name.
                gaze(wanted = connections);
                break;
            }
            done = gaze(wanted = ada);
            break;
        case 3:
            // His first look at a friend's menu starts with its tip, answered OK.
            if (UserInput::Dialog(tip)) {
                UserInput::AnswerOnScreen(wanted = tip, Zorvik::DialogButtons::OK);
                break;
            }
            done = gaze(wanted = message);
            break;
        default: {
            // "Message" opens the conversation's view.
            Zorvik::MessageView* view = Zorvik::MessageHandler::instance()->m_messageView.get();
            wanted = "the conversation's view";
            // The account is compared so that a view open on someone else's conversation does not
            // count as success.
            if (view && view->m_accountID == m_ada.account()) {
                Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
                m_milestones.Reach(kBenOpened, m_ben.runtime().clock_s(),
                                   "the menu ball, \"" + connections + "\", Ada's bubble, \"" + message +
                                       "\": the view of " + m_ada.account());
                return true;
            }
            break;
        }
    }
    if (done) {
        ++m_benStep;
        m_benRounds = 0;
    } else if (m_benRounds == 600) {
        std::printf("  Ben waits for \"%s\": %s\n", wanted.c_str(), UserInput::ShownLabels().c_str());
    }
    return false;
}

// The same scheme as BenOpens, but with Ada's presses on the phone's screen and a last step that
// also chooses Write. True only in the round where Write is pressed; Step then stops calling it.
bool DemoMessages::AdaOpens() {
    ++m_rounds;
    auto scope = m_ada.runtime().Enter();
    if (m_step == 0) {
        if (m_ball.Open()) {
            m_step = 1;
            m_rounds = 0;
        }
        return false;
    }
    const std::string connections = UserInput::Text(Zorvik::LocalizedStrings::Menu_ConnecBubble);
    const std::string ben = Zorvik::PersonView::LabelText(m_ben.name());
    const std::string message = UserInput::Text(Zorvik::LocalizedStrings::Connections_Message);
    const std::string write = "Write";
    const std::string tip = UserInput::Text(Zorvik::LocalizedStrings::Menu_Tutorial_Parlo);
    std::string wanted;
    bool done = false;
    switch (m_step) {
        case 1:
            // Ben's bubble on her connections screen, once CONNECTIONS,
            // pressed where her screen shows it, has opened it.
            if (!Zorvik::ConnectionScreenUI::IsActive()) {
                UserInput::SelectOnScreen(wanted = connections);
                break;
            }
            done = UserInput::SelectOnScreen(wanted = ben);
            break;
        case 2:
            // Her first look at a friend's menu starts with its tip, answered OK.
            if (UserInput::Dialog(tip)) {
                UserInput::AnswerOnScreen(wanted = tip, Zorvik::DialogButtons::OK);
                break;
            }
            done = UserInput::SelectOnScreen(wanted = message);
            break;
        default: {
            // The conversation's menu offers Write to a friend.
            Zorvik::MessageView* view = Zorvik::MessageHandler::instance()->m_messageView.get();
            if (!view || view->m_accountID != m_ben.account()) return false;
            if (UserInput::SelectOnScreen(wanted = write)) {
                // Kept for Step, which hands it to the kOpened milestone as the account of how she
                // got there.
                m_path = "the menu ball, \"" + connections + "\", Ben's bubble, \"" + message +
                         "\", then \"" + write + "\" in the view of " + m_ben.account();
                return true;
            }
            UserInput::LookFor(write);
            break;
        }
    }
    if (done) {
        ++m_step;
        m_rounds = 0;
    } else if (m_rounds == 600) {
        std::printf("  Ada waits for \"%s\": %s\n", wanted.c_str(), UserInput::ShownLabels().c_str());
    }
    return false;
}

// Read from Ben's runtime, since it is his view that tells of Ada's typing; empty while he has no
// view.
std::string DemoMessages::TypingLine() {
    auto scope = m_ben.runtime().Enter();
    Zorvik::MessageView* view = Zorvik::MessageHandler::instance()->m_messageView.get();
    return view ? view->typingLine() : std::string();
}

std::string DemoMessages::LastBubble() {
    auto scope = m_ben.runtime().Enter();
    Zorvik::MessageView* view = Zorvik::MessageHandler::instance()->m_messageView.get();
    if (!view || view->messages().empty()) return {};
    Zorvik::MessageBubble* bubble = view->RingBubble(0);
    // A ring bubble without data carries no message, so it gives an empty string, which Step takes
    // as nothing received yet.
    return bubble && bubble->m_data ? bubble->markup() : std::string();
}

void DemoMessages::TypeNextKey() {
    auto scope = m_ada.runtime().Enter();
    // The qualified name reaches the namespace's function, which this method would otherwise hide.
    // Its true result sets m_sent, and that ends the typing in Step.
    if (ZorvikDemo::TypeNextKey(kMessage, m_typed)) m_sent = true;
}

void DemoMessages::Step() {
    if (!m_befriended && Listening(m_ada) && Listening(m_ben)) {
        auto& people = m_backend.Area<ZorvikTest::StandInPeople>();
        for (DemoUser* u : {&m_ada, &m_ben}) people.SetName(u->account(), u->name());
        // Each direction is a separate relation and is set only where that user does not already
        // see the other as a friend.
        if (!IsFriend(m_ada, m_ben)) people.SetRelation(m_ada.account(), m_ben.account(), "FRIEND", 0);
        if (!IsFriend(m_ben, m_ada)) people.SetRelation(m_ben.account(), m_ada.account(), "FRIEND", 0);
        m_befriended = true;
    }
    // Setting the relation in the backend is not enough: the menus are tried only once both
    // runtimes report the friendship themselves.
    if (m_befriended && !m_benOpened && IsFriend(m_ada, m_ben) && IsFriend(m_ben, m_ada)) {
        m_benOpened = BenOpens();
    }
    if (m_benOpened && !m_opened && AdaOpens()) {
        m_opened = true;
        // Leaves one second before the first key: with the view opened at 50 s, typing starts at
        // 51 s. Later keys are timed from the round that typed the previous one, so a late round
        // does not cause a burst.
        m_nextKey_s = m_ada.runtime().clock_s() + 1.0;
        m_milestones.Reach(kOpened, m_ada.runtime().clock_s(), m_path);
    }
    if (m_opened && !m_sent && m_ada.runtime().clock_s() >= m_nextKey_s) {
        TypeNextKey();
        m_nextKey_s = m_ada.runtime().clock_s() + kKeyEvery_s;
    }
    if (m_opened && !m_milestones.Reached(kTyping)) {
        const std::string line = TypingLine();
        if (line.find("typing") != std::string::npos)
            m_milestones.Reach(kTyping, m_ben.runtime().clock_s(), "typing line \"" + line + "\"");
    }
    if (m_sent && !m_milestones.Reached(kGot)) {
        const std::string shown = LastBubble();
        if (!shown.empty()) m_milestones.Reach(kGot, m_ben.runtime().clock_s(), "bubble \"" + shown + "\"");
    }
    // Then both close the conversation (an open pane keeps the menu ball away).
    if (m_milestones.Reached(kGot)) {
        // Each user closes separately and is left alone once done, so one who is slow does not
        // hold up the other.
        if (!m_adaClosed) m_adaClosed = CloseConversation(m_ada, Zorvik::SupportedControls::ScreenTouch, m_adaCloseRounds);
        if (!m_benClosed) m_benClosed = CloseConversation(m_ben, Zorvik::SupportedControls::Gaze, m_benCloseRounds);
        if (m_adaClosed && m_benClosed)
            m_milestones.Reach(kClosed, std::max(m_ada.runtime().clock_s(), m_ben.runtime().clock_s()),
                               "each one's \"Close\" on the conversation's menu, where it shows");
    }
}

bool DemoMessages::CloseConversation(DemoUser& user, Zorvik::SupportedControls by, int& rounds) {
    auto scope = user.runtime().Enter();
    // Nothing open counts as closed, so the caller's flag is set without any press.
    if (!Zorvik::MessageHandler::instance()->ConversationOpen) return true;
    // The conversation's own menu offers Close, drawing the back arrow (the
    // pane stack's close beside it shuts every pane).
    const std::string close = "Close";
    Zorvik::BubbleNode2* bubble = UserInput::WithIcon("BackIcon");
    // Icon and label must both match, because another bubble beside this one can also close panes.
    // The head is reset only after a press that worked, as turning to the bubble may have moved
    // it.
    if (bubble && bubble->GetLabelText() == close && UserInput::PressOnScreen(bubble, by)) {
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
        std::printf("  %s closed the conversation by its \"%s\" bubble\n", user.name().c_str(), close.c_str());
        return true;
    }
    // The caller owns the counter, one for each user, so each can print this line once.
    if (++rounds == 600)
        std::printf("  %s waits for the conversation's \"%s\": %s\n", user.name().c_str(), close.c_str(),
                    UserInput::ShownLabels().c_str());
    return false;
}

}  // namespace ZorvikDemo
