/*
 * Checks the rectangle arithmetic against numbers worked out by hand: anchors, pivot, size delta
 * and anchored position go in; local position, local rectangle, offsets and world corners come
 * out. The tests hang children under a 400 x 300 panel, then change the panel, the child or the
 * plain Transform and read the results back. A RuntimeHarness is created before any object in each
 * test.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/UiComponents.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;

// An absolute tolerance. It leaves room for float rounding at the sizes used here: near 600,
// neighbouring floats lie about 6e-5 apart.
constexpr float kTol = 1e-3f;

void ExpectVec(const Vector2& got, const Vector2& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
}

void ExpectVec(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
    EXPECT_NEAR(got.z, want.z, kTol) << what;
}

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, kTol);
    EXPECT_NEAR(got.y, want.y, kTol);
    EXPECT_NEAR(got.width, want.width, kTol);
    EXPECT_NEAR(got.height, want.height, kTol);
}

RectTransform* MakeRect(const char* name, RectTransform* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    // The parent is linked through the plain Transform before the RectTransform is added, so the
    // component starts out with its parent in place. Without a parent the object stays a root.
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<RectTransform>();
}

// A 400 x 300 panel centred on its origin: its rectangle is (-200, -150, 400, 300).
RectTransform* MakePanel() {
    RectTransform* panel = MakeRect("Panel");
    panel->SetSizeDelta({400.0f, 300.0f});
    return panel;
}

// One row: the first five vectors are set on a child of the panel, and the rest is what must come
// out.
struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // Worked out by hand from the panel above.
    Vector3 localPosition;
    // In the child's own space, measured from its pivot. The size is the anchor span of the parent
    // plus sizeDelta, and the origin is minus pivot times size.
    Rect rect;
    // Distances of the lower-left and upper-right corners from their anchors: offsetMin is
    // anchoredPosition minus pivot times sizeDelta, and offsetMax is offsetMin plus sizeDelta.
    Vector2 offsetMin, offsetMax;
};

// The last row, traced in x: the anchors span half of 400, so the width is 200 + 10 = 210. Pivot 1
// picks the right anchor at -200 + 0.75 * 400 = 100, and the anchored -3 gives 97. The rectangle
// then starts at -210, and offsetMin is -3 - 10 = -13.
const LayoutCase kCases[] = {
    {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20},
     {10, 20, 0}, {-50, -25, 100, 50}, {-40, -5}, {60, 45}},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0},
     {0, 0, 0}, {-190, -145, 380, 290}, {10, 5}, {-10, -5}},
    {"bottom-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {50, 40}, {5, 6},
     {-195, -144, 0}, {0, 0, 50, 40}, {5, 6}, {55, 46}},
    {"top bar hanging from the top edge", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, -10},
     {0, 140, 0}, {-200, -30, 400, 30}, {0, -40}, {0, -10}},
    {"middle half wide, pivot bottom-right", {0.25f, 0.5f}, {0.75f, 0.5f}, {1, 0}, {10, 20}, {-3, 4},
     {97, 4, 0}, {-210, 0, 210, 20}, {-13, 4}, {-3, 24}},
};

TEST(RectTransform, AnchorsPivotAndSizeGiveTheRectanglePositionAndOffsets) {
    ZorvikTest::RuntimeHarness h;
    RectTransform* panel = MakePanel();
    ExpectRect(panel->rect(), {-200, -150, 400, 300});
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = MakeRect(c.what, panel);
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        ExpectVec(rt->transform()->localPosition(), c.localPosition, "local position");
        ExpectRect(rt->rect(), c.rect);
        ExpectVec(rt->offsetMin(), c.offsetMin, "offsetMin");
        ExpectVec(rt->offsetMax(), c.offsetMax, "offsetMax");
        ExpectVec(rt->anchoredPosition(), c.anchoredPosition, "anchored position read back");

        // The offsets alone place the same rectangle.
        RectTransform* again = MakeRect("again", panel);
        again->SetAnchorMin(c.anchorMin);
        again->SetAnchorMax(c.anchorMax);
        again->SetPivot(c.pivot);
        again->SetOffsetMin(c.offsetMin);
        again->SetOffsetMax(c.offsetMax);
        // The way back: sizeDelta is offsetMax minus offsetMin, and the position is offsetMin plus
        // pivot times sizeDelta. In the first row 60 + 40 = 100 and -40 + 50 = 10.
        ExpectVec(again->sizeDelta(), c.sizeDelta, "sizeDelta from offsets");
        ExpectVec(again->anchoredPosition(), c.anchoredPosition, "position from offsets");
    }
}

TEST(RectTransform, AParentChangeKeepsTheChildrensAnchoredPositionsAndStretchesThem) {
    ZorvikTest::RuntimeHarness h;
    RectTransform* panel = MakePanel();
    RectTransform* stretched = MakeRect("Stretched", panel);
    stretched->SetAnchorMin({0, 0});
    stretched->SetAnchorMax({1, 1});
    stretched->SetSizeDelta({-20, -10});
    RectTransform* corner = MakeRect("Corner", panel);
    corner->SetAnchorMin({0, 0});
    corner->SetAnchorMax({0, 0});
    corner->SetPivot({0, 0});
    corner->SetSizeDelta({50, 40});
    corner->SetAnchoredPosition({5, 6});
    // A grandchild on the stretched child's right edge follows it.
    RectTransform* edge = MakeRect("Edge", stretched);
    edge->SetAnchorMin({1, 0.5f});
    edge->SetAnchorMax({1, 0.5f});
    edge->SetSizeDelta({4, 4});

    // The panel grows about its centre, so its left edge goes from -200 to -300. The corner child
    // lands on -300 + 5 = -295, and the stretched one becomes 600 - 20 = 580 wide.
    panel->SetSizeDelta({600, 300});
    ExpectRect(stretched->rect(), {-290, -145, 580, 290});
    ExpectVec(corner->transform()->localPosition(), {-295, -144, 0}, "corner follows the lower-left");
    ExpectVec(edge->transform()->localPosition(), {290, 0, 0}, "grandchild on the new right edge");
    ExpectVec(corner->anchoredPosition(), {5, 6}, "anchored position kept");

    panel->SetPivot({0, 0});  // the panel now spans (0, 0) .. (600, 300) about its origin
    // The panel's lower-left moved from (-300, -150) to (0, 0) in its own space, so the children's
    // local positions shift by (300, 150) while their anchored positions stay.
    ExpectVec(corner->transform()->localPosition(), {5, 6, 0}, "after the parent's pivot moved");
    ExpectVec(stretched->transform()->localPosition(), {300, 150, 0}, "stretched stays centred");
}

TEST(RectTransform, SizeAndEdgeHelpersAndMovesOfTheTransformItself) {
    ZorvikTest::RuntimeHarness h;
    RectTransform* panel = MakePanel();
    RectTransform* rt = MakeRect("Child", panel);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    // The anchors already span the parent's 400, so a width of 100 needs a size delta of 100 -
    // 400.
    EXPECT_NEAR(rt->sizeDelta().x, -300, kTol);
    EXPECT_NEAR(rt->rect().width, 100, kTol);

    // Each call moves the anchors of its own axis onto the named edge and leaves the other axis
    // alone, so the two calls together place the child.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 10, 80);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 20);
    // Its edges in the panel's space: 10 in from the left, 5 down from the top.
    const Vector3 p = rt->transform()->localPosition();
    EXPECT_NEAR(p.x + rt->rect().xMin(), -190, kTol);
    EXPECT_NEAR(p.x + rt->rect().xMax(), -110, kTol);
    EXPECT_NEAR(p.y + rt->rect().yMax(), 145, kTol);
    EXPECT_NEAR(p.y + rt->rect().yMin(), 125, kTol);
    // Measured to the centred pivot: 10 + 80 / 2 = 50 to the right and 5 + 20 / 2 = 15 down.
    ExpectVec(rt->anchoredPosition(), {50, -15}, "anchored to the top-left edges");

    // Someone moves the Transform: that is the new anchored position, depth included.
    rt->transform()->SetLocalPosition({-100, -100, 7});
    // The resize must take in the moved Transform first. Working from the earlier anchored
    // position would put the child back at (-150, 135).
    rt->SetSizeDelta({30, 30});
    ExpectVec(rt->transform()->localPosition(), {-100, -100, 7}, "a resize keeps it where it was moved");
    // The top-left anchor lies at (-200, 150) in the panel, hence -100 + 200 = 100 and -100 - 150
    // = -250.
    ExpectVec(rt->anchoredPosition3D(), {100, -250, 7}, "taken from the Transform");
    // The same through a parent's change.
    rt->transform()->SetLocalPosition({-120, -100, 7});
    panel->SetSizeDelta({500, 300});  // the top-left anchor moves 50 to the left
    // The child was 80 to the right of its anchor at -200. With the anchor at -250 it keeps those
    // 80 and lands on -170.
    ExpectVec(rt->transform()->localPosition(), {-170, -100, 7}, "moved with its anchor");
}

TEST(RectTransform, WorldCornersGoThroughTheParentsPositionRotationAndScale) {
    ZorvikTest::RuntimeHarness h;
    RectTransform* panel = MakePanel();
    panel->transform()->SetPosition({1, 2, 3});
    panel->transform()->SetRotation(Engine::Quaternion::Euler(0, 0, 90));
    panel->transform()->SetLocalScale({2, 2, 2});
    RectTransform* corner = MakeRect("Corner", panel);
    corner->SetAnchorMin({0, 0});
    corner->SetAnchorMax({0, 0});
    corner->SetPivot({0, 0});
    corner->SetSizeDelta({50, 40});
    corner->SetAnchoredPosition({5, 6});

    const std::array<Vector3, 4> local = corner->GetLocalCorners();
    // The pivot is the lower-left corner, so local corners run from zero to the size, whatever the
    // panel's own transform.
    ExpectVec(local[0], {0, 0, 0}, "local bottom-left");
    ExpectVec(local[2], {50, 40, 0}, "local top-right");
    // Panel space (-195, -144) .. (-145, -104); doubled, turned a quarter
    // anticlockwise about z ((x, y) -> (-y, x)), then moved by (1, 2, 3).
    const std::array<Vector3, 4> world = corner->GetWorldCorners();
    // Traced: (-195, -144) doubled is (-390, -288), turned it is (288, -390), and moved it is
    // (289, -388).
    ExpectVec(world[0], {289, -388, 3}, "bottom-left");
    ExpectVec(world[1], {209, -388, 3}, "top-left");
    ExpectVec(world[2], {209, -288, 3}, "top-right");
    ExpectVec(world[3], {289, -288, 3}, "bottom-right");
}

}  // namespace
