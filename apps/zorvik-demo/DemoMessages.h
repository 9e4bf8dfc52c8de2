#pragma once
// The demo's messaging scenario (--messages): once both users' friends lists
// and thread lists follow the backend and they are friends, and Ben's look
// at his menu after the join is over, Ben opens the conversation with Ada as
// he would on his headset (his menu ball, CONNECTIONS, Ada's bubble by her
// name and "Message" on her person menu, each by a gaze at its label); then
// Ada opens the conversation with Ben (her menu ball, CONNECTIONS, Ben's
// bubble, "Message" on his person menu and the view's "Write", each by its
// label) and types on the message keyboard, a key every 0.3 s, while Ben
// has the conversation open; "Ben saw Ada typing" is reached when his
// typing line says so, and "Ben got Ada's message" when her message, sent
// with enter, shows in his view. Then each closes the conversation by its
// menu's Close where it shows (Ben by a gaze).

#include <string>

#include "DemoInput.h"
#include "foundation/SupportedControls.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoMessages {
public:
    static constexpr const char* kMessage = "Hello Ben :)";
    static constexpr const char* kBenOpened = "Ben opened the conversation with Ada";
    static constexpr const char* kOpened = "Ada opened the conversation with Ben";
    static constexpr const char* kTyping = "Ben saw Ada typing";
    static constexpr const char* kGot = "Ben got Ada's message";
    static constexpr const char* kClosed = "both closed the conversation";
    // Seconds between two of Ada's keys.
    static constexpr double kKeyEvery_s = 0.3;

    static void AddMilestones(Milestones& milestones);

    DemoMessages(DemoUser& ada, DemoUser& ben, Milestones& milestones, ZorvikTest::BackendStandIn& backend);
    // One round of the scenario, before the frame.
    void Step();

private:
    bool Listening(DemoUser& user);
    bool IsFriend(DemoUser& user, const DemoUser& other);
    // Ben's next step towards the conversation with Ada; true once his view shows it.
    bool BenOpens();
    // Ada's next step towards writing to Ben; true once she writes.
    bool AdaOpens();
    void TypeNextKey();
    // One round of the user's way to the conversation's Close; true once it is closed.
    bool CloseConversation(DemoUser& user, Zorvik::SupportedControls by, int& rounds);
    std::string TypingLine();
    std::string LastBubble();

    DemoUser& m_ada;
    DemoUser& m_ben;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    bool m_befriended = false;
    bool m_benOpened = false;
    bool m_opened = false;
    UserInput::MenuBall m_ball;
    int m_step = 0;
    int m_rounds = 0;
    UserInput::MenuBall m_benBall;
    int m_benStep = 0;
    int m_benRounds = 0;
    std::string m_path;
    bool m_sent = false;
    std::size_t m_typed = 0;
    double m_nextKey_s = 0;
    bool m_adaClosed = false;
    bool m_benClosed = false;
    int m_adaCloseRounds = 0;
    int m_benCloseRounds = 0;
};

}  // namespace ZorvikDemo
