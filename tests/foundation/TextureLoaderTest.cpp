/*
 * Checks that textures are uploaded in blocks of at most 512x512, copied on a worker thread and
 * handed to the texture on the main thread, frame by frame. Test images give each pixel a colour
 * made from its position, so a misplaced block shows at once. Pump first lets the workers run dry
 * and then steps one frame, which is how a test moves an upload forward. The rest covers decoding
 * from bytes and from the file cache, failed and stopped requests, and the static pixel and
 * texture helpers.
 */
#include "foundation/TextureLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "filecache/PipelineFixture.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/TextureExt.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/native/NativeImageCodec.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Color32;
using Engine::Texture2D;
using Engine::TextureFormat;
using Zorvik::TextureLoader;
using Bits = TextureLoader::BitsPerPixel;

// A colour that names its pixel.
Color32 At(int x, int y) {
    // Red and green hold the low bytes of x and y, and blue holds the next four bits of each, so
    // colours are unique up to 4095 in both directions. Pixel (999, 699) gives red 231, green 187
    // and blue 3 | (2 << 4) = 35.
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
            static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4)), 255};
}

std::shared_ptr<const TextureLoader::Pixels> Image(int w, int h) {
    auto px = std::make_shared<TextureLoader::Pixels>(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) (*px)[static_cast<std::size_t>(y) * w + x] = At(x, y);
    return px;
}

class TextureLoaderTest : public ::testing::Test {
protected:
    TextureLoaderTest() {
        auto* go = Engine::GameObject::Create("System");
        go->AddComponent<Zorvik::BackgroundTasks>();
        loader = go->AddComponent<TextureLoader>();
        h.StepFrames(1);  // the pool starts
    }
    // Lets the workers finish what is queued, then runs one frame.
    void Pump() {
        // Each latch job counts down by reference to a local, so the wait must return before the
        // latch goes out of scope. The frame comes last because finished copies reach the texture
        // on the main thread.
        for (bool slow : {true, false}) {
            std::latch done(1);
            Zorvik::BackgroundTasks::EnqueueBackground([&] { done.count_down(); }, slow);
            done.wait();
        }
        std::latch single(1);
        Zorvik::BackgroundTasks::EnqueueSingleThredead([&] { single.count_down(); });
        single.wait();
        h.StepFrames(1);
    }
    // Reads the uploaded pixels, not the CPU copy, which can already hold the image before
    // anything was applied.
    static bool Filled(const Texture2D& t, int x, int y) { return t.UploadedPixels32()[static_cast<std::size_t>(y) * t.width() + x] == At(x, y); }

    ZorvikTest::RuntimeHarness h;
    TextureLoader* loader = nullptr;
};

TEST_F(TextureLoaderTest, UploadsBlocksLeftToRightThenBottomToTop) {
    auto dest = std::make_shared<Texture2D>(1000, 700, TextureFormat::RGBA32, false);
    std::shared_ptr<Texture2D> finished;
    int calls = 0;
    loader->smoothTextureUpload(Image(1000, 700), 1000, 700, dest, Bits::RGBA32, false, false,
                                [&](std::shared_ptr<Texture2D> t) {
                                    finished = t;
                                    ++calls;
                                });
    // Corners of the blocks (0,0) 512x512, (512,0) 488x512, (0,512) 512x188, (512,512) 488x188.
    struct Corner {
        // Corners are inclusive: first and last pixel of a block. Checking both shows that a block
        // arrived whole.
        int x0, y0, x1, y1;
    };
    const Corner blocks[] = {{0, 0, 511, 511}, {512, 0, 999, 511}, {0, 512, 511, 699}, {512, 512, 999, 699}};
    // Each frame uploads at least one block; a worker that finishes the next
    // copy while the main-thread queue is still draining adds it to the same
    // frame, so only the order and the progress are fixed.
    int uploaded = 0;
    // Each step must add at least one block, so four steps are enough for four blocks.
    for (int step = 0; step < 4 && uploaded < 4; ++step) {
        Pump();
        const auto up = dest->UploadedPixels32();
        const auto filled = [&](int x, int y) { return up[static_cast<std::size_t>(y) * 1000 + x] == At(x, y); };
        // Counts the blocks filled without a gap from the start of the list. The loop below then
        // requires every later block to be untouched, so a block that arrives out of order fails
        // the test.
        int now = 0;
        while (now < 4 && filled(blocks[now].x0, blocks[now].y0)) ++now;
        for (int b = 0; b < 4; ++b) {
            const bool want = b < now;
            EXPECT_EQ(filled(blocks[b].x0, blocks[b].y0), want) << "step " << step << " block " << b;
            EXPECT_EQ(filled(blocks[b].x1, blocks[b].y1), want) << "step " << step << " block " << b;
        }
        EXPECT_GT(now, uploaded) << "step " << step;
        uploaded = now;
    }
    ASSERT_EQ(uploaded, 4);
    EXPECT_EQ(calls, 0);
    // The loader is free as soon as the last block is copied, before the final apply and the
    // callback, which take one more frame each.
    EXPECT_FALSE(loader->working());
    const auto applies = dest->applyCount();
    h.StepFrames(1);  // the final apply
    EXPECT_EQ(dest->applyCount(), applies + 1);
    EXPECT_TRUE(dest->isReadable());  // keep_readable false: not released
    EXPECT_EQ(calls, 0);
    h.StepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(finished, dest);
    // 700 * 999 is 699300, and modulo 1000 that is 300, so this looks at pixel (300, 0).
    EXPECT_EQ(dest->GetPixels32()[700 * 999 % 1000], At(700 * 999 % 1000, 0));  // the CPU copy followed
    h.ExpectNoErrors();
}

// A block job waiting on the worker holds the source pixels, not the
// destination: an upload stopped meanwhile frees its texture at once, on the
// main thread, and the late job finds nothing to upload.
TEST_F(TextureLoaderTest, AStoppedUploadFreesItsTextureWhileItsBlockWaitsOnTheWorker) {
    // busy tells the test that the worker has entered the blocking job, and release keeps it
    // there. Without waiting for busy, the upload's block would not be certain to queue behind a
    // running job.
    std::latch busy(1), release(1);
    Zorvik::BackgroundTasks::EnqueueSingleThredead([&] {
        busy.count_down();
        release.wait();
    });
    busy.wait();
    auto dest = std::make_shared<Texture2D>(1024, 512, TextureFormat::RGBA32, false);
    const std::weak_ptr<Texture2D> watched = dest;
    bool finished = false;
    // dest is moved in, so the test keeps only the weak pointer. If that expires, neither the
    // loader nor the queued job owns the texture.
    loader->smoothTextureUpload(Image(1024, 512), 1024, 512, std::move(dest), Bits::RGBA32, false, false,
                                [&](std::shared_ptr<Texture2D>) { finished = true; });
    ASSERT_TRUE(loader->working());  // the first block is queued behind the busy job
    loader->StopAllCoroutines();
    EXPECT_FALSE(loader->working());
    EXPECT_TRUE(watched.expired()) << "the queued block job holds the texture";
    // The worker must be let go before Pump, which waits for a job on that same thread and would
    // otherwise hang.
    release.count_down();
    Pump();
    Pump();
    EXPECT_FALSE(finished);
    h.ExpectNoErrors();
}

TEST_F(TextureLoaderTest, BlockCountsAtTheWorkspaceEdge) {
    // 512 fills exactly one block, and one more pixel in width forces a second.
    for (int width : {512, 513}) {
        auto dest = std::make_shared<Texture2D>(width, 512, TextureFormat::RGB24, false);
        bool done = false;
        loader->smoothTextureUpload(Image(width, 512), width, 512, dest, Bits::RGB24, true, true,
                                    [&](std::shared_ptr<Texture2D>) { done = true; });
        Pump();
        EXPECT_TRUE(Filled(*dest, 511, 511));
        if (width == 513) Pump();  // a second block, 1 pixel wide
        ASSERT_TRUE(h.RunUntil([&] { return done; }, 4));
        EXPECT_TRUE(Filled(*dest, width - 1, 511));
        // Here both flags are true and the texture ends unreadable, unlike the uploads above that
        // pass false twice and stay readable.
        EXPECT_FALSE(dest->isReadable());
    }
}

TEST_F(TextureLoaderTest, SecondUploadWaitsForTheFirstToCopyAllItsBlocks) {
    auto a = std::make_shared<Texture2D>(1024, 512, TextureFormat::RGBA32, false);
    auto b = std::make_shared<Texture2D>(512, 512, TextureFormat::RGBA32, false);
    // An upload may come without a callback; the blocks are copied just the same.
    loader->smoothTextureUpload(Image(1024, 512), 1024, 512, a, Bits::RGBA32, false, false, nullptr);
    loader->smoothTextureUpload(Image(512, 512), 512, 512, b, Bits::RGBA32, false, false, nullptr);
    // b's block may come only after both of a's.
    for (int step = 0; step < 4 && !Filled(*b, 511, 511); ++step) {
        Pump();
        EXPECT_TRUE(Filled(*a, 0, 0)) << "step " << step;
        // Once the first pixel of b is there, the last pixel of a must be there too, however many
        // blocks one frame took.
        if (Filled(*b, 0, 0)) {
            EXPECT_TRUE(Filled(*a, 1023, 511)) << "step " << step;
        }
    }
    EXPECT_TRUE(Filled(*b, 511, 511));
}

TEST_F(TextureLoaderTest, WithoutGpuCopiesTheImageIsSetAtOnce) {
    // Must be set before the upload starts. Without copy support the whole image goes into the CPU
    // pixels during the call, with no worker job, which is why this test steps frames and never
    // pumps.
    h.runtime().Service<Engine::DeviceDescription>().Set("graphics.copyTextureSupport", false);
    auto dest = std::make_shared<Texture2D>(600, 20, TextureFormat::RGBA32, true);
    bool done = false;
    loader->smoothTextureUpload(Image(600, 20), 600, 20, dest, Bits::RGBA32, true, false,
                                [&](std::shared_ptr<Texture2D>) { done = true; });
    EXPECT_EQ(dest->GetPixels32()[599], At(599, 0));
    // x = 599 is 2 * 256 + 87, so the expected pixel has red 87 and blue 2. It is in the CPU copy
    // already but not yet uploaded.
    EXPECT_FALSE(Filled(*dest, 599, 0));
    h.StepFrames(1);
    EXPECT_TRUE(Filled(*dest, 599, 19));  // applied one frame later
    EXPECT_FALSE(done);
    h.StepFrames(1);
    EXPECT_TRUE(done);  // reported one frame after that
}

TEST_F(TextureLoaderTest, FailuresEndTheRequest) {
    // Size mismatch: logged, no callback.
    auto dest = std::make_shared<Texture2D>(10, 10, TextureFormat::RGBA32, false);
    int calls = 0;
    // The mismatch is found during the call itself, so the log can be checked without pumping.
    // calls must stay 0 here, as the count of 1 further down belongs to the next upload alone.
    loader->smoothTextureUpload(Image(10, 10), 10, 9, dest, Bits::RGBA32, false, false,
                                [&](std::shared_ptr<Texture2D>) { ++calls; });
    h.ExpectLogged("Can't smooth upload texture! Data and texture are different sizes: 10x9 vs 10x10",
                   Engine::LogType::Error);

    // A source shorter than its size fails its block copy; the upload ends with no texture.
    std::shared_ptr<Texture2D> got = dest;
    // got starts as dest, so finding it null afterwards proves that the callback ran and passed no
    // texture.
    loader->smoothTextureUpload(Image(10, 5), 10, 10, dest, Bits::RGBA32, false, false,
                                [&](std::shared_ptr<Texture2D> t) {
                                    got = t;
                                    ++calls;
                                });
    Pump();
    h.StepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
    EXPECT_FALSE(loader->working());
    // The source has 50 pixels where 100 are needed. Rows 0 to 4 copy fine, and row 5 starts at
    // source index 5 * 10 = 50, one past the end. The target is the 512x512 workspace of 262144
    // pixels, where row 5 starts at 5 * 512 = 2560.
    EXPECT_EQ(h.LogCount("TextureLoader CopyPixels OOR! DestLength: 262144 DestPos: 2560 SrcLength: 50 SrcPos: 50\n"
                         "Index was outside the bounds of the array.",
                         Engine::LogType::Error),
              1);

    // Later uploads go on.
    auto next = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    bool done = false;
    // The failed block must not keep the loader busy, or this upload would wait forever for its
    // turn.
    loader->smoothTextureUpload(Image(4, 4), 4, 4, next, Bits::RGBA32, false, false,
                                [&](std::shared_ptr<Texture2D>) { done = true; });
    Pump();
    ASSERT_TRUE(h.RunUntil([&] { return done; }, 4));
    EXPECT_TRUE(Filled(*next, 3, 3));

    // Undecodable bytes and empty pixel input end with no texture.
    int nones = 0;
    loader->FromEncoded({1, 2, 3, 4, 5}, [&](std::shared_ptr<Texture2D> t) { nones += t == nullptr; });
    // Three bytes do not make one four-byte pixel, so the converted image is empty.
    loader->FromBytesRGBA({1, 2, 3}, 1, 1, TextureFormat::RGBA32, Bits::RGBA32, false, false,
                          [&](std::shared_ptr<Texture2D> t) { nones += t == nullptr; });
    Pump();
    Pump();
    EXPECT_EQ(nones, 2);
}

TEST_F(TextureLoaderTest, FromEncodedMakesAnUnreadableRgb24TextureBottomRowFirst) {
    // 3 x 2 image, rows top-down in the file.
    const std::vector<std::uint8_t> rgb = {10, 0, 0, 20, 0, 0, 30, 0, 0,   // top row
                                           40, 0, 0, 50, 0, 0, 60, 0, 0};  // bottom row
    const auto path = h.dataPath() / "tiny.png";
    ASSERT_TRUE(Engine::NativeImageCodec::WritePng(path.string(), rgb.data(), 3, 2, 9));
    // FromEncoded takes the encoded file content, so the image just written is read back as raw
    // bytes.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::shared_ptr<Texture2D> tex;
    loader->FromEncoded(png, [&](std::shared_ptr<Texture2D> t) { tex = t; });
    // Decoding and upload pass between worker and main thread several times, so each check pumps
    // the workers as well as the frame.
    ASSERT_TRUE(h.RunUntil(
        [&] {
            Pump();
            return tex != nullptr;
        },
        10));
    EXPECT_EQ(tex->format(), TextureFormat::RGB24);
    EXPECT_EQ(tex->mipmapCount(), 1);
    EXPECT_FALSE(tex->isReadable());
    const auto px = tex->UploadedPixels32();
    EXPECT_EQ(px[0].r, 40);  // pixel (0, 0) is the bottom-left one
    // Index 5 is 1 * 3 + 2, the right end of the upper row, which came first in the file.
    EXPECT_EQ(px[5].r, 30);
}

// Files come from the stand-in through the file cache.
class TextureFromFileCacheTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, as the next line needs the cache object it prepares.
        CacheTest::PipelineFixture::SetUp();
        loader = app.cacheObject->AddComponent<TextureLoader>();
    }
    static std::string Jpeg(int width, int height) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 90);
        std::vector<std::uint8_t> out;
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a string, hence EXPECT.
        EXPECT_TRUE(Engine::NativeImageCodec::EncodeJpeg(rgb.data(), width, height, width * 3, 90, out));
        return {out.begin(), out.end()};
    }
    TextureLoader* loader = nullptr;
};

TEST_F(TextureFromFileCacheTest, TheActionGetsTheFilesMetadataAndItsDecodedTexture) {
    struct Case {
        const char* name;
        std::string id;
        std::optional<std::string> bytes;  // none: the backend does not know the file
        bool texture;
    };
    const std::vector<Case> cases = {
        {"an image", "picture00001", Jpeg(40, 30), true},
        {"not an image", "notimage0001", std::string("plain words"), false},
        {"unknown to the backend", "missing00001", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) Files().AddFile(c.id, *c.bytes, "f.jpg", "image/jpeg");
        bool called = false;
        bool gone = false;
        std::optional<Zorvik::FileData> meta;
        std::shared_ptr<Texture2D> tex;
        loader->FromFileCache(app.consumer, c.id, [&](const Zorvik::FileData* data, std::shared_ptr<Texture2D> t) {
            called = true;
            // The error is recognised by its address, not its content. The pointer may also be
            // null, so the metadata is copied only when it is neither.
            gone = data == &Zorvik::FileCache::GoneError();
            if (data && !gone) meta = *data;
            tex = std::move(t);
        });
        ASSERT_TRUE(Pump([&] { return called; }));
        // Text that is not an image still delivers its metadata, just with a null texture; only an
        // unknown file reports the error object.
        EXPECT_EQ(static_cast<bool>(tex), c.texture);
        if (c.texture) {
            EXPECT_EQ(tex->width(), 40);
            EXPECT_EQ(tex->height(), 30);
            EXPECT_EQ(tex->format(), TextureFormat::RGB24);
        }
        if (c.bytes) {
            ASSERT_TRUE(meta);
            EXPECT_EQ(meta->filename, "f.jpg");
            // This is the size of the stored file, not of the decoded pixels, which would be 40 *
            // 30 * 3 = 3600 bytes for the image.
            EXPECT_EQ(meta->length, static_cast<std::int64_t>(c.bytes->size()));
        } else {
            EXPECT_TRUE(gone);
        }
    }
}

TEST_F(TextureFromFileCacheTest, AConsumerGoneFirstGetsNothing) {
    Files().AddFile("picture00002", Jpeg(8, 8), "f.jpg", "image/jpeg");
    Engine::GameObject* consumer = Engine::GameObject::Create("Short-lived");
    bool called = false;
    loader->FromFileCache(consumer, "picture00002", [&](const Zorvik::FileData*, std::shared_ptr<Texture2D>) { called = true; });
    // Destroyed before the first pump, while the request is still open. The callback must then be
    // dropped quietly, without a null result or an error in the log.
    Engine::Object::DestroyImmediate(consumer);
    PumpFor(5);
    EXPECT_FALSE(called);
    h.ExpectNoErrors();
}

TEST(TextureLoaderHelpers, ConversionsAndCopyBounds) {
    const std::vector<std::uint8_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Only whole pixels are converted: ten bytes give three RGB pixels with one byte left over, or
    // two RGBA pixels with two left over. RGB data has no alpha, so the caller supplies it.
    const auto rgb = TextureLoader::BytesRGBToColor32(ten, 77);
    ASSERT_EQ(rgb.size(), 3u);
    EXPECT_EQ(rgb[2], (Color32{7, 8, 9, 77}));
    const auto rgba = TextureLoader::BytesRGBAToColor32(ten);
    ASSERT_EQ(rgba.size(), 2u);
    EXPECT_EQ(rgba[1], (Color32{5, 6, 7, 8}));
    EXPECT_TRUE(TextureLoader::BytesRGBToColor32({}, 255).empty());

    std::vector<Color32> src(4 * 4), dst(3 * 3);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = {static_cast<std::uint8_t>(i), 0, 0, 0};
    // Copies a 2x2 area from (1, 2) in a source 4 wide to (1, 0) in a target 3 wide. The first
    // pixel goes from index 2 * 4 + 1 = 9 to 1, the last from 3 * 4 + 2 = 14 to 1 * 3 + 2 = 5.
    TextureLoader::copyPixels(src, 4, 1, 2, dst, 3, 1, 0, 2, 2);
    EXPECT_EQ(dst[1].r, 9);   // source (1, 2)
    EXPECT_EQ(dst[5].r, 14);  // source (2, 3) at destination (2, 1)

    ZorvikTest::RuntimeHarness h;
    // The first pixel, at 3 * 4 + 3 = 15, is the last one of the source and still copies. The
    // second would read index 16, which is why the message reports target position 1.
    EXPECT_THROW(TextureLoader::copyPixels(src, 4, 3, 3, dst, 3, 0, 0, 2, 1), std::out_of_range);
    h.ExpectLogged("TextureLoader CopyPixels OOR! DestLength: 9 DestPos: 1 SrcLength: 16 SrcPos: 16\n"
                   "Index was outside the bounds of the array.",
                   Engine::LogType::Error);
    // A negative start is refused as well, not wrapped round to a huge index.
    EXPECT_THROW(TextureLoader::copyPixels(src, 4, -1, 0, dst, 3, 0, 0, 1, 1), std::out_of_range);
}

TEST(TextureExt, CropsRotatesScalesAndMergesAlpha) {
    ZorvikTest::RuntimeHarness h;
    Texture2D src(100, 80, TextureFormat::RGBA32, false);
    std::vector<Color32> px(100 * 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) px[static_cast<std::size_t>(y) * 100 + x] = At(x, y);
    src.SetPixels32(px);

    auto crop = Zorvik::TextureExt::Crop(src, 50, 50);
    // The crop is taken from the middle: (100 - 50) / 2 = 25 and (80 - 50) / 2 = 15.
    EXPECT_EQ(crop->GetPixel32(0, 0), At(25, 15));
    EXPECT_EQ(crop->format(), TextureFormat::RGBA32);
    EXPECT_GT(crop->mipmapCount(), 1);
    EXPECT_TRUE(crop->isReadable());
    // One pixel wider than the source is refused; the crop never pads.
    EXPECT_THROW(Zorvik::TextureExt::Crop(src, 101, 10), std::invalid_argument);

    auto left = Zorvik::TextureExt::RotateLeft(src);
    EXPECT_EQ(left->width(), 80);
    EXPECT_EQ(left->height(), 100);
    // Width and height swap. These corners fit target (x, y) = source (99 - y, x), and the right
    // turn below fits source (y, 79 - x), so one undoes the other.
    EXPECT_EQ(left->GetPixel32(0, 0), At(99, 0));
    EXPECT_EQ(left->GetPixel32(79, 99), At(0, 79));
    auto right = Zorvik::TextureExt::RotateRight(src);
    EXPECT_EQ(right->GetPixel32(0, 0), At(0, 79));
    EXPECT_EQ(right->GetPixel32(79, 99), At(99, 0));

    auto half = Zorvik::TextureExt::Scale(src, 50, 40);
    // Halving picks single source pixels, here (49 * 2, 39 * 2), and does not average. A blend
    // would spoil the position colours.
    EXPECT_EQ(half->GetPixel32(49, 39), At(98, 78));

    Texture2D mask(10, 8, TextureFormat::RGBA32, false);
    std::vector<Color32> m(80, Color32{0, 0, 0, 9});
    // The mask is a tenth of the source in both directions, so source pixel (99, 79) falls on its
    // last pixel, (9, 7). Colour comes from the source and only alpha from the mask.
    m[static_cast<std::size_t>(7 * 10 + 9)] = {0, 0, 0, 200};
    mask.SetPixels32(m);
    auto merged = Zorvik::TextureExt::WithAlpha(src, mask);
    EXPECT_EQ(merged->GetPixel32(99, 79).a, 200);
    EXPECT_EQ(merged->GetPixel32(99, 79).r, At(99, 79).r);
    EXPECT_EQ(merged->GetPixel32(0, 0).a, 9);

    auto tex = std::make_shared<Texture2D>(64, 32);
    auto sprite = Zorvik::TextureExt::ToSprite(tex);
    EXPECT_EQ(sprite->rect().width, 64);
    // The pivot is in pixels and lies at the centre, half of 64 and half of 32.
    EXPECT_EQ(sprite->pivot(), (Engine::Vector2(32, 16)));
    EXPECT_EQ(Zorvik::TextureExt::ToSprite(std::shared_ptr<Texture2D>()), nullptr);
    // The overload for the base texture type must find the 2D texture behind the pointer.
    EXPECT_NE(Zorvik::TextureExt::ToSprite(std::shared_ptr<Engine::Texture>(tex)), nullptr);
}

}  // namespace
