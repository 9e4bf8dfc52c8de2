#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/android/AndroidJavaException.h"
#include "platform/android/AudioDeviceUtilsPlugin.h"
#include "platform/android/AudioRecorderPlugin.h"
#include "platform/android/BluetoothSCOReceiver.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace {

using Engine::AudioDeviceUtilsPlugin;

Engine::RuntimeOptions Device(const char* json) {
    Engine::RuntimeOptions o;
    o.name = "android-audio";
    o.deviceDescription = json;
    return o;
}

// Notes where and with which runtime the plug-in called back.
struct Listener : Engine::AudioDeviceListener {
    void onAudioDevicesAdded() override { Note(true); }
    void onAudioDevicesRemoved() override { Note(false); }
    void Note(bool a) {
        thread = std::this_thread::get_id();
        runtime = Engine::Runtime::Current();
        (a ? added : removed)++;
    }
    std::atomic<int> added{0}, removed{0};
    std::thread::id thread;
    Engine::Runtime* runtime = nullptr;
};

TEST(AudioDevicePlugin, DevicesComeAndGoOnAPluginThreadAndAnswersAreCachedUntilCleared) {
    Engine::Runtime rt(Device(R"({"audio": {"microphones": [{"name": "Mic A", "minFrequency": 8000, "maxFrequency": 16000}]},
                                  "android": {"permissionsGranted": []}})"));
    Engine::RuntimeScope scope(rt);
    auto listener = std::make_shared<Listener>();
    AudioDeviceUtilsPlugin plugin(listener);
    // Without an Android list the engine's microphones are built-in ones.
    auto mics = plugin.GetAttachedAndBuiltInMicrophones(false);
    ASSERT_EQ(mics.size(), 1u);
    EXPECT_EQ(mics[0]->getProductName(), "Mic A");
    EXPECT_EQ(mics[0]->getType(), 15);
    EXPECT_EQ(mics[0]->getSampleRates(), (std::vector<int>{8000, 16000}));
    EXPECT_FALSE(plugin.HasRecordingPermission());
    EXPECT_FALSE(plugin.HasHeadphones());

    AudioDeviceUtilsPlugin::AttachDevice({{"name", "Headset"}, {"type", 3}}, 0);
    EXPECT_EQ(listener->added, 1) << "the plug-in thread has ended when the change returns";
    EXPECT_NE(listener->thread, std::this_thread::get_id());
    EXPECT_EQ(listener->runtime, &rt);
    EXPECT_EQ(plugin.GetAttachedAndBuiltInMicrophones(false).size(), 1u) << "cached";
    plugin.ClearDeviceInfoCache();
    mics = plugin.GetAttachedAndBuiltInMicrophones(false);
    ASSERT_EQ(mics.size(), 2u);
    EXPECT_EQ(mics[0]->getProductName(), "Headset");
    EXPECT_TRUE(plugin.HasHeadphones());
    EXPECT_EQ(plugin.GetAudioDeviceType("Headset"), 3);
    EXPECT_EQ(plugin.GetAudioDevice(1, "Headset", 15), nullptr) << "name and type must both match";

    AudioDeviceUtilsPlugin::AttachDevice({{"name", "Speaker"}, {"type", 2}});
    AudioDeviceUtilsPlugin::DetachDevice("Headset");
    EXPECT_EQ(listener->removed, 1);
    plugin.ClearDeviceInfoCache();
    mics = plugin.GetAttachedAndBuiltInMicrophones(false);
    ASSERT_EQ(mics.size(), 1u) << "a speaker is no microphone";
    EXPECT_EQ(mics[0]->getProductName(), "Mic A");
}

TEST(AudioDevicePlugin, TheScoStateAndTheLinkRequestLiveInTheDescription) {
    Engine::Runtime rt(Device(R"({"android": {"bluetoothScoState": 2}})"));
    Engine::RuntimeScope scope(rt);
    EXPECT_EQ(Engine::BluetoothSCOReceiver::BLUETOOTH_SCO_STATE(), 2);
    AudioDeviceUtilsPlugin plugin(nullptr);
    plugin.StartBluetooth();
    EXPECT_TRUE(rt.Service<Engine::DeviceDescription>().GetBool("android.bluetoothScoRequested"));
    plugin.StopBluetooth();
    EXPECT_FALSE(rt.Service<Engine::DeviceDescription>().GetBool("android.bluetoothScoRequested"));
}

TEST(AudioDevicePlugin, TheRecorderRefusesWhatItCannotRecordAndAScriptedStopFailureKeepsCapturing) {
    Engine::Runtime rt(Device(R"({"audio": {"microphones": [{"name": "Mic A", "minFrequency": 8000, "maxFrequency": 48000}]}})"));
    Engine::RuntimeScope scope(rt);
    Engine::AudioRecorderPlugin recorder;
    auto other = std::make_shared<Engine::AudioDeviceInfo>("Elsewhere", 3, std::vector<int>{});
    EXPECT_THROW(recorder.StartRecording(1, 16000, 960, other), Engine::AndroidJavaException);
    EXPECT_THROW(recorder.StartRecording(1, 16000, 0), Engine::AndroidJavaException);
    EXPECT_THROW(recorder.StartRecording(1, 16000, 16000 * 5), Engine::AndroidJavaException);
    EXPECT_FALSE(Engine::Microphone::IsRecording("Mic A"));

    recorder.StartRecording(7, 16000, 960);
    EXPECT_TRUE(Engine::Microphone::IsRecording("Mic A")) << "no device object: the default input";
    auto& d = rt.Service<Engine::DeviceDescription>();
    EXPECT_EQ(d.Find("/android/recorder/lastStart/source"), 7);
    d.Set("/android/recorder/stopFails", true);
    EXPECT_THROW(recorder.StopRecording(), Engine::AndroidJavaException);
    EXPECT_TRUE(Engine::Microphone::IsRecording("Mic A"));
    d.Set("/android/recorder/stopFails", false);
    recorder.StopRecording();
    EXPECT_FALSE(Engine::Microphone::IsRecording("Mic A"));
    EXPECT_FALSE(recorder.HasAudioData());
}

}  // namespace
