#pragma once
// The demo's volume scenario (--volume): once Ben hears Ada and has opened
// his system menu, he looks at his menu ball again and selects "Options",
// then "Options audio", each by the label it shows (DemoInput), and on the
// volume screen looks at the voice slider's lower arrow until it has come
// down from 100 to 50, then looks ahead again. Ada's level at Ben's ear, measured from his
// own output at her tone's frequency before and after, falls by about 6 dB.

#include <cstddef>
#include <string>

#include "DemoInput.h"

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoVolume {
public:
    static constexpr const char* kOpened = "Ben opened Options, Audio";
    static constexpr const char* kSet = "Ben set the voice slider to 50";
    static constexpr const char* kFell = "Ada's level at Ben's ear fell by about 6 dB";
    // Where the slider is left.
    static constexpr float kTarget = 50;
    // Windows of Ben's output compared: before the screen opens, and after
    // the slider's fade and the voice path have settled.
    static constexpr double kSettle_s = 1.5;
    static constexpr double kMeasure_s = 1.5;

    static void AddMilestones(Milestones& milestones);

    explicit DemoVolume(Milestones& milestones) : m_milestones(milestones) {}
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    enum class Stage { Waiting, Before, Options, Audio, Sliding, After, Done };

    Milestones& m_milestones;
    Stage m_stage = Stage::Waiting;
    double m_since_s = -1;
    std::size_t m_beforeFrom = 0;
    std::size_t m_beforeTo = 0;
    std::size_t m_afterFrom = 0;
    float m_storedWhileMoving = -1;
    bool m_storedEarly = false;
    // Frames the gaze has stayed on the arrow; the steady look begins at kSteadyLook.
    int m_lookStreak = 0;
    UserInput::MenuBall m_ball;
    int m_rounds = 0;
    static constexpr int kSteadyLook = 10;
};

}  // namespace ZorvikDemo
