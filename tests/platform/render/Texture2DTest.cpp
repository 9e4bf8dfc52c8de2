#include "platform/render/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A block as large as the level (a camera's picture read back into it each
// frame) replaces every pixel in each format's channel order, and the copy
// uploaded before stays as it was until the next Apply; a smaller block
// written after an upload keeps what is around it.
TEST(Texture2D, ABlockOverTheWholeLevelReplacesItAndLeavesTheUploadAlone) {
    for (auto format : {TextureFormat::RGB24, TextureFormat::RGBA32, TextureFormat::ARGB32}) {
        SCOPED_TRACE(static_cast<int>(format));
        Texture2D t(5, 3, format, false);
        t.SetPixels32(Ramp(15, 9));
        t.Apply(false);
        const std::vector<Color32> uploaded = t.UploadedPixels32(0);
        std::vector<Color32> picture = Ramp(15, 250);
        std::reverse(picture.begin(), picture.end());
        t.SetPixels32(0, 0, 5, 3, picture);
        const std::vector<Color32> now = t.GetPixels32();
        for (std::size_t i = 0; i < picture.size(); ++i) {
            const Color32 want = format == TextureFormat::RGB24 ? Color32{picture[i].r, picture[i].g, picture[i].b, 255}
                                                                : picture[i];
            EXPECT_EQ(now[i], want) << i;
        }
        EXPECT_EQ(t.UploadedPixels32(0), uploaded);
        EXPECT_EQ(t.memoryBytes(), 2 * 15 * Engine::BytesPerPixel(format)) << "the write has a buffer of its own";
        t.Apply(false);
        EXPECT_EQ(t.UploadedPixels32(0), now);
        // A strip as wide as the level but not as high keeps the rows around it.
        const std::vector<Color32> strip(5, Color32{1, 2, 3, 4});
        t.SetPixels32(0, 1, 5, 1, strip);
        const std::vector<Color32> striped = t.GetPixels32();
        for (std::size_t i = 0; i < striped.size(); ++i) {
            if (i < 5 || i >= 10) {
                EXPECT_EQ(striped[i], now[i]) << i;
            }
        }
    }
}

// The mip chain an Apply asks for is the chain of the level 0 it uploaded,
// whenever it is first read and whatever was written since; and level 0
// written after it, then uploaded without mips, leaves it as it was.
TEST(Texture2D, MipsReadLateAreTheChainOfTheLevelTheApplyUploaded) {
    const Color32 first{200, 100, 40, 255}, second{8, 16, 24, 32};
    struct Case {
        const char* what;
        bool readBetween;      // mip levels read between the second write and its Apply
        bool secondMips;       // the second Apply updates mipmaps
        bool released;         // the first Apply makes the texture unreadable
    };
    for (const Case& c : {Case{"read late, second Apply keeps mips", false, false, false},
                          Case{"read between, second Apply keeps mips", true, false, false},
                          Case{"read late, second Apply makes mips", false, true, false},
                          Case{"read between, second Apply makes mips", true, true, false},
                          Case{"CPU copy released", false, false, true}}) {
        SCOPED_TRACE(c.what);
        Texture2D t(4, 4, TextureFormat::RGBA32, true);
        t.SetPixels32(std::vector<Color32>(16, first));
        t.Apply(true, c.released);
        if (c.released) {
            EXPECT_EQ(t.UploadedPixels32(2), (std::vector<Color32>{first}));
            EXPECT_EQ(t.UploadedPixels32(1), (std::vector<Color32>(4, first)));
            continue;
        }
        t.SetPixels32(std::vector<Color32>(16, second));
        if (c.readBetween) {
            EXPECT_EQ(t.GetPixels32(1), (std::vector<Color32>(4, first))) << "the CPU mips until the next Apply";
            EXPECT_EQ(t.UploadedPixels32(2), (std::vector<Color32>{first}));
        }
        t.Apply(c.secondMips);
        const Color32 mip = c.secondMips ? second : first;
        EXPECT_EQ(t.UploadedPixels32(0)[5], second);
        EXPECT_EQ(t.UploadedPixels32(1), (std::vector<Color32>(4, mip)));
        EXPECT_EQ(t.UploadedPixels32(2), (std::vector<Color32>{mip}));
        EXPECT_EQ(t.GetPixels32(2), (std::vector<Color32>{mip}));
    }

    // A level above 0 written by hand is kept by an Apply without mips,
    // and the rest of the chain with it.
    Texture2D t(4, 4, TextureFormat::RGBA32, true);
    t.SetPixels32(std::vector<Color32>(16, first));
    t.Apply(true);
    t.SetPixels32(std::vector<Color32>(4, second), 1);
    t.Apply(false);
    EXPECT_EQ(t.UploadedPixels32(1), (std::vector<Color32>(4, second)));
    EXPECT_EQ(t.UploadedPixels32(2), (std::vector<Color32>{first}));

    // A copy into level 0 does not make the mips again.
    Texture2D copied(2, 2, TextureFormat::RGBA32, true);
    copied.SetPixels32(std::vector<Color32>(4, first));
    copied.Apply(true, true);
    Texture2D from(2, 2, TextureFormat::RGBA32, false);
    from.SetPixels32(std::vector<Color32>(4, second));
    from.Apply(false);
    Engine::Graphics::CopyTexture(from, 0, 0, 0, 0, 2, 2, copied, 0, 0, 0, 0);
    EXPECT_EQ(copied.UploadedPixels32(0), (std::vector<Color32>(4, second)));
    EXPECT_EQ(copied.UploadedPixels32(1), (std::vector<Color32>{first}));
}

// Bytes are held once: nothing for a level never written, one buffer for a
// CPU copy and an upload that agree, none for mips nothing read; a write to
// either side parts them without changing the other.
TEST(Texture2D, PixelsAreHeldOnceAndOnlyWhereWritten) {
    constexpr int kSide = 256;
    constexpr std::size_t kLevel0 = std::size_t{kSide} * kSide * 4;
    Texture2D t(kSide, kSide, TextureFormat::RGBA32, true);
    EXPECT_EQ(t.memoryBytes(), 0u);
    EXPECT_EQ(t.UploadedPixels32(3)[7], Color32{});
    EXPECT_EQ(Texture2D(2, 2, TextureFormat::RGB24, false).GetPixel32(1, 1), (Color32{0, 0, 0, 255}));

    const std::vector<Color32> base(std::size_t{kSide} * kSide, Color32{10, 20, 30, 40});
    t.SetPixels32(base);
    EXPECT_EQ(t.memoryBytes(), kLevel0);
    t.Apply(true);
    EXPECT_EQ(t.memoryBytes(), kLevel0) << "upload shares the CPU copy; mips not made";
    t.SetPixels32(0, 0, 1, 1, std::vector<Color32>{Color32{1, 2, 3, 4}});
    EXPECT_EQ(t.memoryBytes(), 2 * kLevel0) << "a write parts the two";
    EXPECT_EQ(t.UploadedPixels32(0)[0], (Color32{10, 20, 30, 40}));
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{1, 2, 3, 4}));
    t.Apply(false, true);
    std::size_t chain = 0;
    for (int m = 0; m < t.mipmapCount(); ++m) chain += std::size_t(t.MipWidth(m)) * std::size_t(t.MipHeight(m)) * 4;
    EXPECT_EQ(t.memoryBytes(), chain) << "released: the upload and the mips an Apply without mips kept";
    EXPECT_EQ(t.UploadedPixels32(0)[0], (Color32{1, 2, 3, 4}));

    // A copy into a readable texture from a readable one writes one buffer;
    // from an unreadable one, the upload alone changes.
    Engine::Runtime rt;
    Engine::RuntimeScope scope(rt);
    Texture2D dst(8, 8, TextureFormat::RGBA32, false);
    Texture2D src(4, 4, TextureFormat::RGBA32, false);
    src.SetPixels32(Ramp(16));
    src.Apply(false);
    Engine::Graphics::CopyTexture(src, 0, 0, 0, 0, 4, 4, dst, 0, 0, 4, 4);
    EXPECT_EQ(dst.memoryBytes(), 8u * 8u * 4u);
    EXPECT_EQ(dst.GetPixel32(5, 4), Ramp(16)[1]);
    src.Apply(false, true);
    Engine::Graphics::CopyTexture(src, 0, 0, 0, 0, 4, 4, dst, 0, 0, 0, 0);
    EXPECT_EQ(dst.memoryBytes(), 2u * 8u * 8u * 4u);
    EXPECT_EQ(dst.UploadedPixels32()[1], Ramp(16)[1]);
    EXPECT_EQ(dst.GetPixel32(1, 0), Color32{}) << "the CPU copy keeps what it had";
    EXPECT_EQ(dst.GetPixel32(5, 4), Ramp(16)[1]);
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
