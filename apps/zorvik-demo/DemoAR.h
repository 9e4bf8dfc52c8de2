#pragma once
// The demo in AR (--ar): Ben's phone is capable of AR (its AR runtime
// answers supported and installed, tracks, and finds one floor surface
// ahead) and has the camera permission. Once Ada and Ben hear each other,
// Ben opens his menu by its ball, OPTIONS and its "Switch Reality" entry,
// and selects the reality menu's "Augmented Reality" choice, each by its
// label; the AR start-up shrinks the experience away, Ben taps the surface,
// the experience is placed on it, and he selects the finish bubble by its
// label and presses the controls dialog's OK where it shows. The experience is the shipped start experience, the
// Library, with its AR sub-scene (LibraryScene). Its root keeps its world
// pose in both runtimes (in AR the body moves, not the scene), and they go on
// hearing each other.

#include <optional>
#include <string>

#include "DemoInput.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoAR {
public:
    DemoAR(Milestones& milestones, ZorvikTest::BackendStandIn& backend);

    // Before Ben begins: his device's AR runtime and camera permission.
    static void PrepareDevice(DemoUser& ben);
    // What Ben's start places besides the rest, as the boot places it on an
    // AR phone: the AR platform object and the reality switch's menu.
    static void Build();
    static void AddMilestones(Milestones& milestones);
    // The experience both start in, and its scene for the demo's resources:
    // the shipped scenes/Library.json without its boot object (the demo's
    // start takes the boot's place).
    static constexpr const char* kExperience = "Library";
    static std::string LibraryScene();
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);
    // The experience root's world pose in each runtime, then and now.
    void Report(DemoUser& ada, DemoUser& ben);

private:
    enum class Stage { Waiting, Menu, Options, MenuOpening, Switching, Surface, Tapping, Placing, Finishing, Controls, Recorded, Done };
    struct Pose {
        Engine::Vector3 position;
        Engine::Quaternion rotation;
    };
    static std::optional<Pose> ExperienceRoot(DemoUser& user);

    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    Stage m_stage = Stage::Waiting;
    int m_frames = 0;
    bool m_finishedSeen = false;
    UserInput::MenuBall m_ball;
    std::optional<Pose> m_adaBefore, m_benBefore;
};

}  // namespace ZorvikDemo
