// AudioClip::Silence: the frames given turn silent, wrapping at the end of
// the clip like SetData; everything else keeps its samples; a bad range is
// refused with a log line and changes nothing; a clip made empty gives back
// the pages it leaves silent.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "support/ResidentMemory.h"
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

// A ring of a minute holds pages only where sound is left in it.
TEST(AudioClipSilence, ARingMadeEmptyGivesBackThePagesItLeavesSilent) {
    ZorvikTest::RuntimeHarness h;
    auto ring = AudioClip::Create("ring", 48000 * 60, 1, 48000, false);
    ASSERT_TRUE(ring);
    const std::vector<float> voice(48000, 0.5f);  // a second, 187.5 KiB
    for (int s = 0; s < 10; ++s) ASSERT_TRUE(ring->SetData(voice, s * 48000));
    const auto resident = [&] { return ZorvikTest::ResidentBytesOfMapping(ring->data()); };
    EXPECT_GE(resident(), 10 * 48000 * 4);
    // Cleared block by block behind a play position, as a receiver does.
    for (int block = 0; block < 9 * 50; ++block) ASSERT_TRUE(ring->Silence(block * 960, 960));
    EXPECT_LE(resident(), 48000 * 4 + 2 * 4096) << "the last second, and a page either side";
    std::vector<float> last(48000);
    ring->GetData(last, 9 * 48000);
    EXPECT_EQ(last, voice);
}

// Silence that keeps the pages writes zeros at once; the pages go back when
// a later Silence gives back the stretch, in one call, and nothing outside
// it is touched.
TEST(AudioClipSilence, KeptPagesReadSilentAndGoBackWithTheStretchGivenBackLater) {
    ZorvikTest::RuntimeHarness h;
    auto ring = AudioClip::Create("ring", 48000 * 60, 1, 48000, false);
    ASSERT_TRUE(ring);
    const std::vector<float> voice(48000, 0.5f);
    for (int s = 0; s < 10; ++s) ASSERT_TRUE(ring->SetData(voice, s * 48000));
    const auto resident = [&] { return ZorvikTest::ResidentBytesOfMapping(ring->data()); };
    const long long written = resident();
    for (int block = 0; block < 9 * 50; ++block)
        ASSERT_TRUE(ring->Silence(block * 960, 960, AudioClip::SilencedPages::Keep));
    EXPECT_EQ(resident(), written) << "kept";
    std::vector<float> part(48000);
    for (int s = 0; s < 9; ++s) {
        ring->GetData(part, s * 48000);
        EXPECT_EQ(part, std::vector<float>(48000, 0.0f)) << "second " << s << " reads silent";
    }
    ASSERT_TRUE(ring->Silence(0, 9 * 48000));
    EXPECT_LE(resident(), 48000 * 4 + 2 * 4096) << "the last second, and a page either side";
    ring->GetData(part, 9 * 48000);
    EXPECT_EQ(part, voice);
}

}  // namespace
