// Ada's phone changes microphones while Bea listens: a wired headset the
// phone lists first takes over and Bea hears the tone again within one
// playout delay; a Bluetooth headset records at 8 kHz once its SCO link is
// up and Bea's receiver changes codec.

#include <gtest/gtest.h>

#include <iostream>

#include "AndroidMicrophones.h"
#include "VoiceApps.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "platform/android/AudioDeviceUtilsPlugin.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

using namespace Zorvik;
using Engine::AudioDeviceUtilsPlugin;
using ZorvikTest::AndroidDevice;
using ZorvikTest::GatedTone;
using ZorvikTest::kOut;

namespace {

class VoiceDeviceApps : public ZorvikTest::VoiceAppsTest {
protected:
    void SetUp() override {
        ZorvikTest::VoiceAppsTest::SetUp();
        describeDevice = [](const std::string& id) {
            return ZorvikTest::DeviceWithAndroidMicrophones(
                "", nlohmann::json::array({AndroidDevice(ZorvikTest::kBuiltIn, 15)}), id);
        };
        ASSERT_NO_FATAL_FAILURE(SetUpSession(48000));
        a->Do([this] {
            EventHandlers::Add(onUpdated);
            // The app's worker pool (the boot scene's) carries device changes to the main thread.
            if (!BackgroundTasks::exists()) {
                auto* go = Engine::GameObject::Create("BackgroundTasks");
                Engine::Object::DontDestroyOnLoad(go);
                go->AddComponent<BackgroundTasks>();
            }
            return 0;
        });
    }
    void TearDown() override {
        if (a)
            a->Do([this] {
                EventHandlers::Remove(onUpdated);
                return 0;
            });
        ZorvikTest::VoiceAppsTest::TearDown();
    }
    std::string AdasMicrophone() {
        return a->Do([&] {
            NetVoiceTransmit* t = Transmitter();
            return t && t->microphone ? t->microphone->GetMicrophoneName() : std::string();
        });
    }
    // Every microphone of Ada's phone hears the clip from now on.
    std::size_t SpeakEverywhere(const std::shared_ptr<Engine::AudioClip>& clip) {
        for (const char* m : {ZorvikTest::kWired, ZorvikTest::kBluetooth})
            a->Do([&] { return Engine::Microphone::SetInput(m, clip); });
        return Speak(clip);
    }
    // The first 10 ms window from `from` on whose level is above -50 dBFS.
    std::size_t ToneFrom(std::size_t from) {
        const std::size_t win = kOut / 100;
        const std::size_t end = b->Do([&] { return sink->frames(); });
        for (std::size_t f = from; f + win <= end; f += win)
            if (ZorvikTest::RmsDbfs(Left(f, win)) > -50.0) return f;
        return end;
    }
    // The first 10 ms window from `from` on whose level is below -50 dBFS.
    std::size_t SilenceFrom(std::size_t from) {
        const std::size_t win = kOut / 100;
        const std::size_t end = b->Do([&] { return sink->frames(); });
        for (std::size_t f = from; f + win <= end; f += win)
            if (ZorvikTest::RmsDbfs(Left(f, win)) < -50.0) return f;
        return end;
    }
    // The longest run of 10 ms windows below -50 dBFS in [from, to).
    double LongestSilence_s(std::size_t from, std::size_t to) {
        const std::size_t win = kOut / 100;
        std::size_t run = 0, longest = 0;
        for (std::size_t f = from; f + win <= to; f += win) {
            run = ZorvikTest::RmsDbfs(Left(f, win)) < -50.0 ? run + win : 0;
            longest = std::max(longest, run);
        }
        return static_cast<double>(longest) / kOut;
    }

    int updated = 0;
    Handler<void(const void*, NetVoiceTransmit::MicrophonesUpdated&)> onUpdated{
        HandlerKey(this, 1), [this](const void*, NetVoiceTransmit::MicrophonesUpdated&) { ++updated; }};
};

TEST_F(VoiceDeviceApps, AWiredHeadsetListedFirstTakesOverAndBeaHearsTheToneAgainWithinOnePlayoutDelay) {
    EXPECT_EQ(AdasMicrophone(), ZorvikTest::kBuiltIn);
    Seconds(0.5);
    // One playout delay, from Ada's microphone to Bea's ear: where a tone's end is heard.
    const std::size_t origin = SpeakEverywhere(GatedTone(2.0, 1.0, 1));
    Seconds(3.0);
    const std::size_t toneEnd = origin + 2 * kOut;
    const std::size_t heardEnd = SilenceFrom(origin + kOut);
    ASSERT_GT(heardEnd, toneEnd);
    const double delay_s = static_cast<double>(heardEnd - toneEnd) / kOut;
    ASSERT_LT(delay_s, 1.0);
    const double before = ZorvikTest::RmsDbfs(Left(origin + kOut, kOut / 2));
    SpeakEverywhere(GatedTone(10.0, 0.0, 1));
    Seconds(1.5);
    const std::size_t attach = b->Do([&] { return sink->frames(); });
    a->Do([] {
        AudioDeviceUtilsPlugin::AttachDevice(AndroidDevice(ZorvikTest::kWired, 3), 0);
        return 0;
    });
    // Bea's ear at the moment Ada's headset starts recording.
    ASSERT_TRUE(Run([&] {
        return a->Do([&] {
            NetVoiceTransmit* t = Transmitter();
            return t && t->microphone && t->microphone->GetMicrophoneName() == ZorvikTest::kWired &&
                   t->microphone->Started();
        });
    }, 120));
    const std::size_t headsetStart = b->Do([&] { return sink->frames(); });
    Seconds(3.0);
    EXPECT_EQ(AdasMicrophone(), ZorvikTest::kWired);
    EXPECT_EQ(updated, 1);
    a->h.ExpectLogged("Automatically started Wired Headset");
    const std::size_t end = b->Do([&] { return sink->frames(); });
    // Silent from the switch until the headset's first whole frame has been
    // through the path and Bea's receiver, anchored again on the restarted
    // numbers, has buffered one playout delay (its advance threshold); never
    // the seconds a duplicate window would swallow.
    const double switch_s = static_cast<double>(headsetStart - attach) / kOut;
    const double frame_s = 0.06;
    const double playout_s = b->Do([&] { return Receiver()->m_advanceThresholdMsec; }) / 1000.0;
    const double silence_s = LongestSilence_s(attach, end);
    std::cout << "switch " << switch_s << " s, path " << delay_s << " s, silence at Bea " << silence_s << " s\n";
    EXPECT_LE(silence_s, switch_s + frame_s + delay_s + playout_s);
    EXPECT_LT(switch_s, 0.1) << "the stop and the two frames of the switch";
    EXPECT_NEAR(ZorvikTest::RmsDbfs(Left(end - kOut, kOut)), before, 1.5) << "the headset is heard as loud";
}

TEST_F(VoiceDeviceApps, ABluetoothHeadsetRecordsAt8kHzOnceTheScoLinkIsUpAndBeaChangesCodec) {
    Seconds(0.5);
    SpeakEverywhere(GatedTone(10.0, 0.0, 1));
    a->Do([] {
        AudioDeviceUtilsPlugin::AttachDevice(AndroidDevice(ZorvikTest::kBluetooth, 7, {8000, 16000}), 0);
        return 0;
    });
    Seconds(1.0);
    EXPECT_EQ(AdasMicrophone(), ZorvikTest::kBluetooth);
    a->h.ExpectLogged("Bluetooth connectivity state: 0");
    b->h.ExpectNotLogged("Changing codec to opus8k");
    a->Do([] {
        Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("/android/bluetoothScoState", 1);
        return 0;
    });
    Seconds(2.0);
    a->h.ExpectLogged("Starting Android Audio Recording via bluetooth headset");
    EXPECT_EQ(a->Do([&] { return Transmitter()->microphone->GetCurrentSampleRate(); }), 8000);
    b->h.ExpectLogged("Changing codec to opus8k");
    const std::size_t end = b->Do([&] { return sink->frames(); });
    EXPECT_NEAR(ZorvikTest::StrongestFrequency(Left(end - kOut, kOut), kOut), 440.0, 2.0);
    EXPECT_GT(ZorvikTest::RmsDbfs(Left(end - kOut, kOut)), -40.0);
}

}  // namespace
