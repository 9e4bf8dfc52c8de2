// Microphones on Android: the transmitter finds the device's microphones
// through the plug-in, switches when a better one is plugged in, waits for
// a Bluetooth headset's SCO link, gives up on a faulty chunk size, and a stop
// the plug-in fails does not hold the switch for ever.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "AndroidMicrophones.h"
#include "VoiceLoopRig.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "platform/android/AudioDeviceUtilsPlugin.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "support/RuntimeHarness.h"
#include "voice/AndroidAudioDeviceUtils.h"
#include "voice/AndroidJavaMicrophone.h"
#include "voice/NetVoiceTransmit.h"
#include "xr/head/Head.h"

using Engine::AudioDeviceUtilsPlugin;
using Zorvik::AndroidAudioDeviceUtils;
using Zorvik::AndroidJavaMicrophone;
using Zorvik::NetVoiceTransmit;
using F = Zorvik::NetVoice::PacketFormat;
using namespace ZorvikTest;

namespace {

// Counts the transmitter's two microphone events.
struct MicEvents {
    int updated = 0;
    std::vector<std::string> switched;
    // Both handlers capture this and are keyed by it, with 1 and 2 keeping the two subscriptions
    // apart. The object must therefore stay at one address while subscribed, which is why the rig
    // holds it through a pointer.
    Zorvik::Handler<void(const void*, NetVoiceTransmit::MicrophonesUpdated&)> onUpdated{
        Zorvik::HandlerKey(this, 1), [this](const void*, NetVoiceTransmit::MicrophonesUpdated&) { ++updated; }};
    Zorvik::Handler<void(const void*, NetVoiceTransmit::MicrophoneSwitched&)> onSwitched{
        Zorvik::HandlerKey(this, 2), [this](const void*, NetVoiceTransmit::MicrophoneSwitched& e) {
            // A switch to no microphone is kept as an empty string, so the list has one entry for
            // each event and not only for those that named a device.
            switched.push_back(e.NewMicrophone ? e.NewMicrophone->GetMicrophoneName() : "");
        }};
    MicEvents() {
        Zorvik::EventHandlers::Add(onUpdated);
        Zorvik::EventHandlers::Add(onSwitched);
    }
    // Unsubscribing here keeps a later event from calling a lambda whose this is gone.
    ~MicEvents() {
        Zorvik::EventHandlers::Remove(onUpdated);
        Zorvik::EventHandlers::Remove(onSwitched);
    }
};

// A base rather than a member of the rig: bases are constructed in the order they are listed, so
// wav already exists when its path is passed to the VoiceLoopRig constructor. A member of
// AndroidRig would be constructed too late for that.
struct ToneInput {
    ToneWav wav{440, 0.5, 30};
};

// A transmitter looped back to itself on a device whose microphones hear a tone.
struct AndroidRig : ToneInput, VoiceLoopRig {
    explicit AndroidRig(const nlohmann::json& attached, bool permission = true)
        : VoiceLoopRig(DeviceWithAndroidMicrophones(wav.path.string(), attached, "android-mics", permission)) {
        // The order matters: the task runner and the event counter are in place before the
        // transmitter is added, so an event raised by its very first configuration would be
        // counted. The first test relies on this when it expects zero updates.
        h.Build([] { Engine::GameObject::Create("Tasks")->AddComponent<Zorvik::BackgroundTasks>(); });
        events = std::make_unique<MicEvents>();
        AddTransmitter();
        h.StepSeconds(1.0);
    }
    // A path the description does not hold gives a JSON null, so a comparison with an expected
    // value fails as an ordinary test failure.
    nlohmann::json Device(const char* path) { return Engine::Runtime::Get().Service<Engine::DeviceDescription>().Find(path).value_or(nullptr); }
    void Set(const char* path, nlohmann::json v) { Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set(path, std::move(v)); }
    void Dump() {
        for (const auto& e : h.Captured()) std::cerr << e.message << "\n";
    }
    // Filled in the constructor body and destroyed before the base classes, so the handlers are
    // removed while the harness they were added under still exists.
    std::unique_ptr<MicEvents> events;
    std::string Current() { return transmitter->microphone ? transmitter->microphone->GetMicrophoneName() : ""; }
};

TEST(AndroidMicrophones, TheBuiltInAtStartAWiredHeadsetListedFirstTakesOverOneListedAfterIsKept) {
    AndroidRig rig(nlohmann::json::array({AndroidDevice(kBuiltIn, 15)}));
    MicEvents& events = *rig.events;
    EXPECT_EQ(rig.Current(), kBuiltIn);
    EXPECT_EQ(rig.Device("/android/recorder/lastStart/source"), 7) << "the built-in records for voice communication";
    EXPECT_EQ(events.updated, 0) << "the first configuration notifies nobody";
    EXPECT_FALSE(rig.transmitter->AllowMicSwitch());
    ASSERT_GE(rig.Sequences().size(), 5u);

    // A headset the device lists after the running microphone: kept, nothing sent.
    AudioDeviceUtilsPlugin::AttachDevice(AndroidDevice(kWired, 3));
    rig.h.StepSeconds(0.5);
    rig.h.ExpectLogged("Audio devices added");
    rig.h.ExpectLogged("We currently have a microphone. Not switching.");
    EXPECT_EQ(rig.Current(), kBuiltIn);
    EXPECT_EQ(events.updated, 0);
    EXPECT_TRUE(rig.transmitter->AllowMicSwitch());
    // Detaching puts the list back to the built-in alone, so the next attach can place the same
    // headset at index 0 instead of behind it.
    AudioDeviceUtilsPlugin::DetachDevice(kWired);
    rig.h.StepSeconds(0.5);

    // Listed first: the headset is started and listeners hear of the new list after the switch.
    rig.heard.clear();
    events.switched.clear();
    // Taken after the detach, so that whatever the detach itself raised is not counted as part of
    // the switch.
    const int updatedBefore = events.updated;
    AudioDeviceUtilsPlugin::AttachDevice(AndroidDevice(kWired, 3), 0);
    rig.h.StepSeconds(1.0);
    EXPECT_EQ(rig.Current(), kWired);
    EXPECT_EQ(events.switched, std::vector<std::string>{kWired});
    EXPECT_EQ(events.updated, updatedBefore + 1);
    rig.h.ExpectLogged("Automatically started Wired Headset");
    EXPECT_EQ(rig.Device("/android/recorder/lastStart/device"), kWired);
    // The source follows the kind of device: the built-in was started with 7 above, the wired
    // headset with 1.
    EXPECT_EQ(rig.Device("/android/recorder/lastStart/source"), 1);
    const auto seq = rig.Sequences();
    ASSERT_GE(seq.size(), 5u);
    // The packets were cleared before the attach, so the first one heard must already carry number
    // 1. The switch restarts the numbering, and a late packet from the built-in or a gap in the
    // new sequence would fail here.
    for (std::size_t i = 0; i < seq.size(); ++i) EXPECT_EQ(seq[i], static_cast<std::int32_t>(i + 1)) << i;
}

TEST(AndroidMicrophones, ABluetoothHeadsetWaitsForTheScoLinkThenRecordsAt8kHzInOpus8k) {
    AndroidRig rig(nlohmann::json::array({AndroidDevice(kBuiltIn, 15)}));
    rig.heard.clear();
    // The headset lists 16000 and 48000, yet 8000 is expected once the link is up, so for
    // Bluetooth the listed rates do not decide the recording rate.
    AudioDeviceUtilsPlugin::AttachDevice(AndroidDevice(kBluetooth, 7, {16000, 48000}), 0);
    rig.h.StepSeconds(0.5);
    ASSERT_EQ(rig.Current(), kBluetooth);
    // A borrowed pointer, good only while the transmitter keeps this microphone. The last part of
    // the test sets the microphones up again, so bt is not used after the link drops.
    auto* bt = dynamic_cast<AndroidJavaMicrophone*>(rig.transmitter->microphone.get());
    ASSERT_NE(bt, nullptr);
    // Started and recording are separate states: the microphone has accepted its start but
    // delivers nothing until the link state becomes 1, hence the empty packet list below.
    EXPECT_TRUE(bt->Started());
    EXPECT_FALSE(bt->IsRecording());
    EXPECT_EQ(rig.Device("/android/bluetoothScoRequested"), true);
    rig.h.ExpectLogged("Bluetooth connectivity state: 0");
    EXPECT_TRUE(rig.Sequences().empty());
    EXPECT_FALSE(rig.transmitter->AllowMicSwitch());

    rig.Set("/android/bluetoothScoState", 1);
    rig.h.StepSeconds(1.0);
    EXPECT_TRUE(bt->IsRecording());
    EXPECT_EQ(bt->GetCurrentSampleRate(), 8000);
    EXPECT_EQ(rig.Device("/android/recorder/lastStart/sampleRate"), 8000);
    ASSERT_GE(rig.Sequences().size(), 5u);
    EXPECT_EQ(rig.heard.back().format, static_cast<std::int32_t>(F::opus8k));
    // 0.5 x the gain x the device's 0.1, doubled and scaled: the tone is heard.
    EXPECT_NEAR(rig.transmitter->m_loudness, 0.5f * 2 * NetVoiceTransmit::micGain() * 0.1f * 0.707f * 100, 2.0f);

    // The link drops while the headset stays: more than 1 s later the local
    // transmitter (the head's, as the avatar's voice behaviour sets it) sets its microphones up again.
    rig.h.Build([&] { Engine::GameObject::Create("Head")->AddComponent<Zorvik::Head>()->SetTransmitter(rig.transmitter); });
    rig.Set("/android/bluetoothScoState", 0);
    // At 0.8 s the link has been down for less than the one-second limit, so nothing may happen
    // yet. The further 0.5 s brings it to 1.3 s, past the limit.
    rig.h.StepSeconds(0.8);
    rig.h.ExpectNotLogged("Shutting down Android Bluetooth SCO connection");
    rig.h.StepSeconds(0.5);
    rig.h.ExpectLogged("Shutting down Android Bluetooth SCO connection");
    EXPECT_EQ(rig.Current(), kBluetooth);
}

TEST(AndroidMicrophones, AChunkOfTheWrongSizeStopsTheMicrophoneAndKeepAlivesFollowTenASecond) {
    AndroidRig rig(nlohmann::json::array({AndroidDevice(kBuiltIn, 15, {16000})}));
    ASSERT_FALSE(rig.Sequences().empty());
    // The new chunk size is picked up when a recorder starts, so the running microphone is stopped
    // and started again. The packets are cleared only after that, leaving just what the faulty
    // recorder led to.
    rig.Set("/android/recorder/chunkSize", 100);
    rig.transmitter->microphone->Stop();
    ASSERT_TRUE(rig.transmitter->StartRecording());  // the plug-in now delivers 100-sample chunks
    rig.heard.clear();
    rig.h.StepSeconds(3.0, 0.01);  // short frames: each 0.1 s wait ends close to 0.1 s
    // The expected 960 samples are 60 ms at this device's only rate: 16000 x 0.06 = 960.
    rig.h.ExpectLogged("MicPlugin read size mismatch. Was : 100 , expected 960", Engine::LogType::Error);
    EXPECT_TRUE(rig.Sequences().empty());
    // Three seconds at one keep-alive every 0.1 s make 30. A wait that runs one 0.01 s frame over
    // lasts 0.11 s and still gives about 27, the lower edge of the tolerance.
    EXPECT_NEAR(rig.KeepAlives(), 30, 3);
}

TEST(AndroidMicrophones, AStopThePluginFailsIsWaitedForTwoSecondsThenItsRecorderIsDropped) {
    AndroidRig rig(nlohmann::json::array({AndroidDevice(kBuiltIn, 15)}));
    auto* builtIn = dynamic_cast<AndroidJavaMicrophone*>(rig.transmitter->microphone.get());
    ASSERT_NE(builtIn, nullptr);
    // Set before the headset is attached, because attaching triggers the switch and with it the
    // stop that has to fail.
    rig.Set("/android/recorder/stopFails", true);
    AudioDeviceUtilsPlugin::AttachDevice(AndroidDevice(kWired, 3), 0);
    // One second is inside the two-second wait, so the switch is still pending. The later 1.5 s
    // brings the total to 2.5 s, when the old recorder has been given up.
    rig.h.StepSeconds(1.0);
    EXPECT_TRUE(rig.transmitter->switchingMicrophone) << "still waiting for the built-in to stop";
    EXPECT_TRUE(builtIn->IsRecording());
    rig.Set("/android/recorder/stopFails", false);  // the new recorder may stop as it should
    rig.h.StepSeconds(1.5);
    rig.h.ExpectLogged("Microphone Built-in Microphone (type: $15) still recording 2 s after its stop - dropping its recorder",
                       Engine::LogType::Warning);
    EXPECT_FALSE(builtIn->Started());
    EXPECT_FALSE(rig.transmitter->switchingMicrophone);
    EXPECT_EQ(rig.Current(), kWired);
    // Only packets sent from here on count, which shows that the headset is really transmitting
    // and not merely selected.
    rig.heard.clear();
    rig.h.StepSeconds(0.5);
    EXPECT_GE(rig.Sequences().size(), 5u);
}

TEST(AndroidMicrophones, PausingStopsTheMicrophoneDeviceChangesWaitAndResumingStartsItAgain) {
    AndroidRig rig(nlohmann::json::array({AndroidDevice(kBuiltIn, 15)}));
    Engine::Application::SimulatePause(true);
    rig.h.StepSeconds(0.2);
    EXPECT_TRUE(rig.transmitter->micPaused);
    EXPECT_EQ(rig.transmitter->microphone, nullptr);
    AudioDeviceUtilsPlugin::AttachDevice(AndroidDevice(kWired, 3), 0);
    rig.h.StepSeconds(0.2);
    EXPECT_EQ(rig.transmitter->microphone, nullptr) << "device changes wait while paused";
    // Resuming does not bring back the microphone used before the pause. It chooses from the list
    // as it is now, where the headset attached meanwhile stands first.
    Engine::Application::SimulatePause(false);
    rig.h.StepSeconds(0.5);
    EXPECT_FALSE(rig.transmitter->micPaused);
    EXPECT_EQ(rig.Current(), kWired);
    rig.heard.clear();
    rig.h.StepSeconds(0.5);
    EXPECT_GE(rig.Sequences().size(), 5u);
}

TEST(AndroidMicrophones, WithoutTheRecordPermissionTheMicrophoneRefusesAndTheCheckRetries) {
    AndroidRig rig(nlohmann::json::array({AndroidDevice(kBuiltIn, 15)}), false);
    rig.h.ExpectLogged("We do not have the record audio permission!", Engine::LogType::Warning);
    EXPECT_TRUE(rig.Sequences().empty());
    // Keep-alives still go out without a usable microphone, so a refusal does not silence the
    // transmitter altogether.
    EXPECT_GT(rig.KeepAlives(), 0);
    // Only the device description changes here and no event is sent, so the transmitter has to
    // find the grant by its own repeated check within the next 1.5 s.
    rig.Set("/android/permissionsGranted", nlohmann::json::array({"android.permission.RECORD_AUDIO"}));
    rig.h.StepSeconds(1.5);
    EXPECT_FALSE(rig.Sequences().empty());
}

TEST(AndroidMicrophones, FormatsFollowTheDeviceRates) {
    struct Case {
        std::vector<int> rates;
        F format;
    };
    // The highest listed rate decides. 44100 falls short of 48000 and so gives the 24k format,
    // 16000 and 8000 give their own, and an empty list counts as reaching 48000.
    for (const Case& c : {Case{{}, F::opus48k}, Case{{8000, 44100}, F::opus24k}, Case{{16000}, F::opus16k},
                          Case{{8000}, F::opus8k}}) {
        SCOPED_TRACE(c.rates.size());
        AndroidRig rig(nlohmann::json::array({AndroidDevice(kBuiltIn, 15, c.rates)}));
        EXPECT_EQ(rig.transmitter->m_transmitFormat, c.format);
    }
}

TEST(AndroidMicrophones, DevicesListedTwiceOccurOnceAtTheirFirstPlaceAndCapsDefault) {
    // Four entries leave two microphones: the second headset entry is dropped as a duplicate, and
    // the HDMI output is not a microphone.
    AndroidRig rig(nlohmann::json::array({AndroidDevice(kWired, 3, {}), AndroidDevice(kBuiltIn, 15),
                                          AndroidDevice(kWired, 3, {}), AndroidDevice("HDMI", 9)}));
    const auto mics = AndroidAudioDeviceUtils::GetMicrophones();
    ASSERT_EQ(mics.size(), 2u);
    EXPECT_EQ(mics[0]->getProductName(), kWired);
    EXPECT_EQ(mics[1]->getProductName(), kBuiltIn);
    // Starting from zero shows that 8000 and 48000 come from the call, as the headset was attached
    // with an empty rate list.
    int lo = 0, hi = 0;
    AndroidAudioDeviceUtils::GetDeviceCaps(kWired, 3, lo, hi);
    EXPECT_EQ(lo, 8000);
    EXPECT_EQ(hi, 48000);
    ASSERT_TRUE(rig.transmitter->AvailableMicrophones);
    EXPECT_EQ(rig.transmitter->AvailableMicrophones->size(), 2u);
    EXPECT_EQ(rig.Current(), kWired);
}

}  // namespace
