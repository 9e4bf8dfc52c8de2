#pragma once
// The library screen in the demo's recording (--record FILE): Ada's record
// dialog opens on it. Each round this watches ContentLibraryUI::IsActive in
// Ada's runtime and reaches "library screen opened" when it turns true and
// "library screen closed" when it turns false; 0.6 s after the close it
// prints what is left of the screen (nothing, when the screen went 0.5 s
// after its last pane closed).

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoLibraryScreen {
public:
    explicit DemoLibraryScreen(Milestones& milestones) : m_milestones(milestones) {}

    static void AddMilestones(Milestones& milestones);
    // Once a round, after the recording's step.
    void Step(DemoUser& ada);

private:
    Milestones& m_milestones;
    bool m_open = false;
    double m_closedAt_s = -1;
    bool m_reported = false;
};

}  // namespace ZorvikDemo
