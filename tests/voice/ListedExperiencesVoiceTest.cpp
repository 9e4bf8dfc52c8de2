// Every experience the app lists, entered as a session does it: Ada (the
// host) picks it, coming from the one before it in the list, Bea follows, and
// they hear each other at the level the place's mixer gives. A listed scene without its mixer leaves
// the voices silent after its load, and this test names it.

#include <gtest/gtest.h>
#include "ResourcesDir.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "VoiceApps.h"
#include "audio/ZorvikMixer.h"
#include "backend/Features.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "standin/StandInProfiles.h"
#include "support/ListedExperiences.h"
#include "support/TheatresOn.h"

using namespace Zorvik;
using ZorvikTest::kOut;
using ZorvikTest::SessionApp;

namespace {

using ZorvikTest::ListedExperiences;

// The shipped start experience without its boot object (each test app was
// started by the loopback start-up already).
std::string LibraryWithoutBoot() {
    std::ifstream in(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "scenes" / "Library.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    auto& objects = scene.at("objects");
    for (auto it = objects.begin(); it != objects.end();)
        it = it->value("name", "") == "Boot" ? objects.erase(it) : it + 1;
    return scene.dump();
}

std::shared_ptr<Engine::AudioClip> Tone(double hz, double seconds) {
    const int rate = 48000;
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return Engine::AudioClip::FromWav("Tone", Engine::WavCodec::Encode(s, 1, rate, Engine::WavSampleFormat::Pcm16));
}

class ListedExperiencesVoice : public ZorvikTest::VoiceAppsTest {
protected:
    // The receiver, in listener's runtime, of the other user's avatar.
    static NetVoiceReceive* ReceiverIn(SessionApp& listener) {
        return listener.Do([&]() -> NetVoiceReceive* {
            for (auto* v : Engine::Object::FindObjectsOfType<NetBehaviourVoiceComms>())
                if (v->m_receiver && v->GetNetIdentity() && v->GetNetIdentity()->m_owner == NetOwner::Remote)
                    return v->m_receiver.get();
            return nullptr;
        });
    }
    // The ear (0 left, 1 right) nearer the other's voice, and the level the
    // listener's mixer gives the other's tone there: the voice chain's gain,
    // the distance law and the pan.
    static std::pair<int, double> LouderEar(SessionApp& listener) {
        const auto [ear, gain] = listener.Do([&] {
            NetVoiceReceive* r = ReceiverIn(listener);
            auto* at = Engine::Object::FindObjectOfType<Engine::AudioListener>();
            const Engine::Vector3 to = r->voiceObj->transform()->position() - at->transform()->position();
            const float d = to.magnitude();
            const double dist = d <= 1.0f ? 1.0 : 1.0 / std::min(d, 500.0f);
            const double p = d > 1e-6f ? Engine::Vector3::Dot(to, at->transform()->right()) / d : 0.0;
            const double left = std::cos((p + 1) * std::numbers::pi / 4), right = std::sin((p + 1) * std::numbers::pi / 4);
            const double voice = dist * std::sqrt(2.0) * r->m_audioSource->volume;
            return left >= right ? std::pair(0, voice * left) : std::pair(1, voice * right);
        });
        return {ear, 20 * std::log10(0.5 * 2 * (std::pow(10.0, 50.0 / 96.0) - 1) * 0.1 * gain / std::sqrt(2.0))};
    }
    // Whether listener's receiver of the other is up to its volume.
    static bool Hearing(SessionApp& listener) {
        NetVoiceReceive* r = ReceiverIn(listener);
        return r && listener.Do([&] { return r->initialised && r->audioSourceVolume() == 1.0f; });
    }
    // What listener's mixer is and where it lives, for a failure's message.
    static std::string MixerOf(SessionApp& listener) {
        return listener.Do([] {
            if (!ZorvikMixer::exists()) return std::string("no mixer");
            return "mixer in " + ZorvikMixer::instance()->gameObject()->scene().name();
        });
    }
};

class ListedExperienceVoice : public ListedExperiencesVoice, public ::testing::WithParamInterface<std::string> {
protected:
    // Ada (the host) picks the experience, Bea follows; true once both are in.
    bool EnterBoth(const std::string& id) {
        a->Do([&] { return a->library->Load(id); });
        auto entered = [&](SessionApp& app) {
            return app.Do([&] {
                return !app.library->IsLoading() && app.library->currentExperience &&
                       app.library->currentExperience->experienceID == id;
            });
        };
        return Run([&] { return entered(*a) && entered(*b); }, 3000);
    }
};

// Each listed experience, entered from the one before it in the list (the
// last for the first), as a host takes the session from place to place.
TEST_P(ListedExperienceVoice, HostAndMemberEnterItFromTheOneBeforeAndHearEachOther) {
    const std::vector<std::string> listed = ListedExperiences();
    const std::string id = GetParam();
    const auto at = std::find(listed.begin(), listed.end(), id);
    ASSERT_NE(at, listed.end());
    const std::string before = at == listed.begin() ? listed.back() : *(at - 1);
    // The theatres are on, so the feed's theatre is among the places.
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    for (SessionApp* m : all)
        m->Do([m] {
            ZorvikTest::ListEveryExperienceWithTheatres(*m->library);
            return 0;
        });
    auto adaSink = std::make_shared<Engine::BufferAudioSink>();
    a->Do([&] {
        Engine::SoftwareMixer::Instance().SetSink(adaSink);
        return 0;
    });
    for (SessionApp* m : all) m->Resources().Write("scenes/Library.json", LibraryWithoutBoot());

    ASSERT_TRUE(EnterBoth(before)) << before << " was not entered by both";
    ASSERT_TRUE(EnterBoth(id)) << id << " was not entered by both";
    for (SessionApp* m : all)
        EXPECT_EQ(MixerOf(*m), "mixer in " + id) << m->name << ": every listed place carries its mixer";
    ASSERT_TRUE(Run([&] { return Hearing(*a) && Hearing(*b); }, 1200))
        << "voice did not come back after loading " << id << " (Ada: " << MixerOf(*a) << ", Bea: " << MixerOf(*b)
        << ")";

    // Ada speaks, then Bea; each listener's second second of the other's tone.
    struct Turn {
        SessionApp* speaker;
        SessionApp* listener;
        std::shared_ptr<Engine::BufferAudioSink> heard;
        double hz;
    };
    for (const Turn& t : {Turn{a, b, sink, 440.0}, Turn{b, a, adaSink, 660.0}}) {
        SCOPED_TRACE(t.speaker->name);
        t.speaker->Do([&] { return Engine::Microphone::SetInput(ZorvikTest::kMic, Tone(t.hz, 2.5)); });
        const std::size_t origin = t.listener->Do([&] { return t.heard->frames(); });
        Seconds(2.5);
        const auto louder = LouderEar(*t.listener);
        const auto ear = louder.first;
        const auto expected_dbfs = louder.second;
        const auto steady =
            t.listener->Do([&] { return ZorvikTest::Channel(t.heard->samples(), 2, ear, origin + kOut, kOut); });
        EXPECT_NEAR(ZorvikTest::StrongestFrequency(steady, kOut), t.hz, 2.0);
        EXPECT_NEAR(ZorvikTest::RmsDbfs(steady), expected_dbfs, 1.5) << (ear ? "right ear" : "left ear");
    }
}

INSTANTIATE_TEST_SUITE_P(Listed, ListedExperienceVoice, ::testing::ValuesIn(ListedExperiences()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
