#include "platform/render/Texture2D.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Graphics.h"
#include "platform/render/Sprite.h"

namespace {

using Engine::Color32;
using Engine::Texture2D;
using Engine::TextureFormat;

std::vector<Color32> Ramp(int n, std::uint8_t alpha = 200) {
    std::vector<Color32> px(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        px[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 2),
                                           static_cast<std::uint8_t>(255 - i), alpha};
    return px;
}

TEST(Texture2D, FormatsKeepTheirChannels) {
    for (auto format : {TextureFormat::RGB24, TextureFormat::RGBA32, TextureFormat::ARGB32}) {
        Texture2D t(4, 2, format, false);
        const auto px = Ramp(8);
        t.SetPixels32(px);
        const auto back = t.GetPixels32();
        for (std::size_t i = 0; i < px.size(); ++i) {
            EXPECT_EQ(back[i].r, px[i].r);
            EXPECT_EQ(back[i].g, px[i].g);
            EXPECT_EQ(back[i].b, px[i].b);
            EXPECT_EQ(back[i].a, format == TextureFormat::RGB24 ? 255 : 200);
        }
        EXPECT_EQ(t.GetPixel32(1, 1), back[5]);  // row-major, bottom row first
    }
}

TEST(Texture2D, MipChainSizesAndRegeneration) {
    Texture2D t(5, 2, TextureFormat::RGBA32, true);
    ASSERT_EQ(t.mipmapCount(), 3);  // 5x2, 2x1, 1x1
    EXPECT_EQ(t.MipWidth(1), 2);
    EXPECT_EQ(t.MipHeight(1), 1);
    EXPECT_EQ(t.MipWidth(2), 1);
    EXPECT_THROW(t.MipWidth(3), std::out_of_range);
    EXPECT_EQ(Texture2D(1, 1).mipmapCount(), 1);
    EXPECT_EQ(Texture2D(512, 512).mipmapCount(), 10);

    std::vector<Color32> px(10, Color32{0, 0, 0, 255});
    px[0] = px[1] = px[5] = px[6] = Color32{200, 100, 40, 255};
    t.SetPixels32(px);
    t.Apply(true);
    EXPECT_EQ(t.GetPixels32(1)[0], (Color32{200, 100, 40, 255}));  // the 2x2 block averaged
    EXPECT_EQ(t.UploadedPixels32(1)[0], (Color32{200, 100, 40, 255}));
    t.SetPixels32(std::vector<Color32>(10, Color32{}));
    t.Apply(false);  // level 1 kept as it was
    EXPECT_EQ(t.UploadedPixels32(1)[0], (Color32{200, 100, 40, 255}));
    EXPECT_EQ(t.UploadedPixels32(0)[0], Color32{});

    // Means round half up; a side of one texel is counted twice.
    Texture2D row(4, 1, TextureFormat::RGBA32, true);
    row.SetPixels32(std::vector<Color32>{{10, 0, 0, 255}, {11, 1, 0, 255}, {20, 0, 3, 255}, {23, 0, 0, 0}});
    row.Apply(true);
    EXPECT_EQ(row.GetPixels32(1), (std::vector<Color32>{{11, 1, 0, 255}, {22, 0, 2, 128}}));
    EXPECT_EQ(row.GetPixels32(2), (std::vector<Color32>{{17, 1, 1, 192}}));
}

TEST(Texture2D, BadWritesAndReleasedCopies) {
    EXPECT_THROW(Texture2D(0, 4), std::invalid_argument);
    EXPECT_THROW(Texture2D(Texture2D::kMaxSide + 1, 4), std::invalid_argument);
    Texture2D t(2, 2, TextureFormat::RGB24, true);
    EXPECT_THROW(t.SetPixels32(Ramp(3)), std::invalid_argument);
    EXPECT_THROW(t.SetPixels32(Ramp(4), 1), std::invalid_argument);  // level 1 is 1x1
    EXPECT_THROW(t.SetPixels32(Ramp(1), 2), std::out_of_range);
    t.SetPixels32(Ramp(4));
    t.Apply(true, true);
    EXPECT_FALSE(t.isReadable());
    EXPECT_THROW(t.GetPixels32(), std::runtime_error);
    EXPECT_THROW(t.SetPixels32(Ramp(4)), std::runtime_error);
    EXPECT_EQ(t.UploadedPixels32()[3].b, 252);  // the upload stays
}

// A block lands where it is put, row by row in the texture's own channel
// order, and nothing around it changes; a block that does not fit, or the
// wrong number of colours, is refused before anything is written.
TEST(Texture2D, ABlockIsWrittenInPlaceAndOneOutsideTheLevelIsRefused) {
    Texture2D t(4, 3, TextureFormat::ARGB32, true);
    const std::vector<Color32> before = Ramp(12, 9);
    t.SetPixels32(before);
    const std::vector<Color32> block = Ramp(4, 77);  // 2 x 2 from (1, 1)
    t.SetPixels32(1, 1, 2, 2, block);
    const auto after = t.GetPixels32();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            const std::size_t i = static_cast<std::size_t>(y * 4 + x);
            EXPECT_EQ(after[i], inside ? block[static_cast<std::size_t>((y - 1) * 2 + x - 1)] : before[i])
                << x << "," << y;
        }
    t.SetPixels32(3, 2, 0, 0, {});  // empty: nothing
    EXPECT_EQ(t.GetPixels32(), after);
    struct Bad {
        int x, y, w, h;
        std::size_t colours;
    };
    for (const Bad& b : {Bad{3, 0, 2, 1, 2}, Bad{0, 2, 1, 2, 2}, Bad{-1, 0, 1, 1, 1}, Bad{0, 0, 2, 2, 3},
                         Bad{0, 0, -1, 1, 0}}) {
        EXPECT_THROW(t.SetPixels32(b.x, b.y, b.w, b.h, Ramp(static_cast<int>(b.colours))), std::invalid_argument)
            << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
    EXPECT_EQ(t.GetPixels32(), after);
    EXPECT_THROW(t.SetPixels32(0, 1, 1, 1, Ramp(1), 1), std::invalid_argument) << "level 1 is 2x1";
    t.Apply(true, true);
    EXPECT_THROW(t.SetPixels32(0, 0, 1, 1, Ramp(1)), std::runtime_error);
}

TEST(Graphics, CopyTextureRegions) {
    Engine::Runtime rt;
    Engine::RuntimeScope scope(rt);
    EXPECT_TRUE(Engine::Graphics::CopyTextureSupported());
    rt.Service<Engine::DeviceDescription>().Set("graphics.copyTextureSupport", false);
    EXPECT_FALSE(Engine::Graphics::CopyTextureSupported());

    Texture2D src(4, 4, TextureFormat::RGBA32, false);
    src.SetPixels32(Ramp(16));
    src.Apply(false);
    Texture2D dst(8, 8, TextureFormat::RGBA32, false);
    // Source (1,1) 2x3 to destination (5,4).
    Engine::Graphics::CopyTexture(src, 0, 0, 1, 1, 2, 3, dst, 0, 0, 5, 4);
    const auto up = dst.UploadedPixels32();
    const auto cpu = dst.GetPixels32();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            const auto expect = Ramp(16)[static_cast<std::size_t>((1 + r) * 4 + 1 + c)];
            EXPECT_EQ(up[static_cast<std::size_t>((4 + r) * 8 + 5 + c)], expect);
            EXPECT_EQ(cpu[static_cast<std::size_t>((4 + r) * 8 + 5 + c)], expect);
        }
    EXPECT_EQ(up[static_cast<std::size_t>(4 * 8 + 4)], Color32{});  // left of the region

    EXPECT_THROW(Engine::Graphics::CopyTexture(src, 0, 0, 3, 0, 2, 1, dst, 0, 0, 0, 0), std::out_of_range);
    EXPECT_THROW(Engine::Graphics::CopyTexture(src, 0, 0, 0, 0, 2, 2, dst, 0, 0, 7, 0), std::out_of_range);
    Texture2D rgb(8, 8, TextureFormat::RGB24, false);
    EXPECT_THROW(Engine::Graphics::CopyTexture(src, 0, 0, 0, 0, 1, 1, rgb, 0, 0, 0, 0), std::invalid_argument);
}

TEST(Sprite, CreateChecksTheRectangle) {
    Engine::Runtime rt;
    Engine::RuntimeScope scope(rt);
    auto tex = std::make_shared<Texture2D>(64, 32, TextureFormat::RGBA32, false, false, "face");
    auto sprite = Engine::Sprite::Create(tex, Engine::Rect(0, 0, 64, 32), Engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->texture(), tex);
    EXPECT_EQ(sprite->pivot(), (Engine::Vector2(32, 16)));
    EXPECT_EQ(sprite->name(), "face");
    EXPECT_THROW(Engine::Sprite::Create(tex, Engine::Rect(1, 0, 64, 32), {0.5f, 0.5f}), std::invalid_argument);
    EXPECT_THROW(Engine::Sprite::Create(nullptr, Engine::Rect(0, 0, 1, 1), {0.5f, 0.5f}), std::invalid_argument);
}

}  // namespace
