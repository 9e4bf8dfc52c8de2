#pragma once
// The demo's experiences scenario (--experiences): once Ben has opened the
// connections screen from his menu (or, without that step, his menu), Ada,
// the host, taps her menu ball, selects its EXPERIENCES bubble by its label
// and in the grid the first tile on her screen whose name is not that of the
// experience she is in. "both loaded
// <experience>" (listed once she chose) is reached when each runtime's loaded experience is that
// one and neither is loading any more.

#include <string>

#include "DemoInput.h"

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoExperiences {
public:
    static constexpr const char* kAfter = "Ben opened the connections screen";
    static constexpr const char* kAfterMenu = "Ben opened the menu";
    static constexpr const char* kOpened = "Ada opened her experiences grid";
    static constexpr const char* kSelected = "Ada selected an experience in her grid";
    static constexpr const char* kLoadedPrefix = "both loaded ";

    static void AddMilestones(Milestones& milestones);

    explicit DemoExperiences(Milestones& milestones) : m_milestones(milestones) {}
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    bool OpenGrid(DemoUser& ada);
    bool SelectItem(DemoUser& ada);

    Milestones& m_milestones;
    UserInput::MenuBall m_ball;
    bool m_menuOpen = false;
    int m_rounds = 0;
    bool m_gridOpen = false;
    std::string m_chosen;
    bool m_loaded = false;
};

}  // namespace ZorvikDemo
