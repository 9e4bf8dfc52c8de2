#pragma once
// The bridge to the app plug-in's audio-device utilities: lists the
// microphones, answers questions about devices (type, rates, Bluetooth,
// headphones, permission), starts and stops the SCO link and relays the
// plug-in's device-change notices to the main thread.
//
// Per runtime; the plug-in object is made on first use. Main thread only,
// except the listener, which the plug-in calls on its own thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Handler.h"
#include "platform/android/AudioDeviceInfo.h"
#include "platform/android/AudioDeviceListener.h"

namespace Engine {
class AudioDeviceUtilsPlugin;
}

namespace Zorvik {

class AndroidAudioDeviceUtils {
public:
    using Device = std::shared_ptr<Engine::AudioDeviceInfo>;

    // Android audio device types.
    static constexpr int HARDWARE_BUILTIN_EARPIECE = 1;
    static constexpr int HARDWARE_BUILTIN_SPEAKER = 2;
    static constexpr int HARDWARE_WIRED_HEADSET = 3;
    static constexpr int HARDWARE_WIRED_HEADPHONES = 4;
    static constexpr int HARDWARE_BLUETOOTH_SCO = 7;
    static constexpr int HARDWARE_BLUETOOTH_A2DP = 8;
    static constexpr int HARDWARE_HDMI = 9;
    static constexpr int HARDWARE_HDMI_ARC = 10;
    static constexpr int HARDWARE_BUILTIN_MIC = 15;
    static constexpr int HARDWARE_USB_HEADSET = 22;
    static constexpr int TYPE_HEARING_AID = 23;
    static constexpr int UNKNOWN_MICROPHONE_TYPE = -100;
    static constexpr std::array<int, 5> ACCEPTED_AS_MICROPHONE = {15, 3, 8, 7, 22};
    static constexpr int PRIORITY_FLOOR = 1000;

    static constexpr int DEVICE_FILTER_INPUT = 1;
    static constexpr int DEVICE_FILTER_OUTPUT = 2;
    static constexpr int DEVICE_FILTER_ALL = 3;

    static constexpr int BLUETOOTH_DISCONNECTED = 0;
    static constexpr int BLUETOOTH_CONNECTED = 1;
    static constexpr int BLUETOOTH_CONNECTING = 2;
    static constexpr int BLUETOOTH_ERROR = -1;
    static constexpr int BLUETOOTH_INPUT_SAMPLE_RATE_OVERRIDE = 8000;
    static constexpr const char* AUDIO_SERVICE = "audio";
    static constexpr const char* FEATURE_AUDIO_LOW_LATENCY = "android.hardware.audio.low_latency";
    static constexpr const char* FEATURE_AUDIO_PRO = "android.hardware.audio.pro";

    // Android recording sources.
    enum class AndroidAudioSource : int {
        DEFAULT = 0,
        MIC = 1,
        VOICE_UPLINK = 2,
        VOICE_DOWNLINK = 3,
        VOICE_CALL = 4,
        CAMCORDER = 5,
        VOICE_RECOGNITION = 6,
        VOICE_COMMUNICATION = 7,
        REMOTE_SUBMIX = 8,
        UNPROCESSED = 9,
    };
    static constexpr AndroidAudioSource DEFAULT_AUDIO_SOURCE = AndroidAudioSource::MIC;
    static const char* AudioSourceName(AndroidAudioSource source);

    // Same object, or both present with equal product names and types.
    struct DeviceComparer {
        bool operator()(const Device& a, const Device& b) const;
        std::size_t operator()(const Device& d) const;
    };

    // Called by the plug-in when devices come or go; raises OnAudioDevicesChanged
    // on the main thread.
    class DeviceListener : public Engine::AudioDeviceListener {
    public:
        using Changed = Handler<void()>;
        static void AddOnAudioDevicesChanged(const Changed& handler);
        static void RemoveOnAudioDevicesChanged(const Changed& handler);

        void onAudioDevicesAdded() override;
        void onAudioDevicesRemoved() override;

    private:
        static void Post(const char* line);
    };

    static bool LowLatencyDevice();
    static bool ProAudioDevice();

    static std::vector<Device> GetMicrophones();
    static bool HasAudioRecordPermission();
    static bool HasHeadphones();
    static Device GetBluetoothHeadset();
    static bool HasBluetoothHeadset();
    static int GetAudioDeviceType(const std::string& name);
    static bool IsBluetoothHeadset(const std::string& name);
    static bool IsUSBDevice(const std::string& name);
    static bool IsConnected(const std::string& name);
    static void StartBluetooth();
    static void StopBluetooth();
    static void ClearDeviceCache();
    static Device GetAudioDevice(const std::string& name, int type);
    // Lowest and highest sample rate; a device that lists none gives 8000 and 48000.
    static void GetDeviceCaps(const std::string& name, int type, int& lowest, int& highest);
    static int GetPriority(int type);
    // Lists the microphones in the log; nothing subscribes it.
    static void DeviceListener_OnAudioDevicesChanged();

    static Engine::AudioDeviceUtilsPlugin& Plugin();
};

}  // namespace Zorvik
