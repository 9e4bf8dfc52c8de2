/*
 * Builds small canvases and cameras in code and checks that a read-back lists the drawn graphics
 * with their path, text, sprite, tint, screen rectangle and visibility. A read-back is taken of
 * one canvas, of the whole screen or of one camera, and its items are then looked up by path or
 * text; after a change the tests take a new one. Expected places are worked out by hand, except in
 * the camera test, where the camera's own projection is the reference. The last test covers how a
 * sliced image divides its rectangle by its sprite's borders.
 */
#include "platform/ui/UiReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "PointerScene.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Canvas;
using Engine::Color;
using Engine::GameObject;
using Engine::Image;
using Engine::RenderMode;
using Engine::Sprite;
using Engine::UiReadBack;
using Engine::UiReadBackItem;
using UiTest::MakeCanvas;
using UiTest::MakeImage;
using UiTest::MakeRect;

// The sprite covers its whole texture. The name is given to the texture, and the read-back reports
// it as the sprite's. Borders run left, bottom, right, top, and a bad one makes this throw, which
// the sliced image test relies on.
std::shared_ptr<Sprite> MakeSprite(const char* name, int w, int h, Engine::Vector4 border = {}) {
    auto tex = std::make_shared<Engine::Texture2D>(w, h, Engine::TextureFormat::RGBA32, false, false, name);
    return Sprite::Create(tex, Engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f}, 100.0f,
                          border);
}

TEST(UiReadBack, ListsWhatASmallScreenShowsInDrawOrderWithTextSpriteColourAndPlace) {
    ZorvikTest::RuntimeHarness h;
    Canvas* menu = MakeCanvas("Menu", RenderMode::ScreenSpaceOverlay);
    Image* panel = MakeImage("Panel", menu->gameObject(), {100, 100}, {600, 400});
    panel->sprite = MakeSprite("PanelBack", 32, 32);
    // The group's alpha reaches the panel and all below it, so an opaque child such as the button
    // is expected at 0.5.
    panel->gameObject()->AddComponent<Engine::CanvasGroup>()->alpha = 0.5f;
    auto* title = MakeRect("Title", panel->gameObject(), {20, 340}, {560, 40})->gameObject()->AddComponent<Engine::Text>();
    title->text = "Settings";
    title->raycastTarget = false;
    Image* ok = MakeImage("OK", panel->gameObject(), {400, 20}, {180, 60});
    ok->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    // Without a transition the selectable leaves the tint alone, so the colour read back is the
    // button's own times the group's alpha.
    ok->gameObject()->AddComponent<Engine::Selectable>()->SetTransition(Engine::Selectable::Transition::None);
    auto* okLabel = MakeRect("Label", ok->gameObject(), {0, 0}, {180, 60})->gameObject()->AddComponent<Engine::RichTextLabel>();
    okLabel->text = "<b>OK</b>";
    okLabel->raycastTarget = false;
    // Drawn but cut away by a mask, see-through, and not drawn at all.
    GameObject* clip = MakeRect("Clip", panel->gameObject(), {0, 0}, {100, 100})->gameObject();
    clip->AddComponent<Engine::RectMask2D>();
    // Starts 200 units from the clip's corner, wholly beyond its 100 by 100 mask, so it is listed
    // but not visible.
    MakeImage("Outside", clip, {200, 200}, {50, 50});
    MakeImage("Ghost", panel->gameObject(), {0, 0}, {10, 10})->color.a = 0;
    // A disabled graphic is left out of the list, unlike the masked and see-through ones, which
    // stay in it as hidden.
    MakeImage("Off", panel->gameObject(), {0, 0}, {10, 10})->SetEnabled(false);

    const UiReadBack shown = UiReadBack::OfCanvas(menu);
    // Clip has no graphic of its own and Off is disabled, so neither is among the six. A parent
    // comes before its children, and siblings follow in the order they were made. The assertion
    // also guards the indexing below.
    ASSERT_EQ(shown.size(), 6u) << shown.Dump();
    const char* order[] = {"/Menu/Panel", "/Menu/Panel/Title", "/Menu/Panel/OK", "/Menu/Panel/OK/Label",
                           "/Menu/Panel/Clip/Outside", "/Menu/Panel/Ghost"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown.items()[static_cast<std::size_t>(i)].path, order[i]);

    const UiReadBackItem* back = shown.Find("Panel");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, "Image");
    EXPECT_EQ(back->sprite, "PanelBack");
    EXPECT_FLOAT_EQ(back->alpha, 0.5f);
    EXPECT_TRUE(back->takesRays);
    EXPECT_EQ(back->screenRect, Engine::Rect(100, 100, 600, 400));

    const UiReadBackItem* heading = shown.FindText("Settings");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->path, "/Menu/Panel/Title");
    EXPECT_EQ(heading->kind, "Text");
    EXPECT_FALSE(heading->takesRays);
    // The title's place adds to its panel's: 100 + 20 = 120 and 100 + 340 = 440.
    EXPECT_EQ(heading->screenRect, Engine::Rect(120, 440, 560, 40));

    const UiReadBackItem* label = shown.FindText("OK");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "OK");  // tags resolved
    EXPECT_EQ(label->kind, "RichTextLabel");
    const UiReadBackItem* button = shown.Find("Panel/OK");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->color, Color(0.2f, 0.4f, 0.6f, 0.5f));
    // Corner 0 is the lower left, (100 + 400, 100 + 20), and corner 2 the one opposite, (500 +
    // 180, 120 + 60).
    EXPECT_EQ(button->worldCorners[0], Engine::Vector3(500, 120, 0));
    EXPECT_EQ(button->worldCorners[2], Engine::Vector3(680, 180, 0));
    // Under counts the item at the path itself as well as those below it: the button and its
    // label.
    EXPECT_EQ(shown.Under("/Menu/Panel/OK").size(), 2u);

    EXPECT_FALSE(shown.Find("Outside")->visible);
    EXPECT_FALSE(shown.Find("Ghost")->visible);
    EXPECT_EQ(shown.Find("Off"), nullptr);
    // Texts come in draw order, and images leave no empty entries.
    EXPECT_EQ(shown.Texts(), (std::vector<std::string>{"Settings", "OK"}));

    const std::string dump = shown.Dump();
    // A line opens with the item's place in draw order and gives the rectangle as corner, then
    // size. The line break in the expected string pins "rays" as the last word, so a visible item
    // carries no further mark. An image without a sprite drops the sprite part, as Ghost's line
    // shows.
    EXPECT_NE(dump.find("0 /Menu/Panel Image sprite=PanelBack rgba(1.00,1.00,1.00,0.50) rect(100.0,100.0 600.0x400.0) "
                        "order=0 rays\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("1 /Menu/Panel/Title Text \"Settings\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("/Menu/Panel/Ghost Image rgba(1.00,1.00,1.00,0.00)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("hidden"), std::string::npos);

    // A tint the selectable fades in shows in the colour.
    ok->CrossFadeColor(Color(0.5f, 0.5f, 0.5f, 1.0f), 0.0f, true, true);
    // The tint multiplies channel by channel: (0.2, 0.4, 0.6) * 0.5 gives (0.1, 0.2, 0.3), and the
    // alpha stays at 1 * 0.5. With a duration of 0 it shows without a frame being stepped.
    EXPECT_EQ(UiReadBack::OfCanvas(menu).Find("Panel/OK")->color, Color(0.1f, 0.2f, 0.3f, 0.5f));
}

TEST(UiReadBack, TheScreenListsCameraCanvasesByOrderAndDistanceThenOverlays) {
    ZorvikTest::RuntimeHarness h;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Engine::Camera>();
    // Makes a board 1 m square, 100 units at a scale of 0.01, centred on the camera's axis at
    // depth z and filled by one image.
    auto world = [&](const char* name, float z) {
        Canvas* c = MakeCanvas(name, RenderMode::WorldSpace);
        c->GetComponent<Engine::RectTransform>()->SetSizeDelta({100, 100});
        c->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        c->transform()->SetPosition({0, 0, z});
        MakeImage((std::string(name) + "Image").c_str(), c->gameObject(), {0, 0}, {100, 100});
        return c;
    };
    world("Near", 2);
    world("Far", 8);
    world("Behind", -5);
    Canvas* overlay = MakeCanvas("Hud", RenderMode::ScreenSpaceOverlay);
    MakeImage("HudImage", overlay->gameObject(), {0, 0}, {10, 10});

    const UiReadBack screen = UiReadBack::OfScreen();
    std::vector<std::string> paths;
    for (const UiReadBackItem& it : screen.items()) paths.push_back(it.path);
    // The far board is drawn first so that the near one covers it, though Near was made first. The
    // board behind the camera is not listed, and the overlay comes after both.
    EXPECT_EQ(paths, (std::vector<std::string>{"/Far/FarImage", "/Near/NearImage", "/Hud/HudImage"}));

    // The near board, 1 m wide at 2 m straight ahead, seen through a 60 degree camera on a 1080 pixel high screen.
    const UiReadBackItem* nearItem = screen.Find("NearImage");
    ASSERT_NE(nearItem, nullptr);
    // At 2 m a 60 degree view is 2 * 2 * tan(30) = 2.31 m high, so 1 m takes about 468 of the 1080
    // pixels.
    const float pixelsPerMetre = 1080.0f / (2.0f * 2.0f * std::tan(3.14159265f / 6.0f));
    EXPECT_NEAR(nearItem->screenRect.width, pixelsPerMetre, 0.5f);
    // A point straight ahead falls in the middle of the screen, which is 2400 by 1080 here.
    EXPECT_NEAR(nearItem->screenRect.center().x, 1200, 0.5f);
    EXPECT_NEAR(nearItem->screenRect.center().y, 540, 0.5f);
    EXPECT_TRUE(nearItem->inFront);

    // An empty culling mask hides all layers from the camera, so both boards go. The overlay needs
    // no camera and stays.
    cam->cullingMask = 0;
    EXPECT_EQ(UiReadBack::OfScreen().size(), 1u);
}

// A read-back takes each camera's view, projection and pixel rectangle once
// for all its graphics: every item must still lie where the camera itself
// projects its corners, for a camera turned and moved, drawing into half the
// screen or into a texture of its own; a board reaching behind the camera is
// listed as not in front.
TEST(UiReadBack, ItemsLieWhereTheirCameraProjectsTheirCorners) {
    ZorvikTest::RuntimeHarness h;
    auto makeCamera = [](const char* name, Engine::Vector3 at, Engine::Vector3 euler) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->transform()->SetRotation(Engine::Quaternion::Euler(euler));
        return go->AddComponent<Engine::Camera>();
    };
    Engine::Camera* half = makeCamera("Half", {1, 2, -3}, {10, 25, 0});
    // The rectangle is in fractions of the screen: the right half at full height, so x starts at
    // pixel 1200.
    half->rect = Engine::Rect(0.5f, 0, 0.5f, 1);
    Engine::Camera* textured = makeCamera("Textured", {-2, 0, 1}, {0, -30, 5});
    // The texture's size and the narrower view differ from the other camera's, so values taken
    // from the wrong camera would show as a mismatch.
    textured->targetTexture = std::make_shared<Engine::RenderTexture>(640, 480, 0);
    textured->fieldOfView = 40;
    struct Board {
        const char* name;
        Engine::Camera* seenBy;
        Engine::Vector3 ahead;  // in the camera's own space
        bool inFront;
    };
    const Board boards[] = {
        {"HalfNear", half, {0.2f, -0.1f, 2}, true},
        {"HalfFar", half, {-1, 0.5f, 6}, true},
        {"TexturedNear", textured, {0.3f, 0.2f, 3}, true},
        // 3 m wide across the camera's own plane, a corner behind it.
        {"TexturedAcross", textured, {-1.5f, 0, 0.1f}, false},
    };
    for (const Board& b : boards) {
        Canvas* c = MakeCanvas(b.name, RenderMode::WorldSpace);
        c->GetComponent<Engine::RectTransform>()->SetSizeDelta({100, 100});
        // The board that must reach behind its camera is three times as wide as the others.
        const float across = std::string(b.name) == "TexturedAcross" ? 3.0f : 1.0f;
        c->transform()->SetLocalScale({0.01f * across, 0.01f, 0.01f});
        c->transform()->SetPosition(b.seenBy->transform()->TransformPoint(b.ahead));
        // The 70 degree turn runs the board's width mostly along the depth (sin 70 = 0.94). Its
        // corners then lie at different distances, so perspective affects the result and the wide
        // board crosses the camera's plane.
        c->transform()->SetRotation(b.seenBy->transform()->rotation() * Engine::Quaternion::Euler(0, 70, 0));
        // Smaller than its canvas and off its centre, so the canvas's own rectangle would not pass
        // for the image's.
        MakeImage((std::string(b.name) + "Image").c_str(), c->gameObject(), {10, 20}, {60, 50});
    }
    // A second loop, so all the boards exist before the first read-back and the item is found by
    // name among whatever its camera lists.
    for (const Board& b : boards) {
        SCOPED_TRACE(b.name);
        const UiReadBack seen = UiReadBack::OfCamera(b.seenBy);
        const UiReadBackItem* item = seen.Find(std::string(b.name) + "Image");
        ASSERT_NE(item, nullptr) << seen.Dump();
        // The bounds start inside out, so the first corner replaces all four and the rest only
        // widen them.
        float xmin = 1e30f, ymin = 1e30f, xmax = -1e30f, ymax = -1e30f;
        bool inFront = true;
        for (const Engine::Vector3& corner : item->worldCorners) {
            const Engine::Vector3 s = b.seenBy->WorldToScreenPoint(corner);
            xmin = std::min(xmin, s.x), xmax = std::max(xmax, s.x);
            ymin = std::min(ymin, s.y), ymax = std::max(ymax, s.y);
            // The z of a screen point is its depth before the camera, so a single corner at or
            // behind the camera's plane puts the whole board down as not in front.
            inFront = inFront && s.z > 0;
        }
        EXPECT_EQ(item->inFront, b.inFront);
        // Asks the camera itself, so a board placed wrongly fails here instead of weakening the
        // check above.
        EXPECT_EQ(inFront, b.inFront) << "the fixture's board";
        // Points behind a camera have no meaningful place on the screen, so no rectangle is
        // compared for such a board.
        if (!b.inFront) continue;
        // One percent of the projected width, and never less than 0.01 pixel.
        const float tol = 0.01f * std::max(1.0f, xmax - xmin);
        EXPECT_NEAR(item->screenRect.xMin(), xmin, tol);
        EXPECT_NEAR(item->screenRect.xMax(), xmax, tol);
        EXPECT_NEAR(item->screenRect.yMin(), ymin, tol);
        EXPECT_NEAR(item->screenRect.yMax(), ymax, tol);
        EXPECT_TRUE(item->visible);
    }
    // The half camera draws into the screen's right half only.
    const UiReadBack halfSees = UiReadBack::OfCamera(half);
    const UiReadBackItem* nearItem = halfSees.Find("HalfNearImage");
    ASSERT_NE(nearItem, nullptr);
    EXPECT_GT(nearItem->screenRect.xMin(), 1200.0f);
}

TEST(Image, SlicedImagesKeepTheSpriteBordersAndShrinkThemInSmallRectangles) {
    ZorvikTest::RuntimeHarness h;
    Canvas* c = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    Image* frame = MakeImage("Frame", c->gameObject(), {0, 0}, {100, 50});
    frame->sprite = MakeSprite("Frame", 30, 30, {10, 6, 10, 4});
    frame->type = Image::Type::Sliced;
    ASSERT_TRUE(frame->hasBorder());
    EXPECT_EQ(frame->slicedBorders(), Engine::Vector4(10, 6, 10, 4));
    // The centre is what the borders leave: from (10, 6) to (100 - 10, 50 - 4).
    EXPECT_EQ(frame->slicedCenter(), Engine::Rect::MinMaxRect(10, 6, 90, 46));
    // The preserve-aspect fit is for simple images: a sliced one fills its rectangle.
    frame->preserveAspect = true;
    // Keeping the square sprite's aspect would give 50 by 50, so the full width shows that the
    // setting has no effect here.
    EXPECT_EQ(frame->drawingRect(), Engine::Rect(0, 0, 100, 50));

    frame->fillCenter = false;
    // The middle lies in the part left out. The next two points fall in the left border, below x =
    // 10, and in the top one, above y = 46.
    EXPECT_FALSE(frame->DrawsAt({50, 25}));
    EXPECT_TRUE(frame->DrawsAt({5, 25}));
    EXPECT_TRUE(frame->DrawsAt({50, 48}));

    // 15 wide for 20 of borders: each side takes its share.
    frame->rectTransform()->SetSizeDelta({15, 5});
    // The axes shrink apart: 15 / 20 = 0.75 turns 10 and 10 into 7.5 each, while 5 / 10 = 0.5
    // turns 6 and 4 into 3 and 2.
    EXPECT_EQ(frame->slicedBorders(), Engine::Vector4(7.5f, 3, 7.5f, 2));

    // No borders: as a simple image.
    frame->sprite = MakeSprite("Plain", 30, 30);
    // The type is still Sliced; having borders depends on the sprite alone in this step.
    EXPECT_FALSE(frame->hasBorder());
    EXPECT_EQ(frame->slicedBorders(), Engine::Vector4());

    // A border may not be negative, and opposite borders may not add up to more than the sprite:
    // 20 + 11 and 15 + 16 are both 31, over the 30 pixels.
    EXPECT_THROW(MakeSprite("Bad", 30, 30, {-1, 0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(MakeSprite("Bad", 30, 30, {20, 0, 11, 0}), std::invalid_argument);
    EXPECT_THROW(MakeSprite("Bad", 30, 30, {0, 15, 0, 16}), std::invalid_argument);
}

}  // namespace
