#pragma once
// Ben's main menu in the two-user demo. At the start he opens the
// connections screen from it (the main menu, then its CONNECTIONS bubble);
// once he has opened the menu by looking at its ball in Ada's experience,
// he selects CONNECTIONS again: "Ben opened the connections screen" is
// reached when the connections screen reports itself active, and he closes
// the system menu again for what follows.

#include <string>

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoMainMenu {
public:
    static constexpr const char* kOpenedConnections = "Ben opened the connections screen";

    static void AddMilestones(Milestones& milestones);
    // In user's runtime: the main menu's CONNECTIONS bubble selected as a
    // gaze does; true once the connections screen is active.
    static bool SelectConnections(DemoUser& user);
    // In the current runtime: the main menu shown if it is not, and its
    // CONNECTIONS bubble selected as a gaze does; true once the connections
    // screen is active.
    static bool OpenConnections();

    explicit DemoMainMenu(Milestones& milestones);
    void Step(DemoUser& ben);

private:
    Milestones& m_milestones;
    bool m_done = false;
};

}  // namespace ZorvikDemo
