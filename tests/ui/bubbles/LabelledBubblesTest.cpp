// The bubbles a user finds by their label: each visible bubble with a label
// once, in draw order, whatever number of graphics or read-backs draw it; and
// where a headset's eye selects one: wholly in its view, at a pointer's aim.

#include <gtest/gtest.h>

#include <cmath>

#include "BubbleFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"

namespace {

using BubbleTest::Menu;
using Zorvik::BubbleNode2;
using Zorvik::LabelledBubbles;

TEST(LabelledBubbles, EachVisibleLabelledBubbleOnceInDrawOrder) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    auto make = [&](const char* name, const char* label) {
        BubbleNode2* b = menu.Bubble(name);
        b->InitIsolated(Zorvik::BubbleType::Select, {});
        if (*label) b->SetLabelText(label);
        return b;
    };
    BubbleNode2* alpha = make("A", "Alpha");
    alpha->SetLabelAlwaysVisible(true);
    // Its label shows only once the bubble has focus: the user looks to read it.
    BubbleNode2* beta = make("B", "Beta");
    beta->SetLabelAlwaysVisible(false);
    make("C", "");
    BubbleNode2* faded = make("D", "Delta");
    BubbleNode2* going = make("E", "Echo");
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    faded->SetAlpha(0);
    going->graphState = BubbleNode2::GraphState::Destroy;
    // Drawn first: first listed.
    beta->transform()->SetSiblingIndex(0);

    const LabelledBubbles::List shown = LabelledBubbles::Of({menu.Shown()});
    const LabelledBubbles::List expected{{"Beta", beta}, {"Alpha", alpha}};
    EXPECT_EQ(shown, expected) << menu.Shown().Dump();
    // A bubble in two read-backs is listed at its first.
    EXPECT_EQ(LabelledBubbles::Of({menu.Shown(), menu.Shown()}), expected);
    EXPECT_TRUE(LabelledBubbles::Of({}).empty());
}

// A headset's eye selects a bubble whose round it sees wholly, no smaller
// than the pointer's aim: a bubble subtending half that angle, one crossing
// the view's edge or one behind the eye is seen (or not), not selected; the
// eye's own viewport bounds its view.
TEST(LabelledBubbles, PointableWhollyInTheEyesViewAtAPointersAim) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    // A pane's scale: 5 mm a canvas unit, at the world's origin.
    menu.object->transform()->SetLocalScale(Engine::Vector3(0.005f, 0.005f, 0.005f));
    BubbleNode2* bubble = menu.Bubble("A");
    bubble->InitIsolated(Zorvik::BubbleType::Select, {});
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    // The round's width in metres, as the world draws it.
    float width_m = 0;
    const Engine::UiReadBack drawn = menu.Shown();
    for (const auto& item : drawn.items())
        if (item.graphic && item.graphic->gameObject() == bubble->bubble->gameObject())
            width_m = (item.worldCorners[2] - item.worldCorners[1]).magnitude();
    ASSERT_GT(width_m, 0.0f) << drawn.Dump();

    Engine::GameObject* eyeObject = Engine::GameObject::Create("Eye");
    auto* eye = eyeObject->AddComponent<Engine::Camera>();
    constexpr float kDeg = 3.14159265f / 180.0f;
    // At this distance the round subtends `angle_deg`.
    const auto at = [&](float angle_deg) { return width_m / (2 * std::tan(0.5f * angle_deg * kDeg)); };
    const float aim = LabelledBubbles::kPointable_deg;
    struct Case {
        const char* what;
        float distance_m;
        float turn_halfViews;  // the eye turned about its up axis, in halves of its view's width
        Engine::Rect viewport;
        bool pointable;
    };
    const Engine::Rect whole(0, 0, 1, 1);
    const Engine::Rect leftHalf(0, 0, 0.5f, 1);
    const Case cases[] = {
        {"ahead, twice the aim", at(2 * aim), 0, whole, true},
        {"ahead, half the aim", at(0.5f * aim), 0, whole, false},
        {"beside the centre, wholly in view", at(2 * aim), 0.5f, whole, true},
        {"crossing the view's edge", at(2 * aim), 1, whole, false},
        {"behind the eye", -at(2 * aim), 0, whole, false},
        // The eye draws the screen's left half: its view ends at the
        // screen's middle, not at the screen's edge.
        {"ahead of an eye drawing the left half", at(2 * aim), 0, leftHalf, true},
        {"crossing the middle of the screen, the left half's edge", at(2 * aim), -1, leftHalf, false},
    };
    for (const Case& c : cases) {
        eye->rect = c.viewport;
        // The horizontal half-angle of the eye's view.
        const float halfWide_deg = std::atan(std::tan(0.5f * eye->fieldOfView * kDeg) * eye->aspect()) / kDeg;
        eyeObject->transform()->SetPositionAndRotation(Engine::Vector3(0, 0, -c.distance_m),
                                                       Engine::Quaternion::Euler(0, c.turn_halfViews * halfWide_deg, 0));
        EXPECT_EQ(LabelledBubbles::Pointable(Engine::UiReadBack::OfCamera(eye), bubble, *eye), c.pointable)
            << c.what << "\n" << Engine::UiReadBack::OfCamera(eye).Dump();
    }
    // The aim in the eye's pixels grows as its view narrows.
    eye->rect = whole;
    const float wide_px = LabelledBubbles::PointableSize_px(*eye);
    eye->fieldOfView *= 0.5f;
    EXPECT_GT(LabelledBubbles::PointableSize_px(*eye), 2 * wide_px);
}

}  // namespace
