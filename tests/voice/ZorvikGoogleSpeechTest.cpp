// The speech tool against a stand-in of the speech service, with the voice
// transmitter fed a sweep: holding R records exactly the frames sent
// meanwhile and posts them as WAV in the service's JSON layout with the key
// in a header; the answers become the transcript dialog or a log line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "VoiceLoopRig.h"
#include "fixtures/speech/SpeechStandIn.h"
#include "foundation/DetectCulture.h"
#include "foundation/Handler.h"
#include "platform/audio/WavCodec.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputDevice.h"
#include "support/DialogAnswers.h"
#include "voice/AudioFileUtility.h"
#include "voice/NetVoiceTransmit.h"
#include "voice/ZorvikGoogleSpeech.h"
#include "xr/head/Head.h"

using Zorvik::NetVoiceTransmit;
using Zorvik::ZorvikGoogleSpeech;
using ZorvikTest::SpeechStandIn;

namespace {

constexpr const char* kKey = "AIzaTestKey-0123456789abcdef";

// Has to convert exactly as the tool does, since FindRecording compares samples for equality. The
// clamp comes first because 1.5 * 32767 would not fit 16 bits; the cast then drops the fraction,
// so 0.5 gives 16383, not 16384.
std::int16_t Pcm(float s) { return static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f); }

// A rising sweep (no stretch of it repeats, so a recording matches only
// where it was taken) as a WAV file of its own.
struct SweepWav {
    // Writes 30 s of mono 16-bit sound at 16000 Hz. The path member is declared further down but
    // has its value before this body runs, because default member initialisers come first.
    SweepWav() {
        const int rate = 16000;
        std::vector<float> s(static_cast<std::size_t>(30 * rate));
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double t = double(i) / rate;
            // The phase 200 t + 20 t * t has the slope 200 + 40 t, so the pitch climbs from 200 Hz
            // to 1400 Hz at 30 s. At an amplitude of 0.2 the peak is about 6553 in 16-bit samples,
            // well above the 300 the first test asks for.
            s[i] = static_cast<float>(0.2 * std::sin(2.0 * 3.14159265358979 * (200.0 * t + 20.0 * t * t)));
        }
        const auto bytes = Engine::WavCodec::Encode(s, 1, rate, Engine::WavSampleFormat::Pcm16);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    ~SweepWav() { std::filesystem::remove(path); }
    // The process id keeps test processes that run at the same time from overwriting or deleting
    // each other's sweep.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("zorvik-speech-sweep-" + std::to_string(::getpid()) + ".wav");
};

// A base class instead of a member of SpeechRig: bases are built in order and before members, so
// the file exists when VoiceLoopRig's constructor is given its path. Destruction runs backwards,
// so the file is removed only after the voice loop is gone.
struct ToneFirst {
    SweepWav wav;
};

// One device: the tone at the microphone, the transmitter on the rig's
// stream and known to the head, dialogs, and the speech tool.
struct SpeechRig : ToneFirst, ZorvikTest::VoiceLoopRig {
    explicit SpeechRig(bool configured = true)
        : VoiceLoopRig(ZorvikTest::DeviceWithMicrophone(wav.path.string(), 16000, "speech-tool")) {
        speech.Start();
        auto& device = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
        device.Set("/settings/speechURL", speech.URL() + "/");
        device.Set("/settings/speechKey", configured ? kKey : "");
        h.Build([&] {
            ZorvikTest::AddDialogHost();
            head = Engine::GameObject::Create("Head")->AddComponent<Zorvik::Head>();
            tool = Engine::GameObject::Create("Speech")->AddComponent<ZorvikGoogleSpeech>();
        });
        AddTransmitter();
        head->SetTransmitter(transmitter);
        NetVoiceTransmit::AddSamplesChanged(sent);
        h.StepSeconds(1.0);
    }
    // The callback captures this and is registered with the class, not with this rig's
    // transmitter, so it has to go before the frames it appends to are destroyed.
    ~SpeechRig() { NetVoiceTransmit::RemoveSamplesChanged(sent); }

    // Holds R for that many frames, releases it and waits for the request's answer.
    void Hold(int frames, bool expectRequest = true) {
        const std::size_t before = speech.Requests().size();
        Engine::InputDevice::Instance().SetKey(Engine::KeyCode::R, true);
        h.StepFrames(frames);
        Engine::InputDevice::Instance().SetKey(Engine::KeyCode::R, false);
        h.StepFrames(1);
        if (expectRequest) h.RunUntil([&] { return speech.Requests().size() > before; }, 10);
        h.StepFrames(2);
    }
    // The frame at which the recording's samples begin among those sent;
    // -1 unless exactly one place matches.
    long FindRecording(const std::vector<std::int16_t>& recorded) const {
        std::vector<std::int16_t> all;
        std::vector<std::size_t> starts;
        for (const auto& f : frames) {
            starts.push_back(all.size());
            for (float s : f) all.push_back(Pcm(s));
        }
        long found = -1;
        int matches = 0;
        // Only frame starts are tried, so a recording that begins inside a frame is not found. The
        // length test keeps std::equal from reading past the end. An empty recording would match
        // at every start and gives -1 once two frames were sent.
        for (std::size_t i = 0; i < starts.size(); ++i)
            if (starts[i] + recorded.size() <= all.size() &&
                std::equal(recorded.begin(), recorded.end(), all.begin() + static_cast<long>(starts[i]))) {
                found = static_cast<long>(i);
                ++matches;
            }
        return matches == 1 ? found : -1;
    }

    SpeechStandIn speech;
    Zorvik::Head* head = nullptr;
    ZorvikGoogleSpeech* tool = nullptr;
    std::vector<std::vector<float>> frames;  // every frame the transmitter sent
    NetVoiceTransmit::SamplesChanged sent{Zorvik::HandlerKey(this, 7), [this](std::span<const float> s) {
                                              frames.emplace_back(s.begin(), s.end());
                                          }};
};

struct Posted {
    std::string content;  // the Base64 of the WAV
    std::vector<std::uint8_t> wav;
    std::vector<std::int16_t> samples;
};

// The body's layout byte for byte around its content, which it returns decoded.
Posted CheckBody(const std::string& body, int rate) {
    Posted p;
    // The content is cut out between the first opening and the last closing text, then put back
    // into the expected body. Comparing the two whole strings therefore checks everything around
    // the content, down to spaces and line breaks.
    const std::string head = "\"content\" : \"";
    const auto at = body.find(head);
    const auto end = body.rfind("\"\n}\n}");
    if (at == std::string::npos || end == std::string::npos || end < at) {
        ADD_FAILURE() << "no content in " << body.substr(0, 200);
        return p;
    }
    p.content = body.substr(at + head.size(), end - at - head.size());
    const std::string expected = "{\n"
                                 "\"config\": {\n"
                                 "\"encoding\" : \"LINEAR16\",\n"
                                 "\"sampleRateHertz\" : " + std::to_string(rate) + ",\n"
                                 "\"languageCode\" : \"" + Zorvik::DetectCulture::GetLanguageCode() + "\"\n"
                                 "},\n"
                                 "\"audio\" : {\n"
                                 "\"content\" : \"" + p.content + "\"\n"
                                 "}\n"
                                 "}";
    EXPECT_EQ(body, expected);
    p.wav = Engine::Base64::Decode(p.content);
    // 44 is the size of the WAV header; below that the subtraction for n would wrap around to a
    // huge count. A single 960-sample frame makes 44 + 1920 = 1964 bytes.
    if (p.wav.size() < 44) {
        ADD_FAILURE() << "no WAV";
        return p;
    }
    const std::size_t n = (p.wav.size() - 44) / 2;
    // Samples are stored low byte first: the bytes 34 12 (hex) give 0x1234, and FF FF becomes -1
    // through the cast.
    for (std::size_t i = 0; i < n; ++i)
        p.samples.push_back(static_cast<std::int16_t>(p.wav[44 + 2 * i] | p.wav[45 + 2 * i] << 8));
    // The header is the writer's own for these samples at the rate.
    std::vector<std::uint8_t> header;
    Zorvik::AudioFileUtility::WriteWAVHeader(header, n, rate);
    EXPECT_EQ(std::vector<std::uint8_t>(p.wav.begin(), p.wav.begin() + 44), header);
    return p;
}

TEST(ZorvikGoogleSpeech, HoldingRPostsExactlyThatRecordingWithTheKeyOnlyInAHeaderAndNothingOfEitherInTheLog) {
    SpeechRig rig;
    ASSERT_EQ(rig.transmitter->m_recordFrequency, 16000);
    rig.Hold(60);
    auto requests = rig.speech.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // A copy, because requests is assigned anew after the second hold and r.body is still needed
    // for the log check.
    const SpeechStandIn::Request r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/v1/speech:recognize");
    EXPECT_TRUE(r.query.empty()) << "no key in the address";
    EXPECT_EQ(r.Header("X-Goog-Api-Key").value_or(""), kKey);
    const Posted first = CheckBody(r.body, 16000);
    // A second of 60 ms frames, give or take the frame on either edge.
    EXPECT_GE(first.samples.size(), 15u * 960u);
    EXPECT_LE(first.samples.size(), 18u * 960u);
    EXPECT_EQ(first.samples.size() % 960, 0u);
    const long firstAt = rig.FindRecording(first.samples);
    EXPECT_GE(firstAt, 0) << "the samples are the frames the transmitter sent, in order";
    EXPECT_GT(*std::max_element(first.samples.begin(), first.samples.end()), 300) << "the sweep, not silence";

    rig.Hold(30);
    requests = rig.speech.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const Posted second = CheckBody(requests[1].body, 16000);
    EXPECT_LE(second.samples.size(), 10u * 960u) << "only its own half second, not the first recording too";
    const long secondAt = rig.FindRecording(second.samples);
    // The right side is the index of the first recording's last frame: 17 frames found at 20 fill
    // 20 to 36, so the second must start at 37 or later.
    EXPECT_GT(secondAt, firstAt + static_cast<long>(first.samples.size() / 960) - 1);

    rig.h.ExpectLogged("Speech request: " + std::to_string(first.samples.size()) + " samples at 16000 Hz, " +
                       std::to_string(r.body.size()) + " bytes");
    rig.h.ExpectLogged("Speech request answered: status 200");
    for (const auto& m : rig.h.Messages()) {
        EXPECT_EQ(m.find(kKey), std::string::npos) << m;
        // The 44 header bytes fill fewer than 60 Base64 characters, so the 64 characters from
        // position 100 come from the samples.
        EXPECT_EQ(m.find(first.content.substr(100, 64)), std::string::npos) << "recorded voice in the log";
        EXPECT_EQ(m.find(second.content.substr(100, 64)), std::string::npos) << "recorded voice in the log";
    }
}

TEST(ZorvikGoogleSpeech, AnswersShowTheLastTranscriptAndConfidenceOrFailedOrOnlyALogLine) {
    struct Case {
        int status;
        const char* body;
        const char* dialog;  // null: none
        const char* logged;  // null: nothing particular
    };
    // The transcript is shown as JSON text, with its quotes and escapes. Transcript and confidence
    // are kept separately: in the third case "b" has no confidence, so 0.5 stays from the entry
    // before. Entries that are not objects are passed over, and an empty body counts as an error
    // even with status 200.
    const Case cases[] = {
        {200, R"({"results":[{"alternatives":[{"transcript":"hello","confidence":0.9}]}]})",
         "Transcript: \"hello\"\nConfidence: 0.9", nullptr},
        {200, "{}", "Transcript: Failed\nConfidence: 0", nullptr},
        {200, R"({"results":[{"alternatives":[{"transcript":"a","confidence":0.5}]},{"alternatives":[{"transcript":"b"}]}]})",
         "Transcript: \"b\"\nConfidence: 0.5", nullptr},
        {200, R"({"results":[1,null,{"alternatives":[7,{"transcript":"say \"hi\""}]}]})",
         "Transcript: \"say \\\"hi\\\"\"\nConfidence: 0", nullptr},
        {200, R"({"results":5})", "Transcript: Failed\nConfidence: 0", "Speech answer: \"results\" is not an array"},
        {200, R"({"results":[{"alternatives":"x"}]})", "Transcript: Failed\nConfidence: 0",
         "Speech answer: \"alternatives\" is not an array"},
        {200, "[1,2]", "Transcript: Failed\nConfidence: 0", nullptr},
        {500, "{}", nullptr, "Error with speech request or audio unrecognized. Error: 500"},
        {200, "", nullptr, "Error with speech request or audio unrecognized. Error: 200"},
        {200, "hello there", nullptr, "Speech answer is not JSON"},
    };
    SpeechRig rig;
    // The rig is shared by the cases, so each clears the log, scripts its answer before the hold
    // that asks for it, and closes its dialog before the next case counts the open ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        rig.h.ClearLog();
        rig.speech.Script({c.status, c.body});
        rig.Hold(10);
        const auto open = ZorvikTest::OpenDialogs();
        if (!c.dialog) {
            EXPECT_TRUE(open.empty());
        } else {
            ASSERT_EQ(open.size(), 1u);
            EXPECT_EQ(open[0]->text(), c.dialog);
            EXPECT_TRUE(ZorvikTest::PressDialog(open[0], Zorvik::DialogButtons::OK)) << "an OK button";
            rig.h.StepFrames(120);
            EXPECT_TRUE(ZorvikTest::OpenDialogs().empty());
        }
        if (c.logged) rig.h.ExpectLogged(c.logged);
        rig.h.ExpectNotLogged("Exception");
    }
}

TEST(ZorvikGoogleSpeech, WithoutAKeyItSaysOnceThatItIsNotConfiguredAndSendsNothing) {
    SpeechRig rig(false);
    rig.Hold(20, false);
    // Held a second time to show that the notice is not repeated.
    rig.Hold(20, false);
    EXPECT_TRUE(rig.speech.Requests().empty());
    int notices = 0;
    for (const auto& m : rig.h.Messages(Engine::LogType::Warning)) notices += m.find("not configured") != std::string::npos;
    EXPECT_EQ(notices, 1);
}

TEST(ZorvikGoogleSpeech, WithoutALocalTransmitterReleasingTheKeySendsNothing) {
    SpeechRig rig;
    // Only the head's link is cut; the transmitter still exists and the key is still set, so the
    // missing link alone explains why nothing is sent.
    rig.head->SetTransmitter(nullptr);
    rig.Hold(20, false);
    EXPECT_TRUE(rig.speech.Requests().empty());
}

}  // namespace
