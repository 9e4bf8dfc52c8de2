// The cave's reverb through the voice path: Ada hosts, Bea joins, both go to
// "Cave"; Bea hears Ada's voice with the cave's tail, and loses the reverb
// when the session moves on.

#include <gtest/gtest.h>

#include <string>

#include "audio/ZorvikMixer.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/audio/AudioSource.h"
#include "voice/VoiceApps.h"

namespace {

using Zorvik::NetVoiceReceive;
using Zorvik::NetVoiceTransmit;
using ZorvikTest::kOut;
using ZorvikTest::SessionApp;

const Engine::ReverbParameters kCave{-150, -1216, -1919, -1750, 3.26f, 1.3f, 0, 0.03f, 527, 0.02f, 8500, 200, 100, 100};

class CaveReverbApps : public ZorvikTest::VoiceAppsTest {
protected:
    // Each app gets the test place under another experience id.
    void WritePlace(const std::string& id) {
        for (SessionApp* m : all) {
            std::string place = ZorvikTest::kLounge;
            for (std::size_t at = place.find("Lounge"); at != std::string::npos; at = place.find("Lounge", at))
                place.replace(at, 6, id);
            m->Resources().Write("scenes/" + id + ".json", place);
        }
    }
    // Ada takes the session there; Bea follows and hears her again.
    void Go(const std::string& id) {
        WritePlace(id);
        a->Do([&] { return a->library->Load(id); });
        ASSERT_TRUE(Run([&] {
            NetVoiceReceive* r = Receiver();
            return a->Do([&] { return !a->library->IsLoading() && a->library->currentExperience &&
                                      a->library->currentExperience->experienceID == id; }) &&
                   b->Do([&] { return !b->library->IsLoading() && b->library->currentExperience &&
                                      b->library->currentExperience->experienceID == id; }) &&
                   r && r->initialised && r->audioSourceVolume() == 1.0f;
        }, 6000));
        Seconds(0.5);
    }
    // The reverb filters on the object that plays Ada's voice at Bea.
    std::vector<Engine::AudioReverbFilter*> BeaHearsAdaThrough() {
        return b->Do([&] {
            auto* player = Receiver()->gameObject()->GetComponentInChildren<Engine::AudioSource>(true);
            return player ? player->gameObject()->GetComponents<Engine::AudioReverbFilter>()
                          : std::vector<Engine::AudioReverbFilter*>{};
        });
    }
    // Reverb filters on the app's own transmitter's object.
    static std::size_t OnOwnTransmitter(SessionApp& app) {
        return app.Do([] {
            auto* t = Engine::Object::FindObjectOfType<NetVoiceTransmit>();
            return t ? t->gameObject()->GetComponents<Engine::AudioReverbFilter>().size() : std::size_t{99};
        });
    }
};

TEST_F(CaveReverbApps, InTheCaveAdasVoiceReachesBeaWithTheCaveTailAndLeavingTakesItOff) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(48000));
    EXPECT_TRUE(BeaHearsAdaThrough().empty()) << "no reverb in the lounge";

    ASSERT_NO_FATAL_FAILURE(Go("Cave"));
    const auto filters = BeaHearsAdaThrough();
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(b->Do([&] { return filters[0]->parameters(); }), kCave);
    EXPECT_EQ(OnOwnTransmitter(*a), 1u) << "the host's own voice object";
    EXPECT_EQ(OnOwnTransmitter(*b), 0u) << "a member that is not the host";

    // Half a second of tone, then the tail.
    const std::size_t origin = Speak(ZorvikTest::GatedTone(0.5, 6.0, 1));
    Seconds(5.0);
    const auto heard = Left(origin, static_cast<std::size_t>(5.0 * kOut));
    std::size_t onset = 0;
    while (onset < heard.size() && std::fabs(heard[onset]) < 0.01f) ++onset;
    ASSERT_LT(onset, heard.size()) << "Bea heard nothing";
    const std::size_t end = onset + kOut / 2;
    ASSERT_LT(end + 3 * kOut, heard.size());
    const std::span<const float> all(heard);
    const double tone = ZorvikTest::RmsDbfs(all.subspan(onset + kOut / 10, kOut / 4));
    const double second = ZorvikTest::RmsDbfs(all.subspan(end + kOut, kOut / 4));
    // Without the reverb the voice object is silent (below -100 dBFS) by then.
    EXPECT_GT(second, -75.0) << "a tail a second after the voice stopped";
    EXPECT_LT(second, tone - 30.0);
    EXPECT_NEAR(ZorvikTest::DecayTime60(all.subspan(end, 3 * kOut), kOut), 3.26, 0.5);

    ASSERT_NO_FATAL_FAILURE(Go("Beach"));
    EXPECT_TRUE(BeaHearsAdaThrough().empty());
    EXPECT_EQ(OnOwnTransmitter(*a), 0u);
}

}  // namespace
