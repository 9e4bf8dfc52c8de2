#pragma once
// The demo's test avatars (--test-avatars): once Ben sees Ada's avatar, Ada fills
// the lounge's seats with local test avatars from the avatar utility's
// default script, as a developer account reaches it: her menu ball,
// Options, "Avatar Utility" and "Add Avatars", each by its label;
// "Ada filled the seats with test avatars" is reached when they stand in her
// runtime and play. A few seconds on, while they still play, "Ben sees none
// of Ada's test avatars" is reached when his runtime holds only the two
// members' avatars.

#include "DemoInput.h"

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoTestAvatars {
public:
    static constexpr const char* kFilled = "Ada filled the seats with test avatars";
    static constexpr const char* kNone = "Ben sees none of Ada's test avatars";
    // Seconds after the filling at which Ben's avatars are counted.
    static constexpr double kLookAfter_s = 2.0;

    // What Ada's start places besides the rest, as the boot places them: the
    // avatar catalogue and the avatar utility.
    static void Build();
    static void AddMilestones(Milestones& milestones);

    explicit DemoTestAvatars(Milestones& milestones) : m_milestones(milestones) {}
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    // Ada's next step towards "Add Avatars"; true once she has pressed it.
    bool AddAvatars();

    Milestones& m_milestones;
    UserInput::MenuBall m_ball;
    int m_step = 0;
    int m_rounds = 0;
    bool m_ran = false;
    bool m_filled = false;
    double m_filled_s = 0;
    bool m_looked = false;
};

}  // namespace ZorvikDemo
