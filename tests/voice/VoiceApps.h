#pragma once
// One user hears another: signed-in apps with their key exchanges on a relay
// on loopback. Ada hosts, Bea joins; each app's avatar carries the voice
// behaviour, so Ada's avatar transmits from Ada's microphone (the engine's,
// fed from a WAV) and Bea's copy of it receives, decodes and plays into
// Bea's mixer, whose output a buffer sink keeps. Cal, outside the session,
// subscribes Ada's voice stream too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "xr/head/Head.h"
#include "audio/ZorvikMixer.h"
#include "foundation/HandlerKey.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/StreamGUID.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/BufferAudioSink.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "support/AudioMeasure.h"
#include "support/SessionApp.h"
#include "voice/DetectCalls.h"
#include "voice/DetectHeadphones.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoice.h"
#include "voice/NetVoiceReceive.h"
#include "voice/NetVoiceTransmit.h"
#include "VoiceLoopRig.h"

namespace ZorvikTest {

using Zorvik::AudioSystem;
using Zorvik::KeyExchange;
using Zorvik::NetBehaviourVoiceComms;
using Zorvik::NetOwner;
using Zorvik::NetSessions;
using Zorvik::NetVoiceReceive;
using Zorvik::NetVoiceTransmit;
using Zorvik::SessionConnector;

inline constexpr int kOut = Engine::SoftwareMixer::kSampleRate;
inline constexpr const char* kMic = "Built-in Microphone";

// The test place: two seats, a scene centre and the scene's mixer.
inline constexpr const char* kLounge = ExperienceResources::kTalkingLounge;

// A 440 Hz tone of amplitude 0.5 that pauses: on for on_s, off for off_s,
// `periods` times, as a clip read from WAV bytes.
inline std::shared_ptr<Engine::AudioClip> GatedTone(double on_s, double off_s, int periods) {
    const int rate = 48000;
    std::vector<float> s;
    for (int p = 0; p < periods; ++p) {
        for (int i = 0; i < static_cast<int>(on_s * rate); ++i)
            s.push_back(0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * i / rate)));
        s.insert(s.end(), static_cast<std::size_t>(off_s * rate), 0.0f);
    }
    const auto wav = Engine::WavCodec::Encode(s, 1, rate, Engine::WavSampleFormat::Pcm16);
    return Engine::AudioClip::FromWav("Tone", wav);
}

class VoiceAppsTest : public SessionAppsTest {
protected:
    SessionApp& Make(const char* name, int maxFrequency) {
        ZorvikTest::SessionAppOptions o;
        o.profile = {{"completed", {{"onboarding", true}, {"permissions", true}}}};
        for (const std::string& flag : moreCompleted) o.profile["completed"][flag] = true;
        o.deviceDescription = describeDevice ? describeDevice(std::string("voice-apps-") + name)
                                             : ZorvikTest::DeviceWithMicrophone("", maxFrequency, std::string("voice-apps-") + name);
        // The user's head, which the own avatar follows onto its seat, the
        // audio system, the key exchange and the boot's call and headphone
        // detection.
        o.talk = true;
        apps.push_back(std::make_unique<SessionApp>(name, std::move(o)));
        SessionApp& app = *apps.back();
        app.Resources().Write("scenes/Lounge.json", kLounge);
        app.Begin(backend, relay->MasterPort());
        all.push_back(&app);
        return app;
    }

    void SetUpSession(int maxFrequency) {
        a = &Make("Ada", maxFrequency);
        b = &Make("Bea", maxFrequency);
        ASSERT_TRUE(AllOnline());
        ASSERT_TRUE(Run([&] {
            for (SessionApp* m : all)
                if (!m->Do([] { return KeyExchange::instance()->P2PKeyExchangeReady(); })) return false;
            return true;
        }));
        b->Do([&] {
            Engine::SoftwareMixer::Instance().SetSink(sink);
            NetSessions::WatchSession(SessionApp::Session(*a));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return Knows(*b, *a); }));
        b->Do([&] {
            SessionConnector::Join(SessionApp::Session(*a));
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
        ASSERT_TRUE(Run([&] { return MemberOf(*a, *a, *b) && MemberOf(*b, *a, *b); }));
        // Bea has Ada's avatar with a receiver that heard Ada's format and is up to volume.
        ASSERT_TRUE(Run([&] {
            NetVoiceReceive* r = Receiver();
            return r && r->m_prepared && r->initialised && r->audioSourceVolume() == 1.0f && Transmitter();
        }, 6000)) << "Bea never heard Ada's voice stream: " << b->Do([&] {
            NetVoiceReceive* r = Receiver();
            const Zorvik::ZorvikMixer* mixer = Zorvik::ZorvikMixer::exists() ? Zorvik::ZorvikMixer::instance() : nullptr;
            return std::string("receiver ") + (r ? "yes" : "no") + (r && r->m_prepared ? " prepared" : "") +
                   (r && r->initialised ? " initialised" : "") + " volume " + (r ? std::to_string(r->audioSourceVolume()) : "-") +
                   " mixer " + (mixer ? "yes" : "no") + (mixer && mixer->spatializerPositioned ? " placed" : "") +
                   (mixer && mixer->avatarInSeatProperly ? " seated" : "") +
                   (mixer && mixer->AudioSystemInitialised() ? " audio" : "");
        });
    }

    // Bea's receiver of Ada's avatar.
    NetVoiceReceive* Receiver() {
        return b->Do([&]() -> NetVoiceReceive* {
            for (auto* v : Engine::Object::FindObjectsOfType<NetBehaviourVoiceComms>())
                if (v->m_receiver && v->GetNetIdentity() && v->GetNetIdentity()->m_owner == NetOwner::Remote)
                    return v->m_receiver.get();
            return nullptr;
        });
    }
    NetVoiceTransmit* Transmitter() {
        return a->Do([&]() -> NetVoiceTransmit* {
            for (auto* v : Engine::Object::FindObjectsOfType<NetBehaviourVoiceComms>())
                if (v->m_transmitter) return v->m_transmitter.get();
            return nullptr;
        });
    }
    // What the laws of Bea's mixer give Ada's voice on the left: the voice
    // object's distance and direction from Bea's listener.
    double LeftGain() {
        return b->Do([&] {
            NetVoiceReceive* r = Receiver();
            auto* listener = Engine::Object::FindObjectOfType<Engine::AudioListener>();
            const Engine::Vector3 to = r->voiceObj->transform()->position() - listener->transform()->position();
            const float d = to.magnitude();
            const double dist = d <= 1.0f ? 1.0 : 1.0 / std::min(d, 500.0f);
            const double p = d > 1e-6f ? Engine::Vector3::Dot(to, listener->transform()->right()) / d : 0.0;
            return dist * std::sqrt(2.0) * std::cos((p + 1) * std::numbers::pi / 4) * r->m_audioSource->volume;
        });
    }
    // Ada's microphone hears the clip from now on; returns the sink frame at that moment.
    std::size_t Speak(std::shared_ptr<Engine::AudioClip> clip) {
        a->Do([&] { return Engine::Microphone::SetInput(kMic, clip); });
        micStart_s = a->Do([] { return Engine::Time::time(); });
        return b->Do([&] { return sink->frames(); });
    }
    std::vector<float> Left(std::size_t from, std::size_t frames) {
        return b->Do([&] { return ZorvikTest::Channel(sink->samples(), 2, 0, from, frames); });
    }
    // The peak of Bea's louder ear: her ears are at her seat, so Ada's voice
    // may come from either side.
    double LouderPeakDbfs(std::size_t from, std::size_t frames) {
        return b->Do([&] {
            return std::max(ZorvikTest::PeakDbfs(ZorvikTest::Channel(sink->samples(), 2, 0, from, frames)),
                            ZorvikTest::PeakDbfs(ZorvikTest::Channel(sink->samples(), 2, 1, from, frames)));
        });
    }
    double SinkTime(std::size_t frame, std::size_t origin) const {
        return micStart_s + static_cast<double>(frame - origin) / kOut;
    }
    void Seconds(double s) { Run([] { return false; }, static_cast<int>(s * 60)); }

    // More completion flags in both users' profiles (set before SetUpSession),
    // such as the avatar steps of onboarding, without which a user's own
    // avatar never rezzes in on their own client.
    std::vector<std::string> moreCompleted;
    // More components on each app's detection object (set before SetUpSession).
    // Another device than the one-microphone phone (unique id in, description out).
    std::function<std::string(const std::string&)> describeDevice;
    std::shared_ptr<Engine::BufferAudioSink> sink = std::make_shared<Engine::BufferAudioSink>();
    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    double micStart_s = 0;
};

}  // namespace ZorvikTest
