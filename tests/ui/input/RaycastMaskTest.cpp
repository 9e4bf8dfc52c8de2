// The segment hit filter through the event system's raycast: a point inside
// an image's rectangle hits it only where the sprite pixel under it has alpha
// above 0, for plain and nine-slice images; an unreadable texture logs, drops
// the filter and counts as no hit.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/input/RaycastMask.h"
#include "platform/math/Color32.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/PointerScene.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace UiTest;

const char* const kUnreadable =
    "Mask texture not readable, set your sprite to Texture Type 'Advanced' and check 'Read/Write Enabled'";

// Ten columns of alpha, the same in every row: 0 255 0 0 0 1 1 1 255 255.
std::shared_ptr<Engine::Sprite> ColumnSprite(bool readable = true) {
    const std::uint8_t alpha[10] = {0, 255, 0, 0, 0, 1, 1, 1, 255, 255};
    auto texture = std::make_shared<Engine::Texture2D>(10, 10, Engine::TextureFormat::RGBA32, false);
    std::vector<Engine::Color32> pixels(100);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) pixels[static_cast<std::size_t>(y * 10 + x)] = Engine::Color32(255, 255, 255, alpha[x]);
    texture->SetPixels32(pixels);
    texture->Apply(false, !readable);
    return Engine::Sprite::Create(texture, Engine::Rect(0, 0, 10, 10), Engine::Vector2(0.5f, 0.5f), 100.0f,
                                  Engine::Vector4(2, 2, 2, 2));
}

struct Scene {
    ZorvikTest::RuntimeHarness h{{.name = "raycast-mask"}};
    Pointer pointer = MakeEventSystem();
    Engine::Canvas* screen = MakeCanvas("Screen", Engine::RenderMode::ScreenSpaceOverlay);
    Engine::Image* image = MakeImage("Masked", screen->gameObject(), {100, 100}, {100, 100});

    // The topmost object hit at canvas x (row 50 of the image).
    std::string HitAt(float x) {
        Engine::PointerEventData data(pointer.system);
        data.position = {100 + x, 150};
        std::vector<Engine::RaycastResult> hits;
        pointer.system->RaycastAll(data, hits);
        return hits.empty() ? "nothing" : hits.front().gameObject->name();
    }
};

TEST(RaycastMask, OnlyPixelsWithAlphaAboveZeroTakeHitsForPlainAndSlicedImages) {
    struct Case {
        float x;
        bool plain, sliced;  // hit?
    };
    // Plain: column = x / 10. Sliced (2-pixel borders on a 100-wide image): the borders one to one,
    // the middle 96 units stretched over columns 2..7.
    const Case cases[] = {
        {1.5f, false, true},   // plain column 0; sliced column 1
        {15, true, false},     // plain column 1; sliced 2.8
        {30, false, false},    // column 3 either way
        {55, true, true},      // alpha 1 counts
        {70, true, true},      // columns 7 and 6
        {97, true, true},      // plain 9; sliced right border 10 - 3 = 7
        {99.9f, true, true},   // the far edge reads the last column
    };
    for (bool sliced : {false, true}) {
        Scene s;
        s.h.Log().SetCapture(true);
        s.image->sprite = ColumnSprite();
        s.image->type = sliced ? Engine::Image::Type::Sliced : Engine::Image::Type::Simple;
        s.image->gameObject()->AddComponent<Zorvik::RaycastMask>();
        s.h.StepFrames(1);
        for (const Case& c : cases) {
            const bool want = sliced ? c.sliced : c.plain;
            EXPECT_EQ(s.HitAt(c.x), want ? "Masked" : "nothing") << (sliced ? "sliced" : "plain") << " x = " << c.x;
        }
        EXPECT_EQ(s.HitAt(120), "nothing") << "outside the rectangle the filter is not asked";
        EXPECT_EQ(s.h.LogCount(kUnreadable), 0);
    }
}

TEST(RaycastMask, AnUnreadableTextureLogsOnceAndTheImageIsNoLongerFiltered) {
    Scene s;
    s.h.Log().SetCapture(true);
    s.image->sprite = ColumnSprite(false);
    Engine::Ref<Zorvik::RaycastMask> mask(s.image->gameObject()->AddComponent<Zorvik::RaycastMask>());
    s.h.StepFrames(1);
    EXPECT_EQ(s.HitAt(75), "nothing") << "the failed read is no hit";
    EXPECT_EQ(s.HitAt(5), "Masked") << "then unfiltered";
    EXPECT_EQ(s.h.LogCount(kUnreadable, Engine::LogType::Error), 1);
    s.h.StepFrames(1);
    EXPECT_FALSE(mask);
    EXPECT_EQ(s.HitAt(5), "Masked") << "unfiltered once the filter is gone";
    EXPECT_EQ(s.h.LogCount(kUnreadable), 1);
}

}  // namespace
