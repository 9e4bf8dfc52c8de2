#pragma once
// The demo's gesture scenario (--gesture): once Ben has opened and closed his
// system menu (pressing its Close bubble while any of it still shows), he
// looks down at the floor (at nothing) and holds select; after a second the
// mini menu opens its gesture grid, he lets go and picks the grid's first
// gesture by the icon it shows. "Ada saw Ben's gesture" is reached when Ada's copy
// of Ben's avatar plays it.

#include <string>

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoGesture {
public:
    static constexpr const char* kGrid = "Ben held select for 1 s: the gesture grid opened";
    static constexpr const char* kPicked = "Ben picked the first gesture";
    static constexpr const char* kSeen = "Ada saw Ben's gesture";

    // What Ben's start places besides the rest, as the boot places it: the mini menu.
    static void Build();
    static void AddMilestones(Milestones& milestones);

    explicit DemoGesture(Milestones& milestones) : m_milestones(milestones) {}
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    Milestones& m_milestones;
    int m_rounds = 0;
    bool m_menuClosed = false;
    double m_heldFrom_s = -1;
    bool m_released = false;
    bool m_picked = false;
    std::string m_gesture;
    int m_index = -1;
};

}  // namespace ZorvikDemo
