/*
 * Checks how large an Image is, which points it draws, and how masks, canvas groups and templates
 * affect it. MakeCanvas and MakeImage build a small hierarchy centred on the origin, so a point in
 * a centred image has the same local and world coordinates. Two queries carry most of the checks:
 * DrawsAt takes a local point and answers for the image's own shape, while ContainsWorldPoint
 * takes a world point and also applies the masks above the element. Tests change one live image
 * step by step, so the order of the assignments matters.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Canvas;
using Engine::GameObject;
using Engine::Image;
using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;

constexpr float kTol = 1e-3f;

// The sprite covers the whole texture. At the default 100 pixels per unit it matches the canvas's
// default reference, so one sprite pixel becomes one canvas unit; passing another ppu is how a
// test breaks that one-to-one ratio.
std::shared_ptr<Engine::Sprite> MakeSprite(int w, int h, float ppu = 100.0f) {
    auto tex = std::make_shared<Engine::Texture2D>(w, h, Engine::TextureFormat::RGBA32, false, false, "tex");
    return Engine::Sprite::Create(tex, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f}, ppu);
}

// A world canvas 400 x 300 centred on the origin.
Canvas* MakeCanvas() {
    GameObject* go = GameObject::Create("Canvas");
    auto* c = go->AddComponent<Canvas>();
    c->renderMode = Engine::RenderMode::WorldSpace;
    // Added after the mode is set: a screen canvas would lay it out over the screen on waking.
    go->AddComponent<RectTransform>()->SetSizeDelta({400, 300});
    return c;
}

// The size becomes the rectangle's real size because the default anchors coincide; with stretched
// anchors it would be added to the parent's size. The RectTransform is added before the Image.
Image* MakeImage(const char* name, GameObject* parent, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<RectTransform>()->SetSizeDelta(size);
    return go->AddComponent<Image>();
}

// Compares field by field within kTol, so a failure names the wrong edge or extent as well as the
// case.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
    EXPECT_NEAR(got.width, want.width, kTol) << what;
    EXPECT_NEAR(got.height, want.height, kTol) << what;
}

// Native size is sprite pixels * referencePixelsPerUnit / (sprite pixels per unit *
// pixelsPerUnitMultiplier). For the 64-wide sprite that gives 64 * 200 / 100 = 128, then 64 * 100
// / (100 * 2) = 32, then 64 * 100 / 50 = 128. Each factor is put back to its default before the
// next one is changed.
TEST(Image, NativeSizeFollowsTheSpriteAndCanvasPixelsPerUnit) {
    ZorvikTest::RuntimeHarness h;
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("Icon", canvas->gameObject(), {10, 10});
    EXPECT_EQ(img->nativeSize(), Vector2::zero) << "no sprite";
    img->sprite = MakeSprite(64, 32);
    EXPECT_NEAR(img->nativeSize().x, 64, kTol);
    canvas->referencePixelsPerUnit = 200;
    EXPECT_NEAR(img->nativeSize().x, 128, kTol);
    EXPECT_NEAR(img->nativeSize().y, 64, kTol);
    canvas->referencePixelsPerUnit = 100;
    img->pixelsPerUnitMultiplier = 2;
    EXPECT_NEAR(img->nativeSize().x, 32, kTol);
    img->pixelsPerUnitMultiplier = 1;
    img->sprite = MakeSprite(64, 32, 50);  // a denser sprite: twice as large
    EXPECT_NEAR(img->nativeSize().x, 128, kTol);

    RectTransform* rt = img->rectTransform();
    // Stretch the anchors over the 400 x 300 canvas first. SetNativeSize must then pull anchorMax
    // back onto anchorMin, or the canvas's size would be added to the 128 x 64 native size.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    img->SetNativeSize();
    EXPECT_EQ(rt->anchorMax(), (Vector2{0, 0}));
    ExpectRect(rt->rect(), {-64, -32, 128, 64}, "native size with point anchors");

}

TEST(Image, PreserveAspectFitsTheSpriteByThePivotAndTiledCountsTiles) {
    ZorvikTest::RuntimeHarness h;
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("Pic", canvas->gameObject(), {100, 100});
    img->sprite = MakeSprite(64, 32);
    ExpectRect(img->drawingRect(), {-50, -50, 100, 100}, "stretched without preserveAspect");
    // A 2:1 sprite in a 100 x 100 rectangle keeps the width and gets height 50. The 50 units left
    // over are split by the pivot: at y 0.5, 25 go below, so the drawing starts at -50 + 25 = -25.
    img->preserveAspect = true;
    ExpectRect(img->drawingRect(), {-50, -25, 100, 50}, "wide sprite, centred");
    img->rectTransform()->SetPivot({0.5f, 0});
    ExpectRect(img->drawingRect(), {-50, 0, 100, 50}, "wide sprite, on the bottom edge");
    img->sprite = MakeSprite(32, 64);
    // Pivot x 1 puts the rectangle at -100..0, and all the spare width goes to the left of the
    // drawing, which therefore spans -50..0.
    img->rectTransform()->SetPivot({1, 0.5f});
    ExpectRect(img->drawingRect(), {-50, -50, 50, 100}, "tall sprite, on the right edge");

    // preserveAspect is still true here, so this shows that the tiled type ignores it.
    img->type = Image::Type::Tiled;
    ExpectRect(img->drawingRect(), img->rectTransform()->rect(), "tiles are not fitted");
    img->sprite = MakeSprite(64, 32);
    img->rectTransform()->SetSizeDelta({200, 50});
    EXPECT_EQ(img->tileCount(), (Vector2{4, 2}));  // 3.125 and 1.5625 tiles, the last ones cut
}

// One fill setting with a local point that must be drawn and one that must not. What an origin
// number means depends on the method: an edge for the linear, half and full radial fills, a corner
// for Radial90.
struct FillCase {
    const char* what;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    // Share of the method's full sweep or length. A horizontal fill of 0.25 on a 100-wide image
    // covers 25 units, so from the left it ends at -25: -30 is inside and -20 outside.
    float amount;
    // Points are kept off the fill's border so rounding can't flip the answer. For a quarter
    // clockwise from the bottom, the sweep goes from straight down to straight left, so (-20, -20)
    // is in and (20, -20) is out.
    Vector2 inside, outside;
};

// The image spans (-50, -50) .. (50, 50).
const FillCase kFills[] = {
    {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, 0.25f, {-30, 0}, {-20, 0}},
    {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, 0.25f, {30, 0}, {20, 0}},
    {"vertical from the bottom", Image::FillMethod::Vertical, 0, true, 0.5f, {0, -10}, {0, 10}},
    {"vertical from the top", Image::FillMethod::Vertical, 1, true, 0.5f, {0, 10}, {0, -10}},
    {"radial from the bottom, clockwise", Image::FillMethod::Radial360, 0, true, 0.25f, {-20, -20}, {20, -20}},
    {"radial from the bottom, anticlockwise", Image::FillMethod::Radial360, 0, false, 0.25f, {20, -20}, {-20, -20}},
    {"radial past the start quarter", Image::FillMethod::Radial360, 0, true, 0.25f, {-20, -20}, {-20, 20}},
    {"half radial from the top", Image::FillMethod::Radial360, 2, true, 0.5f, {20, 0}, {-20, 0}},
    {"quarter from the bottom-left corner", Image::FillMethod::Radial90, 0, true, 0.5f, {-40, 0}, {0, -40}},
    {"quarter the other way", Image::FillMethod::Radial90, 0, false, 0.5f, {0, -40}, {-40, 0}},
    {"quarter from the top-right corner", Image::FillMethod::Radial90, 2, true, 0.5f, {40, 0}, {0, 40}},
    {"half disc on the bottom edge", Image::FillMethod::Radial180, 0, true, 0.5f, {-20, 0}, {20, 0}},
    {"half disc on the left edge", Image::FillMethod::Radial180, 1, true, 0.5f, {0, 20}, {0, -20}},
    {"full radial covers all", Image::FillMethod::Radial360, 1, true, 1.0f, {49, -49}, {51, 0}},
};

TEST(Image, FilledImagesDrawOnlyTheFilledPart) {
    ZorvikTest::RuntimeHarness h;
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("Dial", canvas->gameObject(), {100, 100});
    img->type = Image::Type::Filled;
    // One image serves all rows, so each row must set all four fill fields; a skipped one would
    // carry over from the row before.
    for (const FillCase& c : kFills) {
        SCOPED_TRACE(c.what);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        EXPECT_TRUE(img->DrawsAt(c.inside));
        EXPECT_FALSE(img->DrawsAt(c.outside));
    }
    img->fillAmount = 0;
    EXPECT_FALSE(img->DrawsAt({0, 0})) << "an empty fill draws nothing";
    // The amount is still 0, so drawing at the centre proves that a simple image does not look at
    // it.
    img->type = Image::Type::Simple;
    EXPECT_TRUE(img->DrawsAt({0, 0})) << "the fill counts only when filled";
}

TEST(Mask, MasksClipTheElementsBelowThem) {
    ZorvikTest::RuntimeHarness h;
    Canvas* canvas = MakeCanvas();
    Image* window = MakeImage("Window", canvas->gameObject(), {100, 100});
    auto* mask = window->gameObject()->AddComponent<Engine::Mask>();
    Image* content = MakeImage("Content", window->gameObject(), {300, 300});
    // The window spans -50..50 and the content -150..150, so x = 40 lies in both, 80 in the
    // content alone and 160 in neither.
    EXPECT_TRUE(content->ContainsWorldPoint({40, 0, 0}));
    EXPECT_FALSE(content->ContainsWorldPoint({80, 0, 0})) << "inside the content, outside the mask";
    EXPECT_FALSE(content->ContainsWorldPoint({160, 0, 0})) << "outside both";

    // Hides the window's own graphic but neither its children nor its clipping shape.
    mask->showMaskGraphic = false;
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(content->IsShown());
    EXPECT_FALSE(content->ContainsWorldPoint({80, 0, 0})) << "a hidden mask graphic still clips";
    // Disabling the Image, not the Mask, takes away the shape the mask clips with.
    window->SetEnabled(false);
    EXPECT_TRUE(content->ContainsWorldPoint({80, 0, 0})) << "a mask without a graphic clips nothing";
    // The graphic comes back first, so the next result is due to the disabled mask alone.
    window->SetEnabled(true);
    mask->SetEnabled(false);
    EXPECT_TRUE(content->ContainsWorldPoint({80, 0, 0}));

    // A rectangle mask needs no graphic and can be inset.
    GameObject* viewport = GameObject::Create("Viewport");
    viewport->transform()->SetParent(canvas->transform(), false);
    viewport->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    auto* clip = viewport->AddComponent<Engine::RectMask2D>();
    // Padding runs left, bottom, right, top. The 100 x 100 area shrinks to x -40..50 and y
    // -50..30, which is why the points at -45 and 35 fall outside.
    clip->padding = {10, 0, 0, 20};  // left and top
    Image* item = MakeImage("Item", viewport, {300, 300});
    EXPECT_FALSE(item->ContainsWorldPoint({-45, 0, 0}));
    EXPECT_TRUE(item->ContainsWorldPoint({-35, 0, 0}));
    EXPECT_FALSE(item->ContainsWorldPoint({0, 35, 0}));
    EXPECT_TRUE(item->ContainsWorldPoint({0, 25, 0}));
    // The left edge moves to -50 + 60 = 10 and the right to 50 - 60 = -10. The edges cross, and
    // that must count as an empty area, not as a flipped rectangle.
    clip->padding = {60, 0, 60, 0};
    EXPECT_FALSE(item->ContainsWorldPoint({0, 0, 0})) << "padding wider than the mask leaves nothing";
}

TEST(Image, TemplatesCarryImageFieldsAndGroupsFadeIt) {
    ZorvikTest::RuntimeHarness h;
    // Registered before the template is parsed and instantiated, since the JSON names its
    // components by type string.
    Engine::RegisterUiComponents();
    // Enums are stored as integers: type 3 has to read back as Filled and fillMethod 0 as
    // Horizontal, so renumbering either enum would change what saved templates mean.
    auto tpl = Engine::Template::FromJson(nlohmann::json::parse(R"({
      "name": "Badge",
      "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [40, 40]}},
        {"type": "Engine.Canvas", "fields": {"renderMode": 2}},
        {"type": "Engine.CanvasGroup", "fields": {"alpha": 0.5}}
      ],
      "children": [{"name": "Disc", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [20, 20]}},
        {"type": "Engine.Image", "fields": {"color": [1, 0, 0, 0.5], "raycastTarget": false, "type": 3,
                                            "fillMethod": 0, "fillAmount": 0.5, "fillOrigin": 1,
                                            "preserveAspect": true}},
        {"type": "Engine.RectMask2D", "fields": {"padding": [1, 2, 3, 4]}},
        {"type": "Engine.Mask", "fields": {"showMaskGraphic": false}}
      ]}]})"));
    GameObject* go = Engine::Instantiate(tpl);
    ASSERT_NE(go, nullptr);
    GameObject* disc = go->transform()->Find("Disc")->gameObject();
    auto* img = disc->GetComponent<Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_FALSE(img->raycastTarget);
    EXPECT_EQ(img->type, Image::Type::Filled);
    EXPECT_EQ(img->fillMethod, Image::FillMethod::Horizontal);
    EXPECT_EQ(img->fillOrigin, 1);
    EXPECT_TRUE(img->preserveAspect);
    // The colour's alpha 0.5 times the 0.5 of the CanvasGroup on the parent.
    EXPECT_FLOAT_EQ(img->effectiveAlpha(), 0.25f);
    // Half of a 20-wide image filled from the right covers x 0..10. The Mask on the same object
    // hides its graphic, yet DrawsAt still answers from the shape alone. With no sprite,
    // preserveAspect leaves the rectangle as it is.
    EXPECT_TRUE(img->DrawsAt({5, 0}));
    EXPECT_FALSE(img->DrawsAt({-5, 0}));
    EXPECT_EQ(img->canvas(), go->GetComponent<Canvas>());
    EXPECT_FALSE(disc->GetComponent<Engine::Mask>()->showMaskGraphic);
    EXPECT_FLOAT_EQ(disc->GetComponent<Engine::RectMask2D>()->padding.w, 4.0f);
}

}  // namespace
