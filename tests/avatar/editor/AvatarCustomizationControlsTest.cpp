// The editor's camera controls on their own in stereo, with the shutter of
// the screen fade moving as each frame moves it: level jumps behind the
// shutter, one after the other.

#include "avatar/editor/AvatarCustomizationControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "xr/fade/ScreenFade.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace {

using Zorvik::AvatarCustomizationControls;
using Zorvik::ScreenFade;

// Three levels A, B, C, each with its own camera target.
nlohmann::json ControlsWithLevels() {
    // The levels and the children are built from the same names, and each level's target refers to
    // its child by path, such as "/Controls/B". Renaming the root or a child without the path
    // breaks the link. The array order gives the level indices: A is 0, B is 1 and C is 2.
    nlohmann::json levels = nlohmann::json::array();
    nlohmann::json children = nlohmann::json::array();
    for (const char* name : {"A", "B", "C"}) {
        levels.push_back({{"m_zoom_name", name}, {"m_cam_target", {{"ref", std::string("/Controls/") + name}}}});
        children.push_back({{"name", name}});
    }
    return {{"name", "Controls"},
            {"components",
             {{{"type", "Zorvik.AvatarCustomizationControls"},
               {"fields", {{"m_zoom_levels", levels}, {"m_default_zoom_level", "A"}}}}}},
            {"children", children}};
}

// One sample per stepped frame, the shutter and the level read together, so a level change can be
// matched with the shutter state of the very frame it appeared on.
struct Frame {
    ScreenFade::ShutterState shutter;
    std::string level;
};

TEST(AvatarCustomizationControls, TwoJumpsAskedInOneFrameEachSetTheirLevelBehindAClosedShutterInTurn) {
    ZorvikTest::RuntimeHarness h;
    AvatarCustomizationControls* c = nullptr;
    ScreenFade* fade = nullptr;
    // The view is scripted before the objects are built, so that they start in stereo; in the
    // magic window the jumps would not be the shutter-covered ones under test.
    ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    ZorvikTest::SetStereo(true);
    h.Build([&] {
        fade = Engine::GameObject::Create("Fade")->AddComponent<ScreenFade>();
        c = Engine::Instantiate(Engine::Template::FromJson(ControlsWithLevels()))
                ->GetComponent<AvatarCustomizationControls>();
    });
    ASSERT_TRUE(c && fade);
    ASSERT_FALSE(Zorvik::ZorvikDynamicReality::isMagicWindow()) << "the test needs the stereo view";
    h.StepFrames(3);
    c->forceZoomLevel("A");
    ASSERT_FALSE(c->Transitioning()) << "the spawn hold ends with the shutter open";

    // The first request goes by name and the second by index, where 2 is level C. Both are made
    // before a frame runs, so the second arrives while the first is still waiting.
    c->setZoomLevel("B");
    c->setZoomLevel(2);
    EXPECT_EQ(c->m_current_zoom_name, "A") << "a jump sets its level only behind the closed shutter";
    EXPECT_TRUE(c->Transitioning());
    std::vector<Frame> frames;
    // The level is part of the condition so that sampling goes on if the controls report no
    // transition between the two jumps. The 600 frames are a bound that turns a jump that hangs
    // into a failure below.
    for (int i = 0; i < 600 && (c->Transitioning() || c->m_current_zoom_name != "C"); ++i) {
        h.StepFrames(1);
        frames.push_back({fade->shutterState(), c->m_current_zoom_name});
    }
    ASSERT_FALSE(c->Transitioning()) << "the jumps never ended";
    EXPECT_EQ(c->m_current_zoom_name, "C");

    // The level changes only on frames the shutter is closed, first to B,
    // then to C, each behind a close of its own.
    std::vector<std::string> order;
    int closes = 0;
    // Starting from Opened makes the first closed sample count as a close.
    ScreenFade::ShutterState last = ScreenFade::ShutterState::Opened;
    std::string was = "A";
    for (const Frame& f : frames) {
        if (f.level != was) {
            EXPECT_EQ(f.shutter, ScreenFade::ShutterState::Closed) << "level " << f.level << " set with the shutter open";
            order.push_back(f.level);
            was = f.level;
        }
        // Counts entries into the closed state, not closed frames, so a shutter held shut for ten
        // frames is one close. Two closes thus show that the shutter left the closed state between
        // B and C.
        if (f.shutter == ScreenFade::ShutterState::Closed && last != ScreenFade::ShutterState::Closed) ++closes;
        last = f.shutter;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(closes, 2);
}

TEST(AvatarCustomizationControls, TheLockKeepsTheShutterClosedAndTheCurrentLevelAndUnknownNamesMoveNothing) {
    ZorvikTest::RuntimeHarness h;
    AvatarCustomizationControls* c = nullptr;
    ScreenFade* fade = nullptr;
    ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    ZorvikTest::SetStereo(true);
    h.Build([&] {
        fade = Engine::GameObject::Create("Fade")->AddComponent<ScreenFade>();
        c = Engine::Instantiate(Engine::Template::FromJson(ControlsWithLevels()))
                ->GetComponent<AvatarCustomizationControls>();
    });
    ASSERT_TRUE(c && fade);
    h.StepFrames(3);
    c->forceZoomLevel("A");
    // Neither the level already shown nor a name outside the list may start a transition.
    for (const std::string& name : {std::string("A"), std::string("Nowhere")}) {
        c->setZoomLevel(name);
        EXPECT_FALSE(c->Transitioning()) << name;
    }
    // With three levels the valid indices are 0 to 2, so -1 and 3 test just outside both ends.
    c->setZoomLevel(-1);
    c->setZoomLevel(3);
    EXPECT_FALSE(c->Transitioning());

    // The lock is set before the jump. The level still changes behind the shutter, but the
    // transition can't finish until the lock is released, so 120 frames later it is still running.
    c->LockClosedState = true;
    c->setZoomLevel("B");
    h.StepFrames(120);
    EXPECT_EQ(c->m_current_zoom_name, "B");
    EXPECT_TRUE(fade->ShutterIsClosed()) << "held closed while the lock is set";
    EXPECT_TRUE(c->Transitioning());
    // Releasing the lock is enough to let the held transition open the shutter and end; no new
    // zoom request is made.
    c->LockClosedState = false;
    h.StepFrames(120);
    EXPECT_TRUE(fade->ShutterIsOpen());
    EXPECT_FALSE(c->Transitioning());
}

}  // namespace
