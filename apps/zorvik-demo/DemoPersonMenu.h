#pragma once
// Ben asks to join Ada as a user does: on his connections screen he selects
// her bubble by the name it shows, chooses Join where her person menu shows
// it and presses yes where the join question shows, each as his gaze does.
// The menu's "Attempting to join" line is the milestone "Ben chose Join on
// Ada's person menu" (DemoUser::Observe notes it), before "Ben requested to
// join".

#include <string>

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoPersonMenu {
public:
    static constexpr const char* kChoseJoin = "Ben chose Join on Ada's person menu";

    static void AddMilestones(Milestones& milestones);

    DemoPersonMenu(DemoUser& ada, DemoUser& ben);
    // One step a round; true once Ben answered yes to the join question.
    bool Join();

private:
    DemoUser& m_ada;
    DemoUser& m_ben;
    int m_step = 0;
    int m_rounds = 0;
};

}  // namespace ZorvikDemo
