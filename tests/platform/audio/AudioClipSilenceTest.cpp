// AudioClip::Silence: the frames given turn silent, wrapping at the end of
// the clip like SetData; everything else keeps its samples; a bad range is
// refused with a log line and changes nothing; a clip made empty gives back
// the chunks it leaves silent.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::AudioClip;

std::vector<float> Samples(const AudioClip& clip) {
    std::vector<float> out(static_cast<std::size_t>(clip.samples() * clip.channels()));
    clip.GetData(out, 0);
    return out;
}

TEST(AudioClipSilence, TheFramesGivenTurnSilentWrappingAtTheEnd) {
    ZorvikTest::RuntimeHarness h;
    struct Case {
        const char* what;
        bool made;  // made empty by Create, or of given samples
        int channels, offset, length;
    };
    const Case cases[] = {
        {"made, mono, inside", true, 1, 3, 4},
        {"made, stereo, wrapping", true, 2, 8, 4},
        {"given, stereo, wrapping", false, 2, 9, 3},
        {"given, mono, the whole clip", false, 1, 0, 10},
        {"made, nothing", true, 1, 5, 0},
    };
    for (const Case& c : cases) {
        constexpr int kFrames = 10;
        std::vector<float> pattern(static_cast<std::size_t>(kFrames * c.channels));
        for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = 0.5f + static_cast<float>(i);
        std::shared_ptr<AudioClip> clip =
            c.made ? AudioClip::Create("ring", kFrames, c.channels, 48000, false)
                   : AudioClip::FromSamples("given", pattern, c.channels, 48000);
        ASSERT_TRUE(clip) << c.what;
        if (c.made) {
            ASSERT_TRUE(clip->SetData(pattern, 0));
        }
        ASSERT_TRUE(clip->Silence(c.offset, c.length)) << c.what;
        const std::vector<float> after = Samples(*clip);
        for (int f = 0; f < kFrames; ++f) {
            const bool silenced = (f - c.offset + kFrames) % kFrames < c.length;
            for (int ch = 0; ch < c.channels; ++ch) {
                const auto i = static_cast<std::size_t>(f * c.channels + ch);
                EXPECT_EQ(after[i], silenced ? 0.0f : pattern[i]) << c.what << ": frame " << f;
            }
        }
    }
    h.ExpectNoErrors();
}

TEST(AudioClipSilence, ABadRangeIsRefusedAndChangesNothing) {
    ZorvikTest::RuntimeHarness h;
    std::vector<float> pattern(20, 0.75f);
    auto clip = AudioClip::FromSamples("given", pattern, 2, 48000);
    ASSERT_TRUE(clip);
    struct Case {
        int offset, length;
        const char* logged;
    };
    const Case cases[] = {
        {-1, 2, "AudioClip.Silence on 'given': offset -1 outside the clip's 10 sample frames"},
        {10, 1, "AudioClip.Silence on 'given': offset 10 outside the clip's 10 sample frames"},
        {0, 11, "AudioClip.Silence on 'given': 22 samples do not fit the clip's 20"},
        {0, -3, "AudioClip.Silence on 'given': -3 sample frames"},
    };
    for (const Case& c : cases) {
        h.ClearLog();
        EXPECT_FALSE(clip->Silence(c.offset, c.length));
        h.ExpectLogged(c.logged, Engine::LogType::Error);
        EXPECT_EQ(Samples(*clip), pattern);
    }
}

// Writes, reads and silence that cross chunks and the clip's end: every
// sample lands where it belongs, a chunk is held once written and given back
// once nothing in it sounds, and what lies outside a range is kept.
TEST(AudioClipSilence, ChunksAreCrossedAndGivenBackWhereNothingSoundsInThem) {
    ZorvikTest::RuntimeHarness h;
    constexpr int kChunk = AudioClip::kChunkFrames;
    constexpr int kFrames = 2 * kChunk + kChunk / 2;  // the last chunk half used
    constexpr std::size_t kChunkBytes = std::size_t(kChunk) * 2 * sizeof(float);
    auto clip = AudioClip::Create("ring", kFrames, 2, 48000, false);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->heldBytes(), 0u);
    // 1.5 chunks of frames from 300 frames before the end: the last chunk,
    // then round to the first two.
    std::vector<float> pattern(std::size_t(kChunk + kChunk / 2) * 2);
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = 1.0f + float(i);
    ASSERT_TRUE(clip->SetData(pattern, kFrames - 300));
    EXPECT_EQ(clip->heldBytes(), 3 * kChunkBytes);
    std::vector<float> back(pattern.size());
    ASSERT_TRUE(clip->GetData(back, kFrames - 300));
    EXPECT_EQ(back, pattern);
    const auto at = [&](int frame) { return clip->Sample(frame, 1); };
    EXPECT_EQ(at(kFrames - 301), 0.0f);
    EXPECT_EQ(at(0), pattern[2 * 300 + 1]);
    // Silence over the last chunk's written part and the first chunk's
    // start: the last chunk goes back; the first keeps the rest of its sound.
    ASSERT_TRUE(clip->Silence(kFrames - 300, 310));
    EXPECT_EQ(clip->heldBytes(), 2 * kChunkBytes);
    EXPECT_EQ(at(9), 0.0f);
    EXPECT_EQ(at(10), pattern[2 * 310 + 1]);
    // The rest of the first chunk, in two pieces: it goes back with the second.
    ASSERT_TRUE(clip->Silence(10, kChunk - 20));
    EXPECT_EQ(clip->heldBytes(), 2 * kChunkBytes);
    ASSERT_TRUE(clip->Silence(kChunk - 10, 10 + kChunk));
    EXPECT_EQ(clip->heldBytes(), 0u);
    std::vector<float> all(std::size_t(kFrames) * 2, 1.0f);
    ASSERT_TRUE(clip->GetData(all, 0));
    EXPECT_EQ(all, std::vector<float>(all.size(), 0.0f));
    h.ExpectNoErrors();
}

// A ring of a minute holds chunks only where sound is left in it.
TEST(AudioClipSilence, ARingMadeEmptyGivesBackTheChunksItLeavesSilent) {
    ZorvikTest::RuntimeHarness h;
    auto ring = AudioClip::Create("ring", 48000 * 60, 1, 48000, false);
    ASSERT_TRUE(ring);
    const std::vector<float> voice(48000, 0.5f);  // a second, 187.5 KiB
    for (int s = 0; s < 10; ++s) ASSERT_TRUE(ring->SetData(voice, s * 48000));
    const auto resident = [&] { return static_cast<long long>(ring->heldBytes()); };
    EXPECT_GE(resident(), 10 * 48000 * 4);
    // Cleared block by block behind a play position, as a receiver does.
    for (int block = 0; block < 9 * 50; ++block) ASSERT_TRUE(ring->Silence(block * 960, 960));
    EXPECT_LE(resident(), 48000 * 4 + 2 * 4096) << "the last second, and a chunk either side";
    std::vector<float> last(48000);
    ring->GetData(last, 9 * 48000);
    EXPECT_EQ(last, voice);
}

// Silence that keeps the chunks writes zeros at once; the chunks go back
// when a later Silence gives back the stretch, and nothing outside it is
// touched.
TEST(AudioClipSilence, KeptChunksReadSilentAndGoBackWithTheStretchGivenBackLater) {
    ZorvikTest::RuntimeHarness h;
    auto ring = AudioClip::Create("ring", 48000 * 60, 1, 48000, false);
    ASSERT_TRUE(ring);
    const std::vector<float> voice(48000, 0.5f);
    for (int s = 0; s < 10; ++s) ASSERT_TRUE(ring->SetData(voice, s * 48000));
    const auto resident = [&] { return static_cast<long long>(ring->heldBytes()); };
    const long long written = resident();
    for (int block = 0; block < 9 * 50; ++block)
        ASSERT_TRUE(ring->Silence(block * 960, 960, AudioClip::SilencedChunks::Keep));
    EXPECT_EQ(resident(), written) << "kept";
    std::vector<float> part(48000);
    for (int s = 0; s < 9; ++s) {
        ring->GetData(part, s * 48000);
        EXPECT_EQ(part, std::vector<float>(48000, 0.0f)) << "second " << s << " reads silent";
    }
    ASSERT_TRUE(ring->Silence(0, 9 * 48000));
    EXPECT_LE(resident(), 48000 * 4 + 2 * 4096) << "the last second, and a chunk either side";
    ring->GetData(part, 9 * 48000);
    EXPECT_EQ(part, voice);
}

}  // namespace
