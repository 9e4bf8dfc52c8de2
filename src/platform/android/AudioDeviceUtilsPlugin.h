#pragma once
// The app plug-in's audio-device utilities, answered from the device
// description:
//
//   "android": {
//     "audioDevices": [ {"name": "Built-in Microphone", "type": 15,
//                        "sampleRates": [8000, 48000]}, ... ],
//     "bluetoothScoState": 0,
//     "bluetoothScoRequested": false      (written by StartBluetooth/StopBluetooth)
//   }
//
// The listed devices are the inputs, in the order the platform lists them;
// the recorder records a device from the engine microphone of the same name
// (AudioRecorderPlugin). Without "audioDevices" every engine microphone
// ("audio.microphones") is a built-in microphone (type 15) with its rates.
// Answers are cached until ClearDeviceInfoCache, as the platform's are.
// The record-audio permission is "android.permission.RECORD_AUDIO" of
// Permissions.
//
// Devices coming and going: AttachDevice and DetachDevice change the list and
// call every live utility object's listener on a plug-in thread, which they
// join before they return (so a simulated clock stands still meanwhile).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/android/AudioDeviceInfo.h"
#include "platform/android/AudioDeviceListener.h"

namespace Engine {

class Runtime;

class AudioDeviceUtilsPlugin {
public:
    using Devices = std::vector<std::shared_ptr<AudioDeviceInfo>>;

    // Types a microphone can be: built-in, wired, USB and Bluetooth headsets.
    static bool IsInputType(int type);
    // The package manager's hasSystemFeature: "android.systemFeatures" lists them.
    static bool HasSystemFeature(const std::string& feature);

    explicit AudioDeviceUtilsPlugin(std::shared_ptr<AudioDeviceListener> listener);
    ~AudioDeviceUtilsPlugin();
    AudioDeviceUtilsPlugin(const AudioDeviceUtilsPlugin&) = delete;
    AudioDeviceUtilsPlugin& operator=(const AudioDeviceUtilsPlugin&) = delete;

    Devices GetAttachedAndBuiltInMicrophones(bool standalone);
    bool HasBuiltInMicrophone();
    Devices GetBuiltInMicrophone();
    bool HasRecordingPermission();
    void ClearDeviceInfoCache();
    bool HasHeadphones();
    // Null when no input device has that name and type.
    std::shared_ptr<AudioDeviceInfo> GetAudioDevice(int filter, const std::string& name, int type);
    std::shared_ptr<AudioDeviceInfo> GetBluetoothHeadset();
    // 0 for an unknown name (Android's TYPE_UNKNOWN).
    int GetAudioDeviceType(const std::string& name);
    bool IsBluetoothHeadset(const std::string& name);
    bool IsUSB(const std::string& name);
    bool IsConnected(const std::string& name);
    void StartBluetooth();
    void StopBluetooth();

    // --- The platform's side (tests script it) ---
    // {"name", "type", "sampleRates"} put into the list at `position` (past
    // the end: last); the listeners hear "added". A list the description
    // lacks starts as the engine microphones.
    static void AttachDevice(const nlohmann::json& device, std::size_t position = SIZE_MAX);
    // Every device of that name leaves; the listeners hear "removed".
    static void DetachDevice(const std::string& name);

private:
    static void Notify(Runtime& runtime, bool added);
    static nlohmann::json Listed();
    static Devices EngineMicrophones();
    const Devices& List();
    std::shared_ptr<AudioDeviceInfo> Named(const std::string& name);

    std::shared_ptr<AudioDeviceListener> m_listener;
    std::optional<Devices> m_cache;
};

}  // namespace Engine
