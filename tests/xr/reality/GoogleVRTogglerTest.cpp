/*
 * Runs the toggler's enable and disable coroutines on a simulated engine, then checks the runtime
 * state, the head's placement and the avatar's visibility they leave behind. Each case builds a
 * fresh Toggler, whose constructor installs a fake registry before it creates the scene. The
 * coroutines run on a host behaviour and move on as the harness steps frames, so a test starts
 * one, steps, and watches a done flag. Two gates hold a coroutine back until a test opens them:
 * the registry's loading flag and the reality switch's sub-scene flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatar/live/LiveAvatarFixture.h"
#include "experiences/ExperienceWorld.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "xr/XRSystemControl.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/reality/GoogleVRToggler.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace {

using Zorvik::XRSystemControl;
using ViewMode = Zorvik::ViewModeChanged::ViewMode;

// A complete JSON value for the "xr" key, so Options() adds just one more brace, which closes the
// outer object.
constexpr const char* kViewer =
    R"({"loaders": [{"name": "Viewer", "display": "Viewer Display", "input": "Viewer Input", "devices": ["Head"],
        "originModes": ["Device", "Floor"], "origin": "Floor"}]})";

// Adds nothing to its base; it is there because a coroutine has to be started on some behaviour.
struct Host : Engine::Behaviour {};

// The experience registry as the toggler reads it: loading while told, one
// spectate point.
struct Registry : Zorvik::ExperienceCatalogue {
    // Read afresh at each IsLoading() call, so a test can hold a full set-up open with true and
    // let it go on with false in the middle of a run.
    bool loading = false;
    // A plain pointer to an object of the scene; null until the Toggler constructor has built that
    // scene.
    Engine::GameObject* point = nullptr;
    Engine::GameObject* Home() const override { return nullptr; }
    bool IsLoading() const override { return loading; }
    std::string CurrentExperienceID() const override { return "Lounge"; }
    std::optional<std::string> CurrentRootID() const override { return std::string("Lounge"); }
    // Only number 1 has a point: SpectatePoint(2) gives null even after the scene is built.
    Engine::GameObject* SpectatePoint(int n) const override { return n == 1 ? point : nullptr; }
    bool Load(const std::string&, std::function<void()>, bool, bool, std::function<void()>) override { return true; }
    bool ValidateAndLoad(const std::string&) override { return true; }
    std::vector<std::string> Available() const override { return {"Lounge"}; }
};

// A viewer runtime with a head (body, rig, mono camera) and the reality
// switch's object, and the toggler used through its interface.
struct Toggler {
    // Declared first, so it is destroyed last: the toggler, the registry pointer and the sessions
    // go while the runtime still exists.
    ZorvikTest::RuntimeHarness h;
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    Zorvik::GoogleVRToggler impl;
    Zorvik::IVRToggle& vr = impl;
    Engine::Behaviour* host = nullptr;
    Engine::Transform* body = nullptr;
    Zorvik::CameraRig* rig = nullptr;
    Zorvik::NetObjects* layer = nullptr;
    Zorvik::ZorvikDynamicReality* dr = nullptr;
    // Holds the sessions for the whole test, because joining is done with the raw pointer from
    // session.get().
    std::vector<std::shared_ptr<Zorvik::NetSession>> sessions;

    // The registry is installed before Build, so it is in place before the first component is
    // created.
    Toggler() : h(Options()) {
        Zorvik::ExperienceCatalogue::Install(registry);
        h.Build([&] {
            host = Engine::GameObject::Create("Host")->AddComponent<Host>();
            layer = Engine::GameObject::Create("NetObjects")->AddComponent<Zorvik::NetObjects>();
            // Body holds Head, and Head holds the camera and the rig. Moving the body therefore
            // carries the whole head along, while the rig keeps a local offset of its own that has
            // to be reset separately.
            auto* bodyObj = Engine::GameObject::Create("Body");
            body = bodyObj->transform();
            auto* head = Engine::GameObject::Create("Head", body);
            auto* camera = Engine::GameObject::Create("Mono", head->transform())->AddComponent<Engine::Camera>();
            rig = Engine::GameObject::Create("Rig", head->transform())->AddComponent<Zorvik::CameraRig>();
            rig->MonoCamera = camera;
            head->AddComponent<Zorvik::Head>()->CameraRig = rig;
            dr = ZorvikTest::EnsureRealitySwitch();
            // Its pose differs from the body's start at the origin in both position and rotation,
            // so a placement that was left out cannot pass for one that happened.
            auto* point = Engine::GameObject::Create("SpectatePoint");
            point->transform()->SetPositionAndRotation(Engine::Vector3(4, 0, -7), Engine::Quaternion::Euler(0, 90, 0));
            registry->point = point;
        });
        h.StepFrames(2);
    }
    // The body of a destructor runs before the members are destroyed, so the registry is taken out
    // while the harness is still up.
    ~Toggler() { Zorvik::ExperienceCatalogue::Install(nullptr); }
    // Static, because it is called to initialise h, before any member of the Toggler exists.
    static ZorvikTest::HarnessOptions Options() {
        ZorvikTest::HarnessOptions o;
        o.deviceDescription = std::string(R"({"device": {"uniqueIdentifier": "vr"}, "xr": )") + kViewer + "}";
        return o;
    }
    // Starts a task; `done` turns true at its end.
    void Run(Engine::Coroutine task, bool& done) {
        // The lambda captures nothing on purpose. A coroutine keeps its parameters in its own
        // frame, but captures would stay in the temporary closure, which is gone at the end of
        // this statement while the coroutine is still suspended. The flag is passed by reference,
        // so the caller's variable has to live until the task ends.
        host->StartCoroutine([](Engine::Coroutine t, bool& end) -> Engine::Coroutine {
            co_await std::move(t);
            end = true;
        }(std::move(task), done));
    }
    void RunToEnd(Engine::Coroutine task) {
        bool done = false;
        Run(std::move(task), done);
        ASSERT_TRUE(h.RunUntil([&] { return done; }));
    }
};

// Enabling is tried from three starting states (stereo, mono, stopped) with both targets. In each
// of the six rows stereoAfter is true exactly when the target is Stereo, so the starting state
// must not influence the result.
TEST(GoogleVRTogglerTest, EnableMakesTheDisplayFollowTheTargetAndDisableStops) {
    struct Case {
        const char* name;
        std::optional<ViewMode> before;  // the runtime's state first: none, not started
        ViewMode target;
        bool stereoAfter;
    };
    const Case cases[] = {
        {"stereo on a stereo runtime keeps the display on", ViewMode::Stereo, ViewMode::Stereo, true},
        {"mono on a stereo runtime turns the display off", ViewMode::Stereo, ViewMode::Mono, false},
        {"stereo on a mono runtime turns the display on", ViewMode::Mono, ViewMode::Stereo, true},
        {"mono on a mono runtime leaves it off", ViewMode::Mono, ViewMode::Mono, false},
        {"stereo from a stopped runtime", std::nullopt, ViewMode::Stereo, true},
        {"mono from a stopped runtime", std::nullopt, ViewMode::Mono, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each row, so that no row starts with the runtime state the one before
        // it left.
        Toggler t;
        EXPECT_TRUE(t.vr.supportsMagicWindow());
        if (c.before) {
            bool done = false;
            t.Run(XRSystemControl::Start(true, true), done);
            ASSERT_TRUE(t.h.RunUntil([&] { return done; }));
            // Start brings the display up, so a single toggle gives the mono state. The assertion
            // after it checks this starting point, since a wrong one would make the row prove
            // nothing.
            if (*c.before == ViewMode::Mono) XRSystemControl::ToggleDisplaySubsystem();
            ASSERT_EQ(XRSystemControl::IsStereo(), *c.before == ViewMode::Stereo);
        }
        t.RunToEnd(t.vr.enableVR(true, c.target));
        EXPECT_TRUE(XRSystemControl::Started()) << "the runtime stays up";
        EXPECT_EQ(XRSystemControl::IsStereo(), c.stereoAfter);
        EXPECT_TRUE(t.vr.isVREnabled());
        EXPECT_TRUE(t.vr.isVRSetupComplete());

        // Disabling goes further than a mono target: mono leaves the runtime started with its
        // display off, while this stops it and clears both the enabled and the set-up flag.
        t.RunToEnd(t.vr.disableVR());
        EXPECT_FALSE(XRSystemControl::Started());
        EXPECT_FALSE(t.vr.isVREnabled());
        EXPECT_FALSE(t.vr.isVRSetupComplete());
    }
}

TEST(GoogleVRTogglerTest, ASpectatorReachesTheSpectatePointOnlyAfterTheSubScenesLoaded) {
    Toggler t;
    auto session = ZorvikTest::RemoteSession("Lounge", false);
    t.sessions.push_back(session);
    ASSERT_TRUE(t.layer->JoinSession(session.get(), Zorvik::NetObjects::JoinMode::Spectator));
    // Closes the gate before enabling starts. The coroutine then has to stay ahead of both the
    // placement and the runtime start, which the checks after 20 frames show.
    t.dr->SetSubScenesLoaded(false);
    // Gives the rig an offset and a turn first, so that the zero position and identity rotation at
    // the end show a reset and not an untouched rig.
    t.rig->transform()->SetLocalPosition(Engine::Vector3(0, 1, 0.5f));
    t.rig->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 30, 0));

    bool done = false;
    t.Run(t.vr.enableVR(true, ViewMode::Stereo), done);
    t.h.StepFrames(20);
    EXPECT_FALSE(done);
    EXPECT_EQ(t.body->position(), Engine::Vector3(0, 0, 0)) << "not before the sub-scenes are in";
    EXPECT_FALSE(XRSystemControl::Started()) << "the runtime waits for the placement";

    t.dr->SetSubScenesLoaded(true);
    ASSERT_TRUE(t.h.RunUntil([&] { return done; }));
    // The body's pose is compared within a tolerance, 1e-4 in distance and 0.01 in angle, while
    // the rig has to match its reset values by equality.
    EXPECT_LT((t.body->position() - Engine::Vector3(4, 0, -7)).magnitude(), 1e-4f);
    EXPECT_LT(Engine::Quaternion::Angle(t.body->rotation(), Engine::Quaternion::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(t.rig->transform()->localPosition(), Engine::Vector3(0, 0, 0));
    EXPECT_EQ(t.rig->transform()->localRotation(), Engine::Quaternion::identity);
}

TEST(GoogleVRTogglerTest, SkipSetupCompletesAtOnceAndKeepsTheAvatarInvisible) {
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip_setup" : "full set-up");
        Toggler t;
        LiveAvatarTest::Avatar a;
        t.h.Build([&] {
            a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
            Zorvik::NetBehaviourAvatar::SetLocalInstance(a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
            a.root->_internal_init();
        });
        t.h.StepFrames(2);
        ASSERT_EQ(Zorvik::ZorvikAvatar::LocalInstance(), a.root);
        // Forced before enabling, so the last check can tell whether the set-up lifted it.
        a.fx->SetForceInvisibleOn();
        t.registry->loading = true;

        bool done = false;
        // With loading held at true the two runs part. After 30 frames both report VR as enabled,
        // but only the skipping run reports its set-up as complete.
        t.Run(t.vr.enableVR(skip, ViewMode::Stereo), done);
        t.h.StepFrames(30);
        EXPECT_EQ(t.vr.isVRSetupComplete(), skip) << "a full set-up waits for the experience load";
        EXPECT_TRUE(t.vr.isVREnabled());
        EXPECT_TRUE(a.fx->IsForcedInvisible());

        t.registry->loading = false;
        ASSERT_TRUE(t.h.RunUntil([&] { return done; }));
        EXPECT_TRUE(t.vr.isVRSetupComplete());
        // Expects the value of skip itself: with true the avatar is still forced invisible, with
        // false the finished set-up has made it visible again.
        EXPECT_EQ(a.fx->IsForcedInvisible(), skip) << "only the full set-up ends the forced invisibility";
    }
}

}  // namespace
