#pragma once
// One runtime that talks to itself: a transmitter publishes on a voice
// stream through the encrypted relay with local loop-back, as the app does,
// and whatever the runtime hears on that stream is kept. The microphone is
// the engine's, fed from a WAV file named in the device description.

#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ResourcesDir.h"
#include "backend/Profile.h"
#include "net/transport/BinaryReader.h"
#include "foundation/HandlerKey.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/StreamGUID.h"
#include "platform/audio/WavCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "session/LoopbackApp.h"
#include "support/RuntimeHarness.h"
#include "voice/IMicrophone.h"
#include "voice/DetectHeadphones.h"
#include "voice/NetVoiceTransmit.h"

namespace ZorvikTest {

// A WAV of a sine (16-bit mono) in a file of its own; removed with the object.
struct ToneWav {
    ToneWav(double hz, double amplitude, double seconds, int rate = 48000) {
        static int serial = 0;
        path = std::filesystem::temp_directory_path() /
               ("zorvik-voice-tone-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".wav");
        std::vector<float> s(static_cast<std::size_t>(seconds * rate));
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979 * hz * double(i) / rate));
        const auto bytes = Engine::WavCodec::Encode(s, 1, rate, Engine::WavSampleFormat::Pcm16);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    ~ToneWav() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

// The stock device description with one microphone (its rates and input).
using ZorvikLoopback::DeviceWithMicrophone;

// A microphone whose chunks the test queues, and which can be made to fail.
class ScriptedMicrophone : public Zorvik::IMicrophone {
public:
    std::string GetMicrophoneName() override { return "Scripted"; }
    std::string GetFriendlyName() override { return "Scripted"; }
    std::int32_t GetMicrophoneType() override { return 15; }
    bool Start(int, int readSize) override {
        starts++;
        if (refuseStart) return false;
        m_readSize = readSize;
        started = true;
        return true;
    }
    void Stop() override { started = false; }
    bool Update() override { return started && !failUpdate; }
    bool Started() override { return started; }
    bool IsRecording() override { return started; }
    int NumSamplesAvailable() override { return static_cast<int>(queue.size()) * m_readSize; }
    std::span<float> ReadSamples(int count) override {
        if (count != m_readSize || queue.empty()) return {};
        current = queue.front();
        queue.pop_front();
        return current;
    }
    int GetCurrentSampleRate() override { return 16000; }
    int Priority() override { return 2; }
    Zorvik::StandardisedMicrophoneType MicrophoneType() override { return Zorvik::StandardisedMicrophoneType::BuiltIn; }

    void Queue(int frames, float value = 0.1f) {
        for (int i = 0; i < frames; ++i) queue.emplace_back(static_cast<std::size_t>(m_readSize), value);
    }
    std::deque<std::vector<float>> queue;
    std::vector<float> current;
    bool started = false;
    bool refuseStart = false;
    bool failUpdate = false;
    int starts = 0;
    int m_readSize = 960;
};

// A voice packet as heard: its format, and for voice its number and loudness.
struct HeardPacket {
    std::int32_t format = 0;
    std::int32_t sequence = 0;
    float loudness = 0;
};

class VoiceLoopRig {
public:
    explicit VoiceLoopRig(std::string device = {}, nlohmann::json completed = {{"onboarding", true}, {"permissions", true}})
        : h(HarnessOptions{.name = "voice-loop", .deviceDescription = std::move(device)}) {
        h.Log().SetCapture(true);
        h.Build([&] {
            auto* system = Engine::GameObject::Create("System");
            kx = system->AddComponent<Zorvik::KeyExchange>();
            profile = system->AddComponent<Zorvik::Profile>();
            // As the boot objects have it: headphones count as connected.
            system->AddComponent<Zorvik::DetectHeadphones>();
        });
        profile->profile = nlohmann::json{{"name", "Ada"}, {"completed", completed}};
        using Crypt = Zorvik::RelayNodeCrypt;
        Crypt::SetSessionSource([] {
            Crypt::SessionView v;
            v.members = {{Zorvik::MyClientID(), "ada"}};
            return std::optional<Crypt::SessionView>(v);
        });
        Crypt::UpdateAndSendKeys();
        stream = Zorvik::StreamGUID::GetGlobal("VoiceLoopRig.Voice", "2.10");
        Crypt::BeginSubscribe(stream, Crypt::Callback(Zorvik::HandlerKey(this, 1), [this](Zorvik::MemoryStream& m) {
            const auto b = m.GetBuffer();
            Zorvik::MemoryStream copy(b);
            Zorvik::BinaryReader r(copy);
            HeardPacket p;
            p.format = r.ReadInt32();
            if (p.format >= 3 && p.format <= 6) {
                p.sequence = r.ReadInt32();
                p.loudness = r.ReadFloat();
            }
            heard.push_back(p);
        }));
    }
    ~VoiceLoopRig() { Zorvik::RelayNodeCrypt::SetSessionSource({}); }

    // The transmitter on an avatar object, on the rig's stream.
    Zorvik::NetVoiceTransmit* AddTransmitter() {
        h.Build([&] {
            auto* avatar = Engine::GameObject::Create("Avatar");
            transmitter = avatar->AddComponent<Zorvik::NetVoiceTransmit>();
            transmitter->m_transmitStreamID = stream;
        });
        return transmitter;
    }
    std::vector<std::int32_t> Sequences() const {
        std::vector<std::int32_t> out;
        for (const auto& p : heard)
            if (p.format >= 3 && p.format <= 6) out.push_back(p.sequence);
        return out;
    }
    int KeepAlives() const {
        int n = 0;
        for (const auto& p : heard) n += p.format == 7;
        return n;
    }

    RuntimeHarness h;
    Zorvik::KeyExchange* kx = nullptr;
    Zorvik::Profile* profile = nullptr;
    Zorvik::StreamGUID* stream = nullptr;
    Zorvik::NetVoiceTransmit* transmitter = nullptr;
    std::vector<HeardPacket> heard;
};

}  // namespace ZorvikTest
