#pragma once
// The demo's friends scenario (--friends): once both users' friends lists
// follow the backend and both are in Ada's session, Ada befriends Ben as a
// user does: the menu ball, CONNECTIONS, Ben's bubble on her connections
// screen, "Add friend" on his person menu, yes to its two questions where
// they show on her screen, and a first message typed on the keyboard that opens (DemoInput); Ben's request
// dialog, which shows that message, is answered yes by pressing its button;
// "Ada and Ben are friends" is reached when both runtimes' friends lists say so.

#include <cstddef>
#include <string>

#include "DemoInput.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoFriends {
public:
    static constexpr const char* kMessage = "Hello Ben, it's Ada";
    static constexpr const char* kFriends = "Ada and Ben are friends";

    // What the app has of people beside the friends list the start places:
    // the account sync (which publishes the verified address), the server
    // event stream, the friend requests and the featured people (messaging
    // comes with the system menu).
    // In the runtime being built.
    static void AddPeopleParts();
    // The scenario's milestones, after the conversation's.
    static void AddMilestones(Milestones& milestones);

    DemoFriends(DemoUser& ada, DemoUser& ben, Milestones& milestones, ZorvikTest::BackendStandIn& backend);
    // One round of the scenario, before the frame.
    void Step();

private:
    bool Listening(DemoUser& user);
    bool IsFriend(DemoUser& user, const DemoUser& other);

    DemoUser& m_ada;
    DemoUser& m_ben;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    // One round of Ada's way to the request; true once it is sent.
    bool Befriend();

    bool m_asked = false;
    bool m_named = false;
    UserInput::MenuBall m_ball;
    int m_step = 0;
    int m_rounds = 0;
    std::size_t m_typed = 0;
    // The way she took, for the milestone.
    std::string m_path;
    bool m_answered = false;
};

}  // namespace ZorvikDemo
