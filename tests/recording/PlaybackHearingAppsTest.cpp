// Cal, a fresh runtime, plays back a recording in which Ada (440 Hz) and
// Ben (660 Hz) talk at once: his mixer's output holds each voice at its own
// tone, at the level his mixer's laws give it where the recorded avatar
// speaks. The measure that reads one tone among others comes first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/DetectedDevice.h"
#include "foundation/GUIDS.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/SessionGUID.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BufferAudioSink.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/audio/WavCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "recording/RelayRecord.h"
#include "support/AudioMeasure.h"
#include "support/Recording.h"
#include "support/SessionApp.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoiceReceive.h"
#include "voice/NetVoiceTransmit.h"
#include "../fuzz/RecordingFileFuzzWorld.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;

constexpr int kRate = 48000;

// The amplitude is the peak, so the RMS level is amplitude / sqrt(2): a peak of 0.4 reads about
// -11 dBFS and 0.05 about -29 dBFS. The phase starts at zero, and a fractional sample count is cut
// off.
std::vector<float> Sine(double hz, double amplitude, double seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / kRate));
    return s;
}

// Two tones at once, each read at its own level (the quiet one too); a
// frequency between them reads nearly nothing.
TEST(ToneLevel, EachOfTwoOverlappingTonesReadsAtItsOwnLevel) {
    std::vector<float> mix = Sine(440, 0.4, 1.0);
    const std::vector<float> ben = Sine(660, 0.05, 1.0);
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += ben[i];
    struct Row {
        double hz;
        double expected_dBFS;
        double within_dB;
    };
    // The expected levels come from each tone alone, so a difference in the mix can only come from
    // the other tone. Over one second 440, 550 and 660 Hz all complete whole cycles, which keeps
    // them from leaking into one another.
    const double alone440 = ZorvikTest::RmsDbfs(Sine(440, 0.4, 1.0));
    const double alone660 = ZorvikTest::RmsDbfs(Sine(660, 0.05, 1.0));
    const Row rows[] = {{440, alone440, 0.1}, {660, alone660, 0.1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hz);
        EXPECT_NEAR(ZorvikTest::ToneLevelDbfs(mix, kRate, r.hz), r.expected_dBFS, r.within_dB);
    }
    EXPECT_LT(ZorvikTest::ToneLevelDbfs(mix, kRate, 550), alone660 - 40) << "between the tones";
    EXPECT_LT(ZorvikTest::ToneLevelDbfs(std::vector<float>(kRate, 0.0f), kRate, 440), -190);
    // At 48000 samples a second nothing above 24000 Hz can be represented, so 30000 Hz gives the
    // fixed silence value.
    EXPECT_EQ(ZorvikTest::ToneLevelDbfs(mix, kRate, 30000), ZorvikTest::kSilence_dB) << "above Nyquist";
}

// A mono clip that passes through 16-bit WAV encoding. Its peak of 0.5 is the same 0.5 that the
// expected amplitude in the hearing test starts from, so the two must change together.
std::shared_ptr<Engine::AudioClip> ToneClip(const char* name, double hz, double seconds) {
    return Engine::AudioClip::FromWav(name, Engine::WavCodec::Encode(Sine(hz, 0.5, seconds), 1, kRate,
                                                                     Engine::WavSampleFormat::Pcm16));
}

class PlaybackHearingAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    SessionApp& Talker(const char* name) { return AddTalker(name, kRate, std::string("playback-hearing-") + name); }
    // What the speaker's side gave the voice: the transmitter's and the
    // device's input gain.
    static double Sent(SessionApp& m) {
        return m.Do([] { return double(NetVoiceTransmit::micGain()) * double(DetectedDevice::micGain()); });
    }
};

TEST_F(PlaybackHearingAppsTest, AFreshViewerHearsBothRecordedVoicesEachAtItsLevel) {
    SessionApp& a = Talker("Ada");
    SessionApp& b = Talker("Ben");
    SessionApp& c = Talker("Cal");
    ASSERT_TRUE(AllOnline());
    for (SessionApp* m : all) EnableSpectating(*m);
    JoinAccepted(b, a);
    // Recording must not begin in the middle of the join: Ada has to list Ben, and Ben has to be
    // idle, loaded and active in Ada's session.
    ASSERT_TRUE(Run([&] {
        return MemberOf(a, a, b) && b.Idle() && b.Do([&] {
                   return !b.library->IsLoading() && NetObjects::ActiveSession() &&
                          NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(a);
               });
    }));
    // Both talk from now to the end of the recording, at once.
    const std::map<std::string, double> toneOf{{"Ada", 440.0}, {"Ben", 660.0}};
    for (SessionApp* m : {&a, &b}) {
        const double hz = toneOf.at(m->name);
        // Thirty seconds of tone outlast the one-second lead-in, the start of the recording and
        // the eight seconds recorded.
        ASSERT_TRUE(m->Do([&] { return Engine::Microphone::SetInput("Built-in Microphone", ToneClip(m->name.c_str(), hz, 30)); }));
    }
    RunFor(1.0);
    a.Do([] {
        ZorvikTest::StartRecording();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
    // The file name is read while the recording is still the current one, before EndRecording.
    const std::string path = a.Do([] { return RelayRecord::currentRecording()->m_fileName; });
    RunFor(8.0);
    a.Do([] {
        RelayRecord::EndRecording();
        return 0;
    });
    // The gains are read once, after the recording, so the expected levels rely on their having
    // stayed the same throughout it.
    const std::map<std::string, double> sent{{"Ada", Sent(a)}, {"Ben", Sent(b)}};
    const GuidData recorded = c.Do([&] {
        GUID::Tentative scope;
        return RelayRecord::ReadHeader(RecordingFileFuzz::ReadFile(path)).m_sessionID->GetValues();
    });

    // Cal's mixer output (AU1's read-back), from the start of the playback.
    auto sink = std::make_shared<Engine::BufferAudioSink>();
    // The sink is set before playback starts, so it holds the mixer's output from the first
    // played-back sound.
    c.Do([&] {
        Engine::SoftwareMixer::Instance().SetSink(sink);
        ZorvikTest::PlaceRecorder();
        RelayRecord::PlayRecordingFile(path);
        return 0;
    });
    // The recorded voices' receivers at Cal, by the recorded member's name.
    struct Voice {
        NetVoiceReceive* receiver = nullptr;
        std::string name;
    };
    const auto voices = [&] {
        return c.Do([&] {
            std::vector<Voice> out;
            NetSession* active = NetObjects::ActiveSession();
            // Until the recorded session is the active one the list stays empty, so voices of
            // another session are not taken for recorded ones.
            if (!active || !active->info.m_sessionID || active->info.m_sessionID->GetValues() != recorded) return out;
            for (auto* v : Engine::Object::FindObjectsOfType<NetBehaviourVoiceComms>()) {
                NetIdentity* ident = v->GetNetIdentity();
                if (!v->m_receiver || !ident || ident->m_owner != NetOwner::Remote) continue;
                // The owner index leads to the recorded member, whose display name then selects
                // the tone and the sent gain.
                const NetSession::MemberInfo* member = active->GetMemberByIndex(ident->m_ownerClientIndex);
                if (member && member->m_displayName) out.push_back({v->m_receiver.get(), *member->m_displayName});
            }
            return out;
        });
    };
    // Both voices well under way (a second and more of each decoded).
    ASSERT_TRUE(Run(
        [&] {
            const auto v = voices();
            return v.size() == 2 && c.Do([&] {
                       return std::all_of(v.begin(), v.end(), [](const Voice& x) { return x.receiver->m_framesDecoded > 100; });
                   });
        },
        6000))
        << "Cal never decoded both recorded voices";
    // After this second, the last 48000 frames in the sink all date from when both voices were
    // already being decoded.
    RunFor(1.0);
    ASSERT_TRUE(c.Do([] { return RelayRecord::IsPlayingRecording(); })) << "measured while the recording plays";

    // The last second each ear heard, against the mixer's laws for each voice
    // where it is now (logarithmic distance, constant-power pan).
    c.Do([&] {
        auto* ears = Engine::Object::FindObjectOfType<Engine::AudioListener>();
        ASSERT_TRUE(ears);
        const std::size_t end = sink->frames();
        // The subtraction end - kRate below is unsigned and would wrap around with less than one
        // second of output.
        ASSERT_GT(end, std::size_t(kRate));
        // The voices are looked up afresh, as Voice holds plain pointers that do not keep the
        // receivers alive.
        for (const Voice& v : voices()) {
            SCOPED_TRACE(v.name);
            ASSERT_TRUE(toneOf.count(v.name));
            const Engine::AudioSource& source = *v.receiver->m_audioSource;
            // The position is read now but the sound is from the second before, so the comparison
            // suits avatars that hardly move.
            const Engine::Vector3 to = v.receiver->voiceObj->transform()->position() - ears->transform()->position();
            const double d = to.magnitude();
            const double minD = std::max(double(source.minDistance), 1e-6);
            const double maxD = std::max(double(source.maxDistance), minD);
            // Full level up to minDistance, then minDistance / d, held constant beyond
            // maxDistance. With a minimum of 1 and a maximum of 10, a distance of 4 gives 0.25 and
            // a distance of 20 gives 0.1.
            const double distance = d <= minD ? 1.0 : minD / std::min(d, maxD);
            // The cosine between the voice's direction and the listener's right: -1 is fully left,
            // 1 fully right. A voice at the listener's own position has no direction and counts as
            // centred; the clamp absorbs rounding.
            const double p = d > 1e-6 ? std::clamp(double(Engine::Vector3::Dot(to, ears->transform()->right())) / d, -1.0, 1.0) : 0.0;
            // Centred, both ears get sqrt(2) * cos(pi / 4) = 1. Fully right, the left ear gets 0
            // and the right sqrt(2). The squares add up to 2 at every position.
            const double pan[2] = {std::sqrt(2.0) * std::cos((p + 1) * std::numbers::pi / 4),
                                   std::sqrt(2.0) * std::sin((p + 1) * std::numbers::pi / 4)};
            for (int ear = 0; ear < 2; ++ear) {
                SCOPED_TRACE(ear ? "right ear" : "left ear");
                // Clip peak, speaker's gains, source volume, distance and pan multiply. With all
                // the factors after 0.5 at 1, the peak of 0.5 is expected to read about -9 dBFS.
                const double amplitude = 0.5 * sent.at(v.name) * double(source.volume) * distance * pan[ear];
                const auto heard = ZorvikTest::Channel(sink->samples(), 2, ear, end - kRate, kRate);
                EXPECT_NEAR(ZorvikTest::ToneLevelDbfs(heard, kRate, toneOf.at(v.name)),
                            20 * std::log10(amplitude / std::sqrt(2.0)), 1.5)
                    << "sent " << sent.at(v.name) << ", volume " << source.volume << ", distance law " << distance
                    << " at " << d << " m, pan " << pan[ear] << ", output peak " << ZorvikTest::PeakDbfs(heard);
            }
        }
    });
    // Playback must also end by itself within the frame limit, and log its finish exactly once.
    ASSERT_TRUE(Run([&] { return !c.Do([] { return RelayRecord::IsPlayingRecording(); }); }, 6000));
    EXPECT_EQ(c.Do([&] { return c.h.LogCount("Finished Session Playback"); }), 1);
}

}  // namespace
