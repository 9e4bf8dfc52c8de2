// The WAV writer: the canonical header for n samples at a rate, samples as
// 16-bit values truncated toward zero, the file name's extension, and a file
// that cannot be written.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "support/RuntimeHarness.h"
#include "voice/AudioFileUtility.h"

using Zorvik::AudioFileUtility;
using Format = Zorvik::AudioFileUtility::SupportedFormats;

namespace {

// Checks the WAV writer byte by byte, with small readers that pull little-endian numbers, samples
// and four-letter tags out of its output. The header and scaling tests compare these with values
// worked out independently. The clip and saving tests then take WriteWAVFile as their reference,
// so they show agreement with it and not the format itself. The readers index without checking
// bounds, which is why the header test asserts the total size before it reads a field.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Each byte is widened before the shift; as a plain int, a top byte of 128 or more shifted by
    // 24 would not fit.
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::int16_t Sample(const std::vector<std::uint8_t>& b, std::size_t i) {
    // Samples follow the 44 header bytes, two bytes each, so sample 3 starts at byte 50. The cast
    // restores the sign.
    return static_cast<std::int16_t>(U16(b, 44 + 2 * i));
}
std::string Text(const std::vector<std::uint8_t>& b, std::size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

TEST(AudioFileUtility, TheHeaderCarriesTheSizesAndTheRateOfTheSamples) {
    struct Case {
        std::size_t samples;
        int rate;
    };
    // Zero samples must still give a complete 44-byte header, with a data size of 0 and a RIFF
    // size of 36.
    for (const Case c : {Case{16000, 16000}, Case{0, 8000}, Case{1, 48000}, Case{2880, 48000}}) {
        SCOPED_TRACE(std::to_string(c.samples) + " at " + std::to_string(c.rate));
        const std::vector<float> s(c.samples, 0.25f);
        const auto wav = AudioFileUtility::GetBytes(s, c.rate, Format::WAV);
        ASSERT_TRUE(wav);
        const auto& b = *wav;
        ASSERT_EQ(b.size(), 44 + 2 * c.samples);
        EXPECT_EQ(Text(b, 0), "RIFF");
        EXPECT_EQ(U32(b, 4), 36 + 2 * c.samples);
        EXPECT_EQ(Text(b, 8), "WAVE");
        EXPECT_EQ(Text(b, 12), "fmt ");
        EXPECT_EQ(U32(b, 16), 16u);
        EXPECT_EQ(U16(b, 20), 1) << "PCM";
        EXPECT_EQ(U16(b, 22), 1) << "mono";
        EXPECT_EQ(U32(b, 24), static_cast<std::uint32_t>(c.rate));
        // Bytes per second are the rate times one channel times two bytes, so 48000 gives 96000.
        EXPECT_EQ(U32(b, 28), static_cast<std::uint32_t>(2 * c.rate));
        EXPECT_EQ(U16(b, 32), 2);
        EXPECT_EQ(U16(b, 34), 16);
        EXPECT_EQ(Text(b, 36), "data");
        EXPECT_EQ(U32(b, 40), 2 * c.samples);
    }
    // One second at 16 kHz, in the numbers a reader checks.
    const auto second = AudioFileUtility::WriteWAVFile(std::vector<float>(16000), 16000);
    EXPECT_EQ(second.size(), 32044u);
    // The RIFF size leaves out the first eight bytes of the file: 32044 - 8 = 32036.
    EXPECT_EQ(U32(second, 4), 32036u);
    EXPECT_EQ(U32(second, 40), 32000u);
}

TEST(AudioFileUtility, SamplesAreScaledBy32767AndTruncatedTowardZeroAndOutOfRangeValuesClamp) {
    struct Case {
        float in;
        std::int16_t out;
    };
    // Rounding would show here: 0.5 x 32767 = 16383.5 becomes 16383, and 0.99999 gives 32766.67,
    // which becomes 32766. The scale is symmetric, so -1 gives -32767 and -32768 is not reached.
    // NaN has no place in a clamp and is expected as 0.
    const Case cases[] = {{1.0f, 32767},   {-1.0f, -32767}, {0.5f, 16383},   {-0.5f, -16383}, {0.0f, 0},
                          {0.00003f, 0},   {-0.00003f, 0},  {0.99999f, 32766}, {2.0f, 32767},  {-7.5f, -32767},
                          {std::numeric_limits<float>::infinity(), 32767}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    std::vector<float> in;
    for (const Case& c : cases) in.push_back(c.in);
    const auto wav = AudioFileUtility::WriteWAVFile(in, 16000);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Sample(wav, i), cases[i].out) << cases[i].in;
}

TEST(AudioFileUtility, AClipGivesItsSamplesAtItsRate) {
    ZorvikTest::RuntimeHarness h;
    auto clip = Engine::AudioClip::Create("Clip", 4, 1, 22050, false);
    const std::vector<float> s{0.5f, -0.5f, 1.0f, 0.0f};
    clip->SetData(s, 0);
    const auto wav = AudioFileUtility::GetBytes(*clip, Format::WAV);
    ASSERT_TRUE(wav);
    // Comparing all bytes covers the header too, so the clip's 22050 has to arrive there as well
    // as its samples.
    EXPECT_EQ(*wav, AudioFileUtility::WriteWAVFile(s, 22050));
}

TEST(AudioFileUtility, SaveAudioKeepsAWavNameInAnyCaseAndNamesAnyOtherDotWAV) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    const std::filesystem::path dir = h.dataPath() / "saved";
    std::filesystem::create_directories(dir);
    const std::vector<float> s{0.5f, -1.0f};
    struct Case {
        const char* given;
        const char* written;
    };
    // Only the end of the name counts, in any case and without needing a dot: "cwav" stays as it
    // is, while "e.wav.txt" gets the extension added. An existing extension is kept, not replaced.
    for (const Case c : {Case{"a.wav", "a.wav"}, Case{"b.WaV", "b.WaV"}, Case{"cwav", "cwav"}, Case{"clip", "clip.WAV"},
                         Case{"d.mp3", "d.mp3.WAV"}, Case{"e.wav.txt", "e.wav.txt.WAV"}}) {
        SCOPED_TRACE(c.given);
        ASSERT_TRUE(AudioFileUtility::SaveAudio(s, 8000, Format::WAV, (dir / c.given).string()));
        std::ifstream in(dir / c.written, std::ios::binary);
        ASSERT_TRUE(in) << c.written;
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes, AudioFileUtility::WriteWAVFile(s, 8000));
    }
    h.ExpectNoErrors();
}

TEST(AudioFileUtility, AFileThatCannotBeWrittenIsLoggedWithItsPathAndAnswersFalse) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    // The folder is not created, so opening the file fails with ENOENT, whose text the log line
    // must carry.
    const std::string path = (h.dataPath() / "no-such-folder" / "x.wav").string();
    EXPECT_FALSE(AudioFileUtility::SaveAudio(std::vector<float>{0.1f}, 16000, Format::WAV, path));
    EXPECT_EQ(h.LogCount("Problem saving file to: " + path + ": " + std::strerror(ENOENT), Engine::LogType::Error), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
