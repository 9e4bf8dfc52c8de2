#pragma once
// Ben asks to join Ada as a user does: on his connections screen he selects
// her bubble, chooses Join on her person menu and answers yes. The menu's
// "Attempting to join" line is the milestone "Ben chose Join on Ada's person
// menu" (DemoUser::Observe notes it), before "Ben requested to join".

#include <string>

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoPersonMenu {
public:
    static constexpr const char* kChoseJoin = "Ben chose Join on Ada's person menu";

    static void AddMilestones(Milestones& milestones);

    DemoPersonMenu(DemoUser& ada, DemoUser& ben);
    // One step a frame; true once Ben answered yes to the join question.
    bool Join();

private:
    DemoUser& m_ada;
    DemoUser& m_ben;
    bool m_selected = false;
    bool m_chosen = false;
    bool m_answered = false;
};

}  // namespace ZorvikDemo
