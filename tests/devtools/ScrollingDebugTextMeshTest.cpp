#include "devtools/ScrollingDebugTextMesh.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/RuntimeHarness.h"

namespace {

// A text block 2 units tall hanging below its anchor at (0, 5, 0), and the
// main camera 5 units in front of it at `eyeHeight`, looking straight at it.
struct Reader {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* text = nullptr;
    Engine::GameObject* eye = nullptr;

    explicit Reader(float eyeHeight) {
        text = Engine::GameObject::Create("DebugText");
        text->transform()->SetPosition({0, 5, 0});
        auto mesh = std::make_shared<Engine::Mesh>("Lines", Engine::Bounds({0, -1, 0}, {2, 2, 0}));
        text->AddComponent<Engine::MeshFilter>()->sharedMesh = mesh;
        text->AddComponent<Engine::MeshRenderer>();
        text->AddComponent<Zorvik::ScrollingDebugTextMesh>();
        eye = Engine::GameObject::Create("Eye");
        eye->SetTag("MainCamera");
        eye->AddComponent<Engine::Camera>();
        eye->transform()->SetPosition({0, eyeHeight, -5});
        h.StepFrames(1);
    }
    float y() const { return text->transform()->position().y; }
};

TEST(ScrollingDebugTextMesh, LookingBelowTheStartRaisesTheTextUntilItsBottomReachesTheStart) {
    Reader r(4);  // one unit below the start
    r.h.StepSeconds(1);
    EXPECT_NEAR(r.y(), 6, 0.05);  // one unit per second
    r.h.StepSeconds(3);
    EXPECT_NEAR(r.y(), 7, 0.05);  // bottom (y - 2) at the start height: stops
}

TEST(ScrollingDebugTextMesh, TheDeadBandAndTheGazeRadiusHoldItStill) {
    for (float eyeHeight : {4.6f, 5.4f, 2.5f}) {  // within 0.5; more than 2 away (looking 2.5 below)
        Reader r(eyeHeight);
        r.h.StepSeconds(1);
        EXPECT_FLOAT_EQ(r.y(), 5) << eyeHeight;
    }
}

TEST(ScrollingDebugTextMesh, LookingAboveLowersItOnlyWhileItsTopIsAboveTheStart) {
    Reader r(6);
    r.h.StepSeconds(1);
    // The block's top is at its anchor: already at the start height, so it stays.
    EXPECT_FLOAT_EQ(r.y(), 5);
}

}  // namespace
