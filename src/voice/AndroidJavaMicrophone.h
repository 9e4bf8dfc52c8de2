#pragma once
// A microphone that records through the app's Android plug-in. A Bluetooth
// headset needs an SCO link first: Start only requests it, and recording at
// 8000 Hz begins in the Update that sees the link up (state 1). A link that
// drops to 0 while the headset stays connected has the local transmitter
// reconfigure its microphones more than 1 s later.
//
// With MicUpScalingEnabled the recorder runs at three times the requested
// rate and size, and every chunk is reduced back by DownSamplingMethod.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "voice/AndroidAudioDeviceUtils.h"
#include "voice/IMicrophone.h"

namespace Engine {
class AudioRecorderPlugin;
class BluetoothSCOReceiver;
}  // namespace Engine

namespace Zorvik {

class AndroidJavaMicrophone : public IMicrophone {
public:
    enum class DownSamplingMethod { Mean = 0, NthSample = 1 };
    static constexpr int MicUpScale = 3;
    static constexpr int kNoReceiver = -10;
    static constexpr double kScoRestartDelay_s = 1.0;
    // Set for the whole app; nothing switches it on.
    static bool MicUpScalingEnabled;

    AndroidJavaMicrophone();
    AndroidJavaMicrophone(std::string deviceName, std::int32_t deviceType);
    ~AndroidJavaMicrophone() override;

    std::string GetMicrophoneName() override;
    std::string GetFriendlyName() override;
    std::int32_t GetMicrophoneType() override { return PreferredDeviceType; }
    bool Start(int sampleRate, int readSize) override;
    void Stop() override;
    bool Update() override;
    bool Started() override { return audioRecorder != nullptr; }
    bool IsRecording() override;
    int NumSamplesAvailable() override;
    std::span<float> ReadSamples(int count) override;
    int GetCurrentSampleRate() override;
    int Priority() override { return AndroidAudioDeviceUtils::GetPriority(PreferredDeviceType); }
    StandardisedMicrophoneType MicrophoneType() override { return StandardisedMicrophoneTypeOf(PreferredDeviceType); }

    // The SCO receiver's state, kNoReceiver without one.
    int BluetoothState() const;
    bool BluetoothConnected() const { return BluetoothState() == AndroidAudioDeviceUtils::BLUETOOTH_CONNECTED; }
    void StartBluetoothRecording();
    void StopBluetoothRecording();
    AndroidAudioDeviceUtils::AndroidAudioSource GetAudioSource() const;
    // Gives up a recorder whose stop failed (the plug-in object goes, capture with it).
    void DropRecorder();

    // --- State (read by tests and the volume screen) ---
    std::string PreferredDeviceName;
    std::int32_t PreferredDeviceType = AndroidAudioDeviceUtils::UNKNOWN_MICROPHONE_TYPE;
    std::unique_ptr<Engine::AudioRecorderPlugin> audioRecorder;
    std::optional<std::deque<std::vector<float>>> bufferQueue;
    int preferredReadSize = 0;
    int _sampleRate = 0;
    bool UsingBluetooth = false;
    std::unique_ptr<Engine::BluetoothSCOReceiver> BluetoothSCOBroadcastReceiver;
    bool BlueToothStarted = false;
    int previousBluetoothState = kNoReceiver;
    int currentBluetoothState = kNoReceiver;
    double LastChangeTime = 0;
    bool doRestart = false;
    bool MicUpScalingActive = false;
    int UnscaledReadSize = 0;
    int UnscaledSampleRate = 0;
    std::vector<float> DownSamples;
    DownSamplingMethod CurrentDownSamplingMethod = DownSamplingMethod::NthSample;

private:
    std::vector<float> m_current;  // the chunk handed out by the last read
};

}  // namespace Zorvik
