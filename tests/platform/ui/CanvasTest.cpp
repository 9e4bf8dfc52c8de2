/*
 * Pins how a canvas gets its rectangle, its draw order and its event camera, and how canvas groups
 * above an object combine. Screen canvases take their size from the screen and their scale factor,
 * world canvases keep their own, and nested canvases ask their root unless they override its
 * order. Layout runs either through an explicit UpdateScreenRect() or ForceUpdateCanvases() call
 * or within a stepped frame. The template test builds the same components from JSON and expects
 * the same results on the instance.
 */
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Camera;
using Engine::Canvas;
using Engine::CanvasGroup;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::RenderMode;
using Engine::Vector3;

// Tolerance for positions and sizes, in canvas units or pixels; the expected values reach 2400,
// where float rounding is already visible in the fourth decimal.
constexpr float kTol = 1e-3f;

// Makes an object under a parent. Passing false keeps the child's local values instead of its
// world place, so it takes on the parent's position, turn and scale.
GameObject* Child(const char* name, GameObject* parent) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

TEST(Canvas, AScreenCanvasSpansTheScreenInUnitsOfItsScaleFactor) {
    ZorvikTest::RuntimeHarness h;
    const float w = static_cast<float>(Engine::Screen::width());
    const float hgt = static_cast<float>(Engine::Screen::height());
    ASSERT_EQ(w, 2400.0f);  // the test device
    ASSERT_EQ(hgt, 1080.0f);
    GameObject* root = GameObject::Create("Overlay");
    auto* rt = root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    // Setting the field alone is not relied on here: the explicit update applies it. Two pixels to
    // a unit turn 2400 x 1080 into 1200 x 540.
    canvas->scaleFactor = 2.0f;
    canvas->UpdateScreenRect();
    EXPECT_NEAR(rt->rect().width, 1200, kTol);
    EXPECT_NEAR(rt->rect().height, 540, kTol);

    // A full-stretch child's world corners are the screen's pixel corners.
    auto* fill = Child("Fill", root)->AddComponent<RectTransform>();
    // Anchors at opposite corners with no size delta make the child exactly as large as its
    // parent, so its corners show where the canvas itself lies. Corner 0 is the lower left and
    // corner 2 the upper right.
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    fill->SetSizeDelta({0, 0});
    const std::array<Vector3, 4> c = fill->GetWorldCorners();
    EXPECT_NEAR(c[0].x, 0, kTol);
    EXPECT_NEAR(c[0].y, 0, kTol);
    EXPECT_NEAR(c[2].x, 2400, kTol);
    EXPECT_NEAR(c[2].y, 1080, kTol);
    EXPECT_EQ(canvas->eventCamera(), nullptr) << "screen points are canvas points";

    // A world canvas keeps its own rectangle.
    canvas->renderMode = RenderMode::WorldSpace;
    // The forced update must leave this size alone; for a screen canvas it would put the screen's
    // size back.
    rt->SetSizeDelta({10, 10});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->rect().width, 10, kTol);
}

// The screen's size is the same frame after frame, yet each frame's layout
// still puts a child brought in from elsewhere at its anchors.
TEST(Canvas, AScreenCanvasOfAnUnchangedSizeStillPutsABroughtInChildAtItsAnchors) {
    ZorvikTest::RuntimeHarness h;
    GameObject* root = GameObject::Create("Overlay");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    // These frames settle the canvas at its final size, so the later frame finds no size change
    // that could set off a layout by itself.
    h.StepFrames(2);
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    auto* badge = Child("Badge", elsewhere)->AddComponent<RectTransform>();
    badge->SetAnchorMin({0, 0});
    badge->SetAnchorMax({0, 0});
    badge->SetAnchoredPosition({10, 20});
    EXPECT_NEAR(badge->transform()->localPosition().x, 10, kTol) << "no rectangle above it: anchored at 0";
    // With false the local position carries over from the parent without a rectangle, where the
    // anchor lay at 0. Under this canvas the same anchored position means another local one, so
    // the next layout has to move the badge.
    badge->transform()->SetParent(root->transform(), false);
    h.StepFrames(1);
    // The canvas spans 2400 x 1080 about its centre: its lower left corner is (-1200, -540).
    EXPECT_NEAR(badge->transform()->localPosition().x, -1190, kTol);
    EXPECT_NEAR(badge->transform()->localPosition().y, -520, kTol);
    // Layout changes only the local position derived from the anchors; the anchored position that
    // was set stays as it was.
    EXPECT_NEAR(badge->anchoredPosition().x, 10, kTol);
    EXPECT_NEAR(badge->anchoredPosition().y, 20, kTol);
}

// A root canvas under a plain object (a panel's placed root) that turns to
// the screen: the object's place, turn and scale do not move it.
TEST(Canvas, AScreenCanvasUnderAPlacedTurnedAndScaledObjectStillSpansTheScreen) {
    ZorvikTest::RuntimeHarness h;
    GameObject* holder = GameObject::Create("Panel");
    // Each of these would spoil the pixel corners if it reached the canvas: the offset moves it,
    // the half turn mirrors x, and the scale shrinks it to a two-hundredth.
    holder->transform()->SetPosition(Vector3(0, 0, -3));
    holder->transform()->SetRotation(Engine::Quaternion::Euler(0, 180, 0));
    holder->transform()->SetLocalScale(Vector3(0.005f, 0.005f, 0.005f));
    GameObject* screen = Child("Canvas", holder);
    auto* rt = screen->AddComponent<RectTransform>();
    auto* canvas = screen->AddComponent<Canvas>();
    canvas->scaleFactor = 2.0f;
    // The holder has no canvas, so this one is still a root although it has a parent object.
    ASSERT_TRUE(canvas->isRootCanvas());
    auto* fill = Child("Fill", screen)->AddComponent<RectTransform>();
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    fill->SetSizeDelta({0, 0});
    // A button 180 canvas points below the centre.
    auto* button = Child("Button", screen)->AddComponent<RectTransform>();
    button->SetSizeDelta({100, 100});
    button->SetAnchoredPosition(Engine::Vector2(0, -180));
    // Called after the children are in place, so that their corners are read against the updated
    // canvas.
    canvas->UpdateScreenRect();
    EXPECT_NEAR(rt->rect().width, 1200, kTol);
    EXPECT_NEAR(rt->rect().height, 540, kTol);
    const std::array<Vector3, 4> c = fill->GetWorldCorners();
    EXPECT_NEAR(c[0].x, 0, kTol);
    EXPECT_NEAR(c[0].y, 0, kTol);
    EXPECT_NEAR(c[2].x, 2400, kTol);
    EXPECT_NEAR(c[2].y, 1080, kTol);
    // The button's centre is 180 * 2 = 360 pixels below the screen's centre, at (1200, 180). Its
    // half size of 50 points is 100 pixels, so its corners are (1100, 80) and (1300, 280).
    const std::array<Vector3, 4> b = button->GetWorldCorners();
    EXPECT_NEAR(b[0].x, 1200 - 100, kTol) << "two pixels a point, from the screen's centre";
    EXPECT_NEAR(b[0].y, 540 - 360 - 100, kTol);
    EXPECT_NEAR(b[2].x, 1200 + 100, kTol);
    EXPECT_NEAR(b[2].y, 540 - 360 + 100, kTol);
}

TEST(Canvas, NestedCanvasesDrawWithTheirRootsOrderUnlessTheyOverride) {
    ZorvikTest::RuntimeHarness h;
    GameObject* root = GameObject::Create("Menu");
    auto* top = root->AddComponent<Canvas>();
    top->renderMode = RenderMode::WorldSpace;
    top->sortingOrder = 5;
    GameObject* inner = Child("Inner", root);
    auto* nested = inner->AddComponent<Canvas>();
    // Higher than the root's 5 on purpose: it must have no effect until overrideSorting is set.
    nested->sortingOrder = 9;
    GameObject* leaf = Child("Leaf", inner);

    EXPECT_EQ(nested->rootCanvas(), top);
    EXPECT_TRUE(top->isRootCanvas());
    EXPECT_FALSE(nested->isRootCanvas());
    // The nested canvas was given neither this order nor a render mode; both answers come from the
    // root.
    EXPECT_EQ(nested->renderOrder(), 5);
    EXPECT_EQ(nested->effectiveRenderMode(), RenderMode::WorldSpace);
    nested->overrideSorting = true;
    EXPECT_EQ(nested->renderOrder(), 9);
    // The search goes up from the leaf, which has no canvas itself, and stops at the nearest
    // enabled one.
    EXPECT_EQ(Canvas::Of(leaf), nested);
    nested->SetEnabled(false);
    EXPECT_EQ(Canvas::Of(leaf), top) << "a disabled canvas is no canvas";
}

TEST(Canvas, AWorldCanvasCastsThroughItsCameraOrTheMainOne) {
    ZorvikTest::RuntimeHarness h;
    GameObject* mainGo = GameObject::Create("Main");
    auto* mainCam = mainGo->AddComponent<Camera>();
    // The tag is what makes this the main camera; the other one stays untagged, so the fallback
    // has a single candidate.
    mainGo->SetTag("MainCamera");
    auto* own = GameObject::Create("Own")->AddComponent<Camera>();

    GameObject* root = GameObject::Create("World");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    auto* nested = Child("Inner", root)->AddComponent<Canvas>();
    // No worldCamera is set yet, so a world canvas falls back to the main camera.
    EXPECT_EQ(canvas->eventCamera(), mainCam);
    canvas->worldCamera = own;
    EXPECT_EQ(canvas->eventCamera(), own);
    EXPECT_EQ(nested->eventCamera(), own) << "the root's camera serves nested canvases";
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    EXPECT_EQ(canvas->eventCamera(), own);
    // Unlike world space, this mode does not fall back to the main camera, although one still
    // exists.
    canvas->worldCamera = nullptr;
    EXPECT_EQ(canvas->eventCamera(), nullptr) << "a camera canvas without a camera is an overlay";
    GameObject::Destroy(own->gameObject());
}

TEST(Canvas, TemplatesCarryCanvasRectAndGroupFieldsAndTheLayoutAppliesOnWaking) {
    ZorvikTest::RuntimeHarness h;
    // Comes before the template is parsed and instantiated, because the JSON names its components
    // by type strings.
    Engine::RegisterUiComponents();
    // Render mode 2 reads back as WorldSpace, so the menu keeps its 400 x 300 rectangle instead of
    // taking the screen's. The camera is given as a path to a child within the same template and
    // must resolve to the Camera on the instance.
    auto menu = Engine::Template::FromJson(nlohmann::json::parse(R"({
      "name": "Menu",
      "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [400, 300]}},
        {"type": "Engine.Canvas", "fields": {"renderMode": 2, "sortingOrder": 3, "overrideSorting": true,
                                             "worldCamera": {"ref": "/Menu/Eye"}}},
        {"type": "Engine.CanvasGroup", "fields": {"alpha": 0.5}}
      ],
      "children": [
        {"name": "Eye", "components": [{"type": "Engine.Camera"}]},
        {"name": "Bar", "components": [
          {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                      "sizeDelta": [0, 30], "anchoredPosition": [0, -10, -2]}},
          {"type": "Engine.CanvasGroup", "fields": {"alpha": 0.4, "interactable": false,
                                                    "ignoreParentGroups": true}}
        ]}
      ]})"));
    GameObject* go = Engine::Instantiate(menu);
    ASSERT_NE(go, nullptr);
    auto* canvas = go->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, RenderMode::WorldSpace);
    EXPECT_EQ(canvas->sortingOrder, 3);
    EXPECT_TRUE(canvas->overrideSorting);
    Camera* eye = go->transform()->Find("Eye")->gameObject()->GetComponent<Camera>();
    EXPECT_EQ(canvas->eventCamera(), eye);

    GameObject* bar = go->transform()->Find("Bar")->gameObject();
    auto* rt = bar->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    // No layout call or frame step comes before this: the anchors must already have been applied
    // when the instance woke.
    const Vector3 p = bar->transform()->localPosition();
    EXPECT_NEAR(p.x, 0, kTol);
    EXPECT_NEAR(p.y, 140, kTol);  // 150 at the top edge, 10 below it
    EXPECT_NEAR(p.z, -2, kTol);
    // The anchors span the parent's whole width and the size delta adds 0 to it: 400 * (1 - 0) +
    // 0.
    EXPECT_NEAR(rt->rect().width, 400, kTol);
    const CanvasGroup::Resolved r = CanvasGroup::Resolve(bar);
    EXPECT_NEAR(r.alpha, 0.4f, 1e-6f) << "the bar ignores the menu's group";
    EXPECT_FALSE(r.interactable);
    // This field is not in the bar's JSON, so it keeps its default, true.
    EXPECT_TRUE(r.blocksRaycasts);
}

// Alpha multiplies along the chain, while the two flags hold only if every counted group has them
// set. The chain is A, B, C, D, and D has no group of its own, so its result comes wholly from
// above.
TEST(CanvasGroup, NestedGroupsMultiplyUntilOneIgnoresItsParents) {
    ZorvikTest::RuntimeHarness h;
    GameObject* a = GameObject::Create("A");
    GameObject* b = Child("B", a);
    GameObject* c = Child("C", b);
    GameObject* d = Child("D", c);
    EXPECT_FLOAT_EQ(CanvasGroup::Resolve(d).alpha, 1.0f) << "no group";

    auto* ga = a->AddComponent<CanvasGroup>();
    ga->alpha = 0.5f;
    ga->blocksRaycasts = false;
    auto* gb = b->AddComponent<CanvasGroup>();
    gb->alpha = 0.4f;
    auto* gc = c->AddComponent<CanvasGroup>();
    gc->alpha = 0.5f;
    gc->interactable = false;

    // All three groups count: 0.5 * 0.4 * 0.5 = 0.1.
    CanvasGroup::Resolved r = CanvasGroup::Resolve(d);
    EXPECT_FLOAT_EQ(r.alpha, 0.1f);
    EXPECT_FALSE(r.interactable);
    EXPECT_FALSE(r.blocksRaycasts) << "from the outermost group";

    // B still counts itself but ends the walk there: 0.5 * 0.4 = 0.2, and A's blocksRaycasts =
    // false drops out.
    gb->ignoreParentGroups = true;
    r = CanvasGroup::Resolve(d);
    EXPECT_FLOAT_EQ(r.alpha, 0.2f);
    EXPECT_TRUE(r.blocksRaycasts) << "A no longer counts";
    EXPECT_FALSE(r.interactable);

    // With C out, the walk goes on to B and stops there, leaving 0.4 alone.
    gc->SetEnabled(false);
    r = CanvasGroup::Resolve(d);
    EXPECT_FLOAT_EQ(r.alpha, 0.4f);
    EXPECT_TRUE(r.interactable) << "a disabled group does not count";
    EXPECT_FLOAT_EQ(CanvasGroup::Resolve(a).alpha, 0.5f) << "a group counts for its own object";
}

}  // namespace
