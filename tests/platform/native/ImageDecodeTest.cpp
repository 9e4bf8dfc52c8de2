#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "NativeTestImages.h"
#include "platform/native/ZorvikNative.h"

namespace {

using NativeTest::Bytes;

void Put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(data.size() + 4))));
}

// A PNG whose header claims w x h (RGB, 8 bits) with no real pixel data.
Bytes PngHeaderOnly(std::uint32_t w, std::uint32_t h) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", {});
    Chunk(png, "IEND", {});
    return png;
}

// A real JPEG with the frame header's dimensions rewritten.
Bytes JpegClaiming(std::uint16_t w, std::uint16_t h) {
    Bytes jpeg = NativeTest::Jpeg(8, 8, [](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = 128; });
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<std::uint8_t>(h >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(h);
            jpeg[i + 7] = static_cast<std::uint8_t>(w >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(w);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no SOF0 marker";
    return jpeg;
}

ZorvikMemory Assign(const Bytes& b) {
    ZorvikMemory m{};
    Memory_Assign(&m, b.data(), static_cast<int64_t>(b.size()));
    return m;
}

TEST(NativeImage, HeadersBeyondTheCapsAreRefusedBeforeAllocating) {
    // 60000 x 60000 x 3 overflows 32 bits; neither form may allocate or write.
    const Bytes inputs[] = {PngHeaderOnly(60000, 60000), JpegClaiming(60000, 60000), PngHeaderOnly(16385, 1),
                            PngHeaderOnly(8193, 8193)};
    for (const auto& bytes : inputs) {
        ZorvikMemory enc = Assign(bytes);
        ZorvikImageSize size{};
        ASSERT_TRUE(Image_GetSize_Memory(&enc, &size));  // the header itself is readable

        ZorvikImageRGB img{};
        EXPECT_FALSE(Image_Load_Memory(&enc, &img));
        EXPECT_EQ(img.pixels, nullptr);
        ZorvikMemory dxt{};
        EXPECT_FALSE(Image_Compress_DXT1_Memory(&enc, &dxt, &size));
        EXPECT_EQ(dxt.bytes, nullptr);
        // A caller that sized its array by 32-bit arithmetic gets a refusal,
        // not a write past its array.
        std::vector<std::uint8_t> small(64);
        ZorvikMemory pix{};
        Memory_Assign(&pix, small.data(), static_cast<int64_t>(small.size()));
        EXPECT_FALSE(Image_Load_Memory_Prealloced(&enc, &pix, 1));
    }
}

TEST(NativeImage, PreallocatedDecodeChecksTheArrayAndFlipsRows) {
    NativeTest::TempFolder dir;
    // 1 x 2: top pixel red, bottom pixel blue; PNG is lossless.
    const Bytes png = NativeTest::Png(dir, 1, 2, [](int, int y, std::uint8_t* p) {
        p[0] = y == 0 ? 255 : 0;
        p[1] = 0;
        p[2] = y == 0 ? 0 : 255;
    });
    ZorvikMemory enc = Assign(png);

    std::vector<std::uint8_t> pixels(6, 7);
    ZorvikMemory out{};
    Memory_Assign(&out, pixels.data(), 6);
    ASSERT_TRUE(Image_Load_Memory_Prealloced(&enc, &out, 1));
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0}));  // bottom row first
    ASSERT_TRUE(Image_Load_Memory_Prealloced(&enc, &out, 0));
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255}));

    std::vector<std::uint8_t> wrong(5, 7);
    Memory_Assign(&out, wrong.data(), 5);
    EXPECT_FALSE(Image_Load_Memory_Prealloced(&enc, &out, 1));
    EXPECT_EQ(wrong, std::vector<std::uint8_t>(5, 7));
}

TEST(NativeImage, MalformedInputFailsCleanly) {
    NativeTest::TempFolder dir;
    const Bytes jpeg = NativeTest::Jpeg(16, 16, [](int x, int, std::uint8_t* p) { p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x * 16); });
    const Bytes png = NativeTest::Png(dir, 16, 16, [](int x, int, std::uint8_t* p) { p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x * 16); });
    std::mt19937 rng(1234);
    Bytes noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    Bytes jpegNoise = jpeg;  // valid header, garbage after the first 200 bytes
    for (std::size_t i = 200; i < jpegNoise.size(); ++i) jpegNoise[i] = static_cast<std::uint8_t>(rng());
    Bytes pngNoise = png;
    for (std::size_t i = 40; i < pngNoise.size(); ++i) pngNoise[i] = static_cast<std::uint8_t>(rng());

    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"noise", noise},
        {"jpeg magic only", {0xFF, 0xD8, 0xFF}},
        {"png magic only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
        {"png cut in IHDR", Bytes(png.begin(), png.begin() + 20)},
        {"png cut in IDAT", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"jpeg cut in header", Bytes(jpeg.begin(), jpeg.begin() + 30)},
        {"jpeg with noise", jpegNoise},
        {"png with noise", pngNoise},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ZorvikMemory enc = Assign(bytes);
        ZorvikImageRGB img{};
        // A damaged JPEG body may still decode (libjpeg fills the rest); it
        // must never read or write out of bounds, which the sanitizers check.
        if (Image_Load_Memory(&enc, &img)) {
            EXPECT_EQ(img.width, 16);
            Image_Free(&img);
        }
        ZorvikImageSize size{};
        if (!Image_GetSize_Memory(&enc, &size)) {
            EXPECT_EQ(size.width, 0);
        }
    }
    // Wholly unusable inputs are refused outright.
    for (const Bytes& bad : {Bytes{}, noise, Bytes(png.begin(), png.begin() + 20)}) {
        ZorvikMemory enc = Assign(bad);
        ZorvikImageRGB img{};
        EXPECT_FALSE(Image_Load_Memory(&enc, &img));
    }
}

TEST(NativeImage, Dxt1OfASolidImageHasTheExpectedBlocks) {
    const Bytes jpeg = NativeTest::Jpeg(5, 3, [](int, int, std::uint8_t* p) {
        p[0] = 255;
        p[1] = 0;
        p[2] = 0;
    }, 100);
    ZorvikMemory enc = Assign(jpeg);
    ZorvikMemory dxt{};
    ZorvikImageSize size{};
    ASSERT_TRUE(Image_Compress_DXT1_Memory(&enc, &dxt, &size));
    EXPECT_EQ(size.width, 5);
    EXPECT_EQ(size.height, 3);
    ASSERT_EQ(dxt.length, 2 * 1 * 8);  // ceil(5/4) x ceil(3/4) blocks of 8 bytes
    for (int b = 0; b < 2; ++b) {
        const std::uint16_t c0 = static_cast<std::uint16_t>(dxt.bytes[b * 8] | (dxt.bytes[b * 8 + 1] << 8));
        EXPECT_EQ(c0 >> 11, 31) << "block " << b;  // red in RGB565
        EXPECT_LE((c0 >> 5) & 63, 1);
    }
    Memory_Free(&dxt);
    Memory_Free(&dxt);  // a second free is harmless
}

TEST(NativeImage, ThumbnailFitsInsideTheBoxKeepingAspect) {
    NativeTest::TempFolder dir;
    const auto path = dir / "wide.jpg";
    NativeTest::WriteAll(path, NativeTest::Jpeg(640, 240, [](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = 90; }));
    ZorvikMemory thumb{};
    ASSERT_TRUE(Image_CreateThumbnail_Memory(path.c_str(), 160, 120, &thumb));
    ZorvikImageSize size{};
    ASSERT_TRUE(Image_GetSize_Memory(&thumb, &size));
    EXPECT_EQ(size.width, 160);
    EXPECT_EQ(size.height, 60);
    Memory_Free(&thumb);
    EXPECT_FALSE(Image_CreateThumbnail_Memory((dir / "missing.jpg").c_str(), 160, 120, &thumb));
}

// Thumbnails and resized copies decode a JPEG at 1/2, 1/4 or 1/8 of its size
// when that still covers the result; every fraction must keep the picture where it
// was (left half red, right half blue) and the asked size.
TEST(NativeImage, ScaledDecodesKeepThePictureAndTheSize) {
    NativeTest::TempFolder dir;
    const auto halves = [](int w) {
        return [w](int x, int, std::uint8_t* p) {
            const bool left = x < w / 2;
            p[0] = left ? 230 : 10;
            p[1] = 10;
            p[2] = left ? 10 : 230;
        };
    };
    struct Case {
        int w, h;            // the photo
        bool thumbnail;      // fit in 160 x 120, else resize to exactly rw x rh
        int rw, rh;          // the result
    } const cases[] = {
        {1280, 960, true, 160, 120},     // 1/8 exactly
        {1283, 957, true, 160, 119},     // 1/8 rounded up by the decoder
        {700, 300, true, 160, 69},       // 1/4
        {500, 400, true, 150, 120},      // 1/2
        {161, 121, true, 160, 120},      // whole
        {2048, 1536, false, 1024, 768},  // the upload size at 1/2
        {1700, 1275, false, 1024, 768},  // whole (1/2 is too small)
        {1000, 800, false, 1024, 768},   // larger than the photo: whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto path = dir / ("photo-" + std::to_string(c.w) + ".jpg");
        NativeTest::WriteAll(path, NativeTest::Jpeg(c.w, c.h, halves(c.w), 95));
        ZorvikMemory out{};
        ASSERT_TRUE(c.thumbnail ? Image_CreateThumbnail_Memory(path.c_str(), 160, 120, &out)
                                : Image_Resize_File(path.c_str(), c.rw, c.rh, &out));
        ZorvikImageRGB img{};
        ASSERT_TRUE(Image_Load_Memory(&out, &img));
        EXPECT_EQ(img.width, c.rw);
        EXPECT_EQ(img.height, c.rh);
        for (const int x : {img.width / 8, img.width - 1 - img.width / 8}) {
            const std::uint8_t* p = img.pixels + static_cast<std::size_t>(img.height / 2) * img.stride + x * 3;
            const bool left = x < img.width / 2;
            EXPECT_NEAR(p[0], left ? 230 : 10, 24) << "x " << x;
            EXPECT_NEAR(p[2], left ? 10 : 230, 24) << "x " << x;
        }
        Image_Free(&img);
        Memory_Free(&out);
    }
}

// Photos from other people: a header beyond the caps is refused before any
// pixel buffer exists, a cut file still gives a thumbnail of its size or
// nothing, never a crash.
TEST(NativeImage, HostileFilesThroughTheThumbnailAndResize) {
    NativeTest::TempFolder dir;
    const Bytes photo = NativeTest::Jpeg(1280, 960, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(y);
        p[2] = static_cast<std::uint8_t>(x ^ y);
    });
    const std::pair<const char*, Bytes> refused[] = {
        {"claims 20000 x 20000", JpegClaiming(20000, 20000)},
        {"claims 65535 x 65535", JpegClaiming(65535, 65535)},
        {"claims 0 x 0", JpegClaiming(0, 0)},
    };
    for (const auto& [name, bytes] : refused) {
        SCOPED_TRACE(name);
        const auto path = dir / "hostile.jpg";
        NativeTest::WriteAll(path, bytes);
        ZorvikMemory out{};
        EXPECT_FALSE(Image_CreateThumbnail_Memory(path.c_str(), 160, 120, &out));
        EXPECT_FALSE(Image_Resize_File(path.c_str(), 1024, 768, &out));
        EXPECT_EQ(out.bytes, nullptr);
    }
    for (const std::size_t keep : {photo.size() / 2, std::size_t{700}, std::size_t{200}}) {
        SCOPED_TRACE("cut to " + std::to_string(keep));
        const auto path = dir / "cut.jpg";
        NativeTest::WriteAll(path, Bytes(photo.begin(), photo.begin() + static_cast<long>(keep)));
        ZorvikMemory out{};
        if (Image_CreateThumbnail_Memory(path.c_str(), 160, 120, &out)) {
            ZorvikImageSize size{};
            ASSERT_TRUE(Image_GetSize_Memory(&out, &size));
            EXPECT_EQ(size.width, 160);
            EXPECT_EQ(size.height, 120);
        }
        Memory_Free(&out);
    }
}

}  // namespace
