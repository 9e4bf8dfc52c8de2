/*
 * Feeds malformed and borderline input to the WAV decoder, the clip's data calls and the mixer's
 * JSON reader, and checks that a refusal gives a false or empty result and, in most cases, a
 * reason. The WAV cases start from one small valid file and cut it short or overwrite a field at a
 * fixed offset, so they depend on the encoder's 44-byte header. Clip and mixer reasons are read
 * from the harness log, so those calls run with a harness alive. Valid round trips, wrapping and
 * group gains are checked alongside.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/WavCodec.h"
#include "support/RuntimeHarness.h"

namespace {

std::vector<std::uint8_t> GoodWav() {
    // Four samples in two channels make two frames: 8 bytes of 16-bit data after a 44-byte header,
    // 52 bytes in all.
    const std::vector<float> s = {0.0f, 0.5f, -0.5f, 0.25f};
    return Engine::WavCodec::Encode(s, 2, 48000, Engine::WavSampleFormat::Pcm16);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    // Least significant byte first, as WAV stores numbers: 0xFFFFFFF0 is written as F0 FF FF FF.
    // The index is unchecked, so four bytes must exist from the given offset on.
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    // The same order in two bytes: 4000 is 0x0FA0 and becomes A0 0F.
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

// An error line that contains `part` (the reasons carry details).
bool ErrorContains(ZorvikTest::RuntimeHarness& h, std::string_view part) {
    for (const auto& m : h.Messages(Engine::LogType::Error))
        if (m.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(WavCodec, SixteenBitAndFloatFilesReadBackAsWritten) {
    // Multiples of 1/4 are exact in 16-bit samples, 0.75 being 24576/32768, so both formats can be
    // compared for equality.
    const std::vector<float> s = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.75f};
    for (auto format : {Engine::WavSampleFormat::Pcm16, Engine::WavSampleFormat::Float32}) {
        std::string error;
        const auto bytes = Engine::WavCodec::Encode(s, 2, 16000, format);
        auto wav = Engine::WavCodec::Decode(bytes, error);
        ASSERT_TRUE(wav) << error;
        EXPECT_EQ(wav->channels, 2);
        EXPECT_EQ(wav->frequency, 16000);
        EXPECT_EQ(wav->samples, s);
    }
    // An odd-sized chunk before the data is skipped with its pad byte.
    auto bytes = GoodWav();
    const std::vector<std::uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 1, 2, 3, 0};
    // Offset 36 is where the data chunk starts. The inserted chunk is 8 header bytes, 3 of content
    // and 1 of padding; stepping over only 11 would misread the next chunk's name.
    bytes.insert(bytes.begin() + 36, extra.begin(), extra.end());
    std::string error;
    auto wav = Engine::WavCodec::Decode(bytes, error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->frames(), 2);
}

TEST(WavCodec, HostileFilesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* reason;
    };
    // Offsets follow the WAV header: fmt size at 16, channels at 22, rate at 24, block alignment
    // at 32, bits per sample at 34, data size at 40. The huge data size also catches 32-bit sums:
    // 44 + 0xFFFFFFF0 wraps to 28, which would seem to lie inside the 52 bytes. Cutting to 36
    // bytes leaves a complete fmt chunk and nothing after it.
    const Case cases[] = {
        {"truncated header", [](auto& b) { b.resize(10); }, "truncated header"},
        {"not RIFF", [](auto& b) { b[0] = 'X'; }, "not a RIFF/WAVE file"},
        {"truncated data", [](auto& b) { b.resize(b.size() - 3); }, "chunk size beyond the end of the file"},
        {"data size beyond the file", [](auto& b) { Put32(b, 40, 0xFFFFFFF0u); }, "chunk size beyond the end"},
        {"fmt size beyond the file", [](auto& b) { Put32(b, 16, 0x7FFFFFFFu); }, "chunk size beyond the end"},
        {"zero channels", [](auto& b) { Put16(b, 22, 0); }, "channel count 0"},
        {"too many channels", [](auto& b) { Put16(b, 22, 4000); }, "channel count 4000"},
        {"absurd rate", [](auto& b) { Put32(b, 24, 2000000000u); }, "sample rate 2000000000"},
        {"zero rate", [](auto& b) { Put32(b, 24, 0); }, "sample rate 0"},
        {"8-bit samples", [](auto& b) { Put16(b, 34, 8); }, "unsupported sample format"},
        {"block alignment lies", [](auto& b) { Put16(b, 32, 1); }, "block alignment"},
        {"no data chunk", [](auto& b) { b.resize(36); }, "no data chunk"},
        {"fmt too short", [](auto& b) { Put32(b, 16, 8); }, "fmt chunk too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = GoodWav();
        c.spoil(bytes);
        std::string error;
        EXPECT_FALSE(Engine::WavCodec::Decode(bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;

        ZorvikTest::RuntimeHarness h;
        EXPECT_FALSE(Engine::AudioClip::FromWav("bad", bytes));
        // The clip's log line must carry the decoder's reason word for word after the clip's name.
        h.ExpectLogged("AudioClip 'bad': WAV refused: " + error, Engine::LogType::Error);
    }
}

TEST(AudioClip, DataAtAnOffsetWrapsAndOffsetsOutsideTheClipAreRefused) {
    ZorvikTest::RuntimeHarness h;
    auto clip = Engine::AudioClip::Create("ring", 4, 2, 48000, false);
    ASSERT_TRUE(clip);
    const std::vector<float> two = {1, 2, 3, 4};
    // Offsets count frames, while the data counts samples: {1, 2} lands in frame 3 and {3, 4}
    // wraps to frame 0.
    ASSERT_TRUE(clip->SetData(two, 3));  // frames 3 and 0
    std::vector<float> all(8);
    ASSERT_TRUE(clip->GetData(all, 0));
    EXPECT_EQ(all, (std::vector<float>{3, 4, 0, 0, 0, 0, 1, 2}));
    std::vector<float> wrapped(4);
    ASSERT_TRUE(clip->GetData(wrapped, 3));
    EXPECT_EQ(wrapped, two);

    const std::vector<float> tooMuch(10, 9.0f);
    const std::vector<float> half = {9.0f};
    // Four frames are numbered 0 to 3, so 4 is already outside.
    EXPECT_FALSE(clip->SetData(two, 4));
    EXPECT_FALSE(clip->SetData(two, -1));
    EXPECT_FALSE(clip->SetData(tooMuch, 0));
    EXPECT_FALSE(clip->SetData(half, 0));  // half a stereo frame
    // The 7s show that a refused read leaves the caller's buffer untouched.
    std::vector<float> out(2, 7.0f);
    EXPECT_FALSE(clip->GetData(out, 99));
    EXPECT_EQ(out, (std::vector<float>{7.0f, 7.0f}));
    // The refused writes must not have stored a part of their data.
    ASSERT_TRUE(clip->GetData(all, 0));
    EXPECT_EQ(all, (std::vector<float>{3, 4, 0, 0, 0, 0, 1, 2}));
    h.ExpectLogged("AudioClip.SetData on 'ring': offset 4 outside the clip's 4 sample frames", Engine::LogType::Error);
    h.ExpectLogged("AudioClip.GetData on 'ring': offset 99 outside the clip's 4 sample frames", Engine::LogType::Error);
    h.ExpectLogged("AudioClip.SetData on 'ring': 10 samples do not fit the clip's 8", Engine::LogType::Error);

    EXPECT_FALSE(Engine::AudioClip::Create("none", 0, 1, 48000, false));
    EXPECT_FALSE(Engine::AudioClip::Create("wide", 10, 0, 48000, false));
    EXPECT_FALSE(Engine::AudioClip::Create("fast", 10, 1, 2000000, false));
    h.ExpectLogged("AudioClip 'fast': refused 10 frames, 1 channels at 2000000 Hz", Engine::LogType::Error);
}

TEST(AudioMixer, MalformedMixersAreRefusedWithALogLine) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // One group may stand without a parent, as Master does; the case with a second one is refused.
    const Case cases[] = {
        {"{", "not JSON"},
        {"[]", "not a JSON object"},
        {R"({"groups": []})", "no groups"},
        {R"({"groups": [{"volume": 0}]})", "a group has no name"},
        {R"({"groups": [{"name": "Master"}, {"name": "Master", "parent": "Master"}]})", "listed twice"},
        {R"({"groups": [{"name": "Master"}, {"name": "SFX", "parent": "Nope"}]})", "unknown parent"},
        {R"({"groups": [{"name": "Master"}, {"name": "SFX"}]})", "names no parent"},
        {R"({"groups": [{"name": "Master", "volume": "loud"}]})", "is not a number"},
        {R"({"groups": [{"name": "Master"}], "snapshots": [{"name": "S", "volumes": {"X": 0}}]})", "unknown group 'X'"},
        {R"({"groups": [{"name": "Master"}], "exposed": [{"name": "P", "group": "X"}]})", "unknown group"},
        {R"({"groups": [{"name": "Master"}], "exposed": [{"name": "P", "group": "Master", "parameter": "pitch"}]})",
         "is not a volume"},
        {R"({"groups": [{"name": "Master"}], "startSnapshot": "Nope"})", "unknown start snapshot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ZorvikTest::RuntimeHarness h;
        EXPECT_FALSE(Engine::AudioMixer::FromJson("Bad", c.json));
        EXPECT_TRUE(ErrorContains(h, std::string("AudioMixer 'Bad' refused: ")));
        EXPECT_TRUE(ErrorContains(h, c.reason));
    }
    ZorvikTest::RuntimeHarness h;
    std::string many = R"({"groups": [{"name": "g0"})";
    // The loop includes kMaxGroups, so with g0 the list is one group over the limit; the groups
    // are otherwise valid.
    for (int i = 1; i <= Engine::AudioMixer::kMaxGroups; ++i)
        many += R"(, {"name": "g)" + std::to_string(i) + R"(", "parent": "g0"})";
    many += "]}";
    EXPECT_FALSE(Engine::AudioMixer::FromJson("Many", many));
    h.ExpectLogged("AudioMixer 'Many' refused: too many groups", Engine::LogType::Error);
}

TEST(AudioMixer, ExposedParametersAndGroupPaths) {
    ZorvikTest::RuntimeHarness h;
    auto mixer = Engine::AudioMixer::FromJson("Scene", R"({
      "groups": [{"name": "Master", "volume": -3}, {"name": "SFX", "parent": "Master", "volume": -6},
                 {"name": "Voice", "parent": "Master"}],
      "exposed": [{"name": "SlooshVolume", "group": "Master"}, {"name": "MyExposedParam", "group": "SFX"}]})");
    ASSERT_TRUE(mixer);
    float v = 0;
    ASSERT_TRUE(mixer->GetFloat("SlooshVolume", v));
    EXPECT_FLOAT_EQ(v, -3);
    EXPECT_TRUE(mixer->SetFloat("MyExposedParam", -200));  // clamped
    ASSERT_TRUE(mixer->GetFloat("MyExposedParam", v));
    EXPECT_FLOAT_EQ(v, -80);
    // At the -80 dB floor the gain is exactly zero, not the 10^(-83/20), about 0.00007, that
    // adding Master's -3 dB would give.
    EXPECT_FLOAT_EQ(mixer->PathGain(mixer->FindGroup("SFX").get()), 0.0f);
    // Clearing drops the override and brings back the -6 dB from the JSON; with Master's -3 the
    // path is -9 dB, a gain of about 0.355.
    EXPECT_TRUE(mixer->ClearFloat("MyExposedParam"));
    EXPECT_NEAR(mixer->PathGain(mixer->FindGroup("SFX").get()), std::pow(10.0f, -9.0f / 20.0f), 1e-6);
    EXPECT_FALSE(mixer->SetFloat("Nope", 0));
    EXPECT_FALSE(mixer->GetFloat("Nope", v));
    const auto found = mixer->FindMatchingGroups("Master/SFX");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name(), "SFX");
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), 3u);
    // A group handle keeps its mixer alive.
    std::weak_ptr<Engine::AudioMixer> weak = mixer;
    auto group = mixer->FindGroup("Voice");
    // The test's own mixer handle goes here, so the name read through the group below needs the
    // mixer to be still alive.
    mixer.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(group->audioMixer()->name(), "Scene");
}
