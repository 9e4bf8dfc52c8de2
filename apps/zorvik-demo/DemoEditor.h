#pragma once
// The demo's visit to the avatar editor: before Ben asks to join, Ada opens
// the editor through the system menu's routine, looks around for a moment
// and leaves by its back bubble and the exit question's "yes", each pressed
// as a tap selects a bubble. The milestones come from Ada's experience
// changes (into "Customisation" and back) and from Ada's presence as Ben's
// app receives it over the relay (busy while she edits).

#include <string>

#include "DemoUser.h"
#include "Milestones.h"

namespace ZorvikDemo {

class DemoEditor {
public:
    // Ada looks at the editor this long before she presses its back bubble.
    static constexpr double kLookAround_s = 1.0;
    // Without this much time left the visit is not started.
    static constexpr double kNeeded_s = 8.0;
    // No editor this long after the routine was asked: it refused.
    static constexpr double kRefused_s = 5.0;

    DemoEditor(DemoUser& editor, DemoUser& watcher, Milestones& milestones);

    // One round of the demo's loop, before the join; true once the visit is
    // over (or was never started), when the join may go ahead.
    bool Step(double left_s);

private:
    enum class Phase { Waiting, Opening, Open, Asked, Leaving, Done };
    void ObserveExperience();
    void ObserveBusy();

    DemoUser& m_editor;
    DemoUser& m_watcher;
    Milestones& m_milestones;
    Phase m_phase = Phase::Waiting;
    std::string m_experience;
    double m_shown_s = -1;
    double m_asked_s = -1;
    double m_pressed_s = -1;
};

}  // namespace ZorvikDemo
