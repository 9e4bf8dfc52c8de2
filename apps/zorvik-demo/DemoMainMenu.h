#pragma once
// Ben's main menu in the two-user demo. At the start he opens the
// connections screen from it (the main menu, then its CONNECTIONS bubble);
// once he has opened the menu by looking at its ball in Ada's experience,
// he selects CONNECTIONS again: "Ben opened the connections screen" is
// reached when the connections screen reports itself active, and he closes
// the system menu again for what follows by its Close bubble.

#include <string>

#include "DemoInput.h"

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoMainMenu {
public:
    static constexpr const char* kOpenedConnections = "Ben opened the connections screen";

    static void AddMilestones(Milestones& milestones);
    // In user's runtime: the menu opened by its ball if it is not open, and
    // the main menu's CONNECTIONS bubble selected as a gaze does (on the
    // phone's view tapped where the screen shows it); true once the
    // connections screen is active. Called once a round until then.
    static bool SelectConnections(DemoUser& user, UserInput::MenuBall& ball);
    // The same in the current runtime.
    static bool OpenConnections(UserInput::MenuBall& ball);

    explicit DemoMainMenu(Milestones& milestones);
    void Step(DemoUser& ben);

private:
    Milestones& m_milestones;
    bool m_done = false;
    bool m_closed = false;
};

}  // namespace ZorvikDemo
