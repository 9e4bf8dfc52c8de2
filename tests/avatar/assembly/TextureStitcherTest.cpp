/*
 * Checks the pixel arithmetic and the failure behaviour of the texture stitcher's drawing calls,
 * first on a 4 x 4 atlas with one-pixel sources, then on a 16 x 16 atlas where several draws
 * overlap. The synchronous calls write straight into the array they are given, so their result is
 * read right after the call. The queued calls run on a background queue, which the AsyncStitch
 * fixture sets up and waits on before an atlas is read. The synchronous result serves as the
 * reference for the queued one.
 */
#include "avatar/assembly/stitching/TextureStitcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BackgroundTasks.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Zorvik::TextureStitcher;

std::shared_ptr<Engine::Texture2D> Tex(int w, int h, Color32 fill, const std::string& name = "t") {
    auto t = std::make_shared<Engine::Texture2D>(w, h, Engine::TextureFormat::RGBA32, false, false, name);
    t->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(w * h), fill));
    return t;
}

// As a vector of numbers a pixel compares byte by byte, alpha included, and prints readably when
// an expectation fails.
std::vector<std::uint8_t> Bytes(Color32 c) { return {c.r, c.g, c.b, c.a}; }

struct PixelCase {
    const char* what;
    // Paints a 4 x 4 atlas at (1, 2).
    std::function<void(std::span<Color32>)> paint;
    std::vector<std::uint8_t> expected;
};

TEST(TextureStitcher, PixelFormulasAreByteExact) {
    const Color white(1, 1, 1, 1), black(0, 0, 0, 0), red(1, 0, 0, 1);
    // The inner lambda copies the colours, since the outer call's parameters are gone by the time
    // paint runs. Two rows can be checked by hand: with alpha 0 the source is multiplied by d, so
    // 200 * 0.5 = 100, 100 * 1 = 100 and 50 * 0 = 0; with alpha 255 a pure red source gives c1
    // itself, 0.2, 0.4 and 0.6 of 255, which is 51, 102 and 153.
    auto skin = [](Color32 src, Color c1, Color c2, Color c3, Color d) {
        return [=](std::span<Color32> a) {
            TextureStitcher::plopSkinOnPixelArray(a, 4, 4, 1, 2, *Tex(1, 1, src), c1, c2, c3, d);
        };
    };
    const Color m(0.2f, 0.4f, 0.6f, 0.8f);
    const Color d(0.5f, 1, 0, 1);
    // Red of the mask weighs c1 and green weighs c2, while blue becomes the output's alpha: mask
    // (137, 0, 77) with a white c1 gives 137, 137, 137 and alpha 77. A null decal means that the
    // pattern is drawn alone.
    auto pattern = [](Color32 mask, Color c1, Color c2, const Color32* decal) {
        return [=](std::span<Color32> a) {
            auto dt = decal ? Tex(1, 1, *decal) : nullptr;
            TextureStitcher::plopPatternToPixelArray(a, 4, 4, *Tex(1, 1, mask), dt.get(), 1, 2, c1, c2);
        };
    };
    // The pattern closures keep a pointer to the decal colour, not a copy, so these two must
    // outlive the case table.
    static const Color32 opaqueDecal(10, 20, 30, 255), clearDecal(10, 20, 30, 0);
    // The last argument, 1.5, scales the mask before it saturates: 170 / 255 * 1.5 is exactly 1,
    // so a red of 170 already gives the full colour.
    auto eyes = [](Color32 src, Color c1, Color c2) {
        return [=](std::span<Color32> a) {
            TextureStitcher::plopEyesOnPixelArray(a, 4, 4, 1, 2, *Tex(1, 1, src), c1, c2, 1.5f);
        };
    };
    // The half and the quarter test the rounding: 0.5 * 255 = 127.5 goes to the even 128, and 0.25
    // * 255 = 63.75 goes to 64.
    const Color flat(1, 0.5f, 0, 0.25f);
    const std::vector<PixelCase> cases = {
        {"skin alpha 0 tints the source by the default colour", skin({200, 100, 50, 0}, m, m, m, d), {100, 100, 0, 0}},
        {"skin alpha 255 is the pure mix", skin({255, 0, 0, 255}, m, white, white, d), {51, 102, 153, 0}},
        {"skin alpha 128 weighs by alpha squared", skin({255, 0, 0, 128}, m, white, white, d), {108, 216, 39, 0}},  // (128/255)^2 = 0.252, not 0.502
        {"pattern saturates", pattern({255, 255, 0, 9}, white, white, nullptr), {255, 255, 255, 0}},
        {"pattern red passes exactly", pattern({137, 0, 77, 0}, white, black, nullptr), {137, 137, 137, 77}},
        {"decal alpha 255 shows the pattern", pattern({137, 0, 77, 0}, white, black, &opaqueDecal), {137, 137, 137, 77}},
        {"decal alpha 0 shows the decal", pattern({137, 0, 77, 0}, white, black, &clearDecal), {10, 20, 30, 77}},
        {"eye blue is the white base", eyes({0, 0, 255, 255}, red, red), {255, 255, 255, 0}},
        {"170 * k * 1.5 is exactly one", eyes({170, 0, 0, 255}, red, black), {255, 0, 0, 0}},
        {"black eye mask stays black", eyes({0, 0, 0, 255}, white, white), {0, 0, 0, 0}},
        {"flat colour rounds halves to even",
         [&](std::span<Color32> a) { TextureStitcher::plopFlatColorOnPixelArray(a, 4, 4, 1, 2, 1, 1, flat); },
         {255, 128, 0, 64}},
        {"flat colour without alpha",
         [&](std::span<Color32> a) { TextureStitcher::plopFlatColorOnPixelArrayNoAlpha(a, 4, 4, 1, 2, 1, 1, flat); },
         {255, 128, 0, 0}},
        {"flat texture copies all four bytes",
         [](std::span<Color32> a) { TextureStitcher::plopFlatTextureToPixelArray(a, 4, 4, *Tex(1, 1, {1, 2, 3, 4}), 1, 2); },
         {1, 2, 3, 4}},
        {"flat texture without alpha",
         [](std::span<Color32> a) {
             TextureStitcher::plopFlatTextureToPixelArrayNoAlpha(a, 4, 4, *Tex(1, 1, {1, 2, 3, 4}), 1, 2);
         },
         {1, 2, 3, 0}},
    };
    for (const PixelCase& c : cases) {
        // A fresh zeroed atlas per case, so that a byte left by one formula can't pass for the
        // output of the next, and the forms without alpha show a 0 there.
        std::vector<Color32> atlas(16);
        c.paint(atlas);
        EXPECT_EQ(Bytes(atlas[static_cast<std::size_t>(TextureStitcher::get1DFrom2D(4, 1, 2))]), c.expected) << c.what;
        for (std::size_t i = 0; i < atlas.size(); ++i) {
            // Index 9 is the painted pixel, 2 * 4 + 1. The other fifteen must still be zero, which
            // catches a wrong stride or swapped coordinates.
            if (i != 9) {
                EXPECT_EQ(Bytes(atlas[i]), std::vector<std::uint8_t>(4, 0)) << c.what << " wrote " << i;
            }
        }
    }
}

TEST(TextureStitcher, SourcesRunOnIntoTheNextRowAndStopAtTheArrayEnd) {
    std::vector<Color32> atlas(16);
    // 3 wide at column 2: the third pixel lands on the next row's column 0.
    TextureStitcher::plopFlatTextureToPixelArray(atlas, 4, 4, *Tex(3, 1, {9, 9, 9, 9}), 2, 0);
    EXPECT_EQ(atlas[4].r, 9);
    std::vector<Color32> small(4);
    // The 2 x 1 fill starts at (1, 1) of a 2 x 2 array, so its pixels are index 3, which exists,
    // and index 4, which is one past the end and throws.
    EXPECT_THROW(TextureStitcher::plopFlatColorOnPixelArray(small, 2, 2, 1, 1, 2, 1, Color(1, 1, 1, 1)),
                 std::out_of_range);
    EXPECT_EQ(small[3].r, 255);  // the pixel before the fault stays written
}

TEST(TextureStitcher, ADecalOfAnotherSizeDrawsNothingAndSaysWhy) {
    ZorvikTest::RuntimeHarness h;
    std::vector<Color32> atlas(16);
    auto decal = Tex(1, 2, {1, 1, 1, 1}, "logo");
    // The mask is full in red and blue and c1 is white, so a single drawn pixel would show as
    // 255s. The all-zero atlas below therefore proves that the size check comes before the first
    // write.
    TextureStitcher::plopPatternToPixelArray(atlas, 4, 4, *Tex(2, 2, {255, 0, 255, 255}), decal.get(), 0, 0,
                                             Color(1, 1, 1, 1), Color(0, 0, 0, 0));
    h.ExpectLogged("Couldn't stitch pattern with decal logo, sizes do not match!\nTexture: 2x2\nDecal: 1x2");
    for (const Color32& p : atlas) EXPECT_EQ(Bytes(p), std::vector<std::uint8_t>(4, 0));
}

class AsyncStitch : public ::testing::Test {
protected:
    // The queue needs a live BackgroundTasks component. The frame is stepped so that the component
    // is up before a test queues its first job.
    void SetUp() override {
        Engine::GameObject::Create("Pool")->AddComponent<Zorvik::BackgroundTasks>();
        h.StepFrames(1);
    }
    // Queues a job behind those already waiting and blocks until it has run. As the queue works in
    // order on one thread, the earlier stitch jobs are then finished and the atlas may be read.
    // The latch is shared with the job, so it stays alive until both sides have let go of it.
    void AwaitSingle() {
        auto done = std::make_shared<std::latch>(1);
        Zorvik::BackgroundTasks::EnqueueSingleThredead([done] { done->count_down(); });
        done->wait();
    }
    ZorvikTest::RuntimeHarness h;
};

TEST_F(AsyncStitch, QueuedFormsComposeInCallOrderLikeTheSynchronousOnes) {
    const Color c1(0.3f, 0.6f, 0.9f, 1), c2(0.7f, 0.2f, 0.1f, 1), c3(0.5f, 0.5f, 0.5f, 1), d(0.9f, 0.8f, 0.7f, 1);
    std::vector<Color32> src(64);
    // Different multipliers per channel give varied bytes, with the casts wrapping past 255: at i
    // = 63 the pixel is (252, 66, 185, 181). The varied alpha takes the skin formula through many
    // blend weights.
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = Color32(static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i * 3),
                         static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 11));
    auto tex = std::make_shared<Engine::Texture2D>(8, 8, Engine::TextureFormat::RGBA32, false);
    tex->SetPixels32(src);
    auto decal = std::make_shared<Engine::Texture2D>(8, 8, Engine::TextureFormat::RGBA32, false);
    // The same pixels in reverse order, so the decal has the size the pattern call demands but
    // differs from the mask.
    std::vector<Color32> dsrc(src.rbegin(), src.rend());
    decal->SetPixels32(dsrc);

    // The reference atlas. The areas overlap on purpose, for example skin on columns 0 to 7 and
    // eyes on 4 to 11, so a queued call that ran out of turn would leave different bytes.
    std::vector<Color32> sync(256);
    TextureStitcher::plopSkinOnPixelArray(sync, 16, 16, 0, 0, *tex, c1, c2, c3, d);
    TextureStitcher::plopEyesOnPixelArray(sync, 16, 16, 4, 4, *tex, c1, c2, 1.5f);
    TextureStitcher::plopPatternToPixelArray(sync, 16, 16, *tex, decal.get(), 6, 6, c1, c2);
    TextureStitcher::plopFlatColorOnPixelArray(sync, 16, 16, 2, 10, 5, 5, c2);
    TextureStitcher::plopFlatColorOnPixelArrayNoAlpha(sync, 16, 16, 9, 1, 3, 3, c3);
    TextureStitcher::plopFlatTextureToPixelArray(sync, 16, 16, *tex, 8, 0);
    TextureStitcher::plopFlatTextureToPixelArrayNoAlpha(sync, 16, 16, *tex, 0, 8);

    auto async = std::make_shared<std::vector<Color32>>(256);
    TextureStitcher::plopSkinOnPixelArrayAsync(async, 16, 16, 0, 0, *tex, c1, c2, c3, d);
    TextureStitcher::plopEyesOnPixelArrayAsync(async, 16, 16, 4, 4, *tex, c1, c2, 1.5f);
    // Waits before the copy below is taken; otherwise the queue could still be writing the atlas
    // while it is read, and the comparison after the first advance would mean nothing.
    AwaitSingle();
    auto routine = TextureStitcher::plopPatternToPixelArrayAsync(async, 16, 16, tex, decal, 6, 6, c1, c2);
    const std::vector<Color32> beforePattern = *async;
    EXPECT_TRUE(routine.Advance());  // reads the mask, waits a frame for the decal
    AwaitSingle();
    EXPECT_EQ(*async, beforePattern) << "the decal job was queued before the second advance";
    // The second advance ends the routine and leaves its job in the queue, so the four flat draws
    // that follow line up behind the pattern as in the synchronous run.
    EXPECT_FALSE(routine.Advance());
    TextureStitcher::plopFlatColorOnPixelArrayAsync(async, 16, 16, 2, 10, 5, 5, c2);
    TextureStitcher::plopFlatColorOnPixelArrayNoAlphaAsync(async, 16, 16, 9, 1, 3, 3, c3);
    TextureStitcher::plopFlatTextureToPixelArrayAsync(async, 16, 16, *tex, 8, 0);
    TextureStitcher::plopFlatTextureToPixelArrayNoAlphaAsync(async, 16, 16, *tex, 0, 8);
    AwaitSingle();
    // The size check has to stop the test on a mismatch, because the memcmp below reads
    // sync.size() pixels from both arrays.
    ASSERT_EQ(async->size(), sync.size());
    EXPECT_EQ(std::memcmp(async->data(), sync.data(), sync.size() * sizeof(Color32)), 0);
}

TEST_F(AsyncStitch, QueuedSkinSkipsPixelsPastTheEnd) {
    auto atlas = std::make_shared<std::vector<Color32>>(4);
    // A 2 x 2 source at (1, 1) of a 2 x 2 atlas maps to indices 3, 4, 5 and 6. Only index 3
    // exists; the others are passed over without an error, unlike the synchronous flat colour,
    // which throws.
    TextureStitcher::plopSkinOnPixelArrayAsync(atlas, 2, 2, 1, 1, *Tex(2, 2, {255, 255, 255, 255}), Color(1, 1, 1, 1),
                                               Color(0, 0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 1));
    AwaitSingle();
    EXPECT_EQ((*atlas)[3].r, 255);
    h.ExpectNoErrors();
}

}  // namespace
