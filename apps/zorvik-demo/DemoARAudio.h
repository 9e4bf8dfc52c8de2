#pragma once
// The distance audio tuned in AR (with --ar): Ben's account has the Debug
// feature at the backend. Once his AR start-up has finished and he has heard
// Ada for a while, he opens his system menu by its ball, selects OPTIONS,
// then "AR Audio Debug" by their labels; on the menu, flat on his phone's
// screen, he holds a finger on the lower arrow of "Min distance", then of
// "Max distance", and lifts it as the row's figure comes to 1 and 2 (a held
// arrow moves it a third a frame: it lands near them), closes the menu by
// its Close bubble and steps his phone's camera 10 cm back. The new distances take effect
// when the measured distance changes, so Ada's voice at his ear, measured
// from his own output at her tone's frequency before and after the step,
// falls to 0.6 of its level (about 4.4 dB), the far end of the voice
// multiplier.

#include <cstddef>
#include <optional>
#include <string>

#include "DemoInput.h"
#include "platform/math/Vector2.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoARAudio {
public:
    static constexpr const char* kOpened = "Ben opened Options, AR Audio Debug";
    static constexpr const char* kTuned = "Ben set the AR distances to 1 and 2 and stepped back";
    static constexpr const char* kFell = "Ada's voice at Ben's ear fell to 0.6 of its level";
    static constexpr double kSettle_s = 1.5;
    static constexpr double kMeasure_s = 1.5;
    static constexpr float kStep_m = 0.1f;

    DemoARAudio(Milestones& milestones, ZorvikTest::BackendStandIn& backend);
    static void AddMilestones(Milestones& milestones);
    // What Ben's start places besides the rest: the features reader.
    static void Build();
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    enum class Stage { Waiting, Options, Entry, Tuning, Closing, Before, After, Done };

    Milestones& m_milestones;
    Stage m_stage = Stage::Waiting;
    int m_frames = 0;
    double m_since_s = -1;
    std::size_t m_beforeFrom = 0;
    std::size_t m_beforeTo = 0;
    std::size_t m_afterFrom = 0;
    float m_distanceBefore = -1;
    UserInput::MenuBall m_ball;
    // The distance slider being set (0 the lower end, 1 the upper), whether
    // his finger is on its arrow, and the figures the rows read once set.
    std::size_t m_slider = 0;
    bool m_fingerDown = false;
    std::string m_reached;
    // Where the arrow showed last round.
    std::optional<Engine::Vector2> m_arrowAt;
    int m_stillRounds = 0;
    // The figure the row read last round while his finger is down.
    std::optional<float> m_lastShown;

    // Selects the bubble showing `label` on Ben's view; after a while a line
    // says what his `where` shows instead.
    bool SelectLabelled(const std::string& label, const char* where);
};

}  // namespace ZorvikDemo
