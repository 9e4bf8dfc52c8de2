/*
 * Records from simulated microphones described in the harness's device JSON and checks the
 * recorded samples against a known ramp. One test feeds a WAV file and drains a looping clip frame
 * by frame, as a ring buffer; the other replaces the input during a recording that ends by itself,
 * then tries arguments that Start must refuse. Recording advances with the frames the harness
 * steps, so positions can be predicted exactly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "AudioTestScene.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/WavCodec.h"
#include "support/RuntimeHarness.h"

namespace {

// Sample i is (i mod 20000 - 10000) / 32768: exact in 16-bit PCM, and every
// sample differs from its neighbours, so order is visible.
std::vector<float> Ramp(int frames) {
    std::vector<float> s(static_cast<std::size_t>(frames));
    // A sample depends on its index alone, so Ramp(1600) equals the start of Ramp(16000); values
    // run from -10000/32768 to 9999/32768.
    for (int i = 0; i < frames; ++i) s[std::size_t(i)] = float((i % 20000) - 10000) / 32768.0f;
    return s;
}

std::string WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int rate) {
    const auto bytes = Engine::WavCodec::Encode(samples, 1, rate, Engine::WavSampleFormat::Pcm16);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

}  // namespace

TEST(Microphone, AWavFedMicrophoneDeliversItsSamplesInOrder) {
    for (int rate : {16000, 48000}) {
        SCOPED_TRACE(rate);
        // Longer than the one-second clip, so the ring wraps, and shorter than the 100 frames
        // stepped (about 1.67 s), so silence follows the input.
        const auto input = Ramp(rate * 3 / 2);  // 1.5 s
        // The rate and process id keep parallel runs from sharing a folder.
        const auto dir = std::filesystem::temp_directory_path() / ("zorvik-mic-" + std::to_string(rate) + "-" +
                                                                     std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string wav = WriteWav(dir / "voice.wav", input, rate);
        ZorvikTest::HarnessOptions options;
        options.deviceDescription = nlohmann::json{{"audio", {{"microphones", {{{"name", "Built-in Microphone"},
                                                                                {"minFrequency", 8000},
                                                                                {"maxFrequency", 48000},
                                                                                {"input", wav}}}}}}}
                                        .dump();
        ZorvikTest::RuntimeHarness h(options);
        // Construction steps the frame without duration, so the 100 frames counted below all
        // deliver samples.
        AudioTest::Scene scene(h);
        ASSERT_EQ(Engine::Microphone::devices(), std::vector<std::string>{"Built-in Microphone"});
        auto clip = Engine::Microphone::Start("", /*loop=*/true, 1, rate);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(Engine::Microphone::IsRecording("Built-in Microphone"));

        // Read as a voice transmitter does: every frame, what is new since the last read.
        std::vector<float> heard;
        int read = 0;
        for (int f = 0; f < 100; ++f) {
            h.StepFrames(1);
            const int pos = Engine::Microphone::GetPosition("");
            // Adding the clip length before the modulo handles the wrap: at 16000 Hz, read 15733
            // and pos 0 give 267. A full lap would look like nothing new, so reads must come less
            // than a clip length apart.
            const int n = (pos - read + clip->samples()) % clip->samples();
            std::vector<float> chunk(static_cast<std::size_t>(n));
            if (n > 0) {
                ASSERT_TRUE(clip->GetData(chunk, read));
            }
            heard.insert(heard.end(), chunk.begin(), chunk.end());
            read = pos;
        }
        // 100 frames of 1/60 s.
        ASSERT_EQ(heard.size(), std::size_t(rate * 100 / 60));
        for (std::size_t i = 0; i < heard.size(); ++i) {
            const float want = i < input.size() ? input[i] : 0.0f;
            ASSERT_EQ(heard[i], want) << "sample " << i;
        }
        Engine::Microphone::End("");
        EXPECT_FALSE(Engine::Microphone::IsRecording(""));
        std::filesystem::remove_all(dir);
    }
}

TEST(Microphone, ATestSwapsTheInputAndARecordingThatDoesNotLoopEnds) {
    ZorvikTest::HarnessOptions options;
    options.deviceDescription = R"({"audio": {"microphones": [{"name": "Mic"}]}})";
    ZorvikTest::RuntimeHarness h(options);
    AudioTest::Scene scene(h);
    auto clip = Engine::Microphone::Start("Mic", /*loop=*/false, 1, 16000);
    ASSERT_TRUE(clip);
    h.StepFrames(6);  // silence: no input
    // Six frames are 0.1 s, so 1600 samples at 16000 Hz; the position advances even without input.
    EXPECT_EQ(Engine::Microphone::GetPosition("Mic"), 1600);
    // The new input starts from its own first sample at the current position, 1600, which is why
    // the second read matches Ramp(1600).
    ASSERT_TRUE(Engine::Microphone::SetInput("Mic", Engine::AudioClip::FromSamples("in", Ramp(16000), 1, 16000)));
    h.StepFrames(6);
    std::vector<float> got(1600);
    ASSERT_TRUE(clip->GetData(got, 0));
    EXPECT_EQ(got[1599], 0.0f);
    ASSERT_TRUE(clip->GetData(got, 1600));
    const auto ramp = Ramp(1600);
    EXPECT_EQ(got, ramp);
    // Another full second runs past the clip's end from position 3200; the recording stops and its
    // position returns to 0.
    h.StepFrames(60);
    EXPECT_FALSE(Engine::Microphone::IsRecording("Mic"));
    EXPECT_EQ(Engine::Microphone::GetPosition("Mic"), 0);

    EXPECT_FALSE(Engine::Microphone::Start("Nobody", true, 1, 16000));
    h.ExpectLogged("Microphone.Start: no device 'Nobody'");
    EXPECT_FALSE(Engine::Microphone::Start("Mic", true, 0, 16000));
    EXPECT_FALSE(Engine::Microphone::Start("Mic", true, 1, 1000000000));
    h.ExpectLogged("Microphone.Start: refused 1 s at 1000000000 Hz");
}
