/*
 * Turns the plug-in's recorder into a queue of equally sized float chunks that the owner polls.
 * Start creates the recorder and either begins capture or, for a Bluetooth headset, only asks for
 * the link. Update has to be called repeatedly after that: it follows the link state, begins
 * Bluetooth capture and moves finished chunks from the recorder to bufferQueue. ReadSamples then
 * hands out one chunk per call, reduced first if up-scaling is active. A non-null audioRecorder is
 * what marks the microphone as started.
 */
#include "voice/AndroidJavaMicrophone.h"

#include <exception>

#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "platform/android/AudioDeviceUtilsPlugin.h"
#include "platform/android/AudioRecorderPlugin.h"
#include "platform/android/BluetoothSCOReceiver.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "voice/NetVoiceTransmit.h"
#include "xr/head/Head.h"

namespace Zorvik {

bool AndroidJavaMicrophone::MicUpScalingEnabled = false;

namespace {
// Caps what a transmitter that stops reading can make us hold: 6 s of 60 ms chunks.
constexpr std::size_t kMaxQueuedChunks = 100;
}  // namespace

AndroidJavaMicrophone::AndroidJavaMicrophone() = default;

AndroidJavaMicrophone::AndroidJavaMicrophone(std::string deviceName, std::int32_t deviceType)
    : PreferredDeviceName(std::move(deviceName)), PreferredDeviceType(deviceType) {}

AndroidJavaMicrophone::~AndroidJavaMicrophone() = default;

// An empty PreferredDeviceName means that no device was chosen. Once Start has adopted a headset,
// this returns the headset's name instead of the default text.
std::string AndroidJavaMicrophone::GetMicrophoneName() {
    if (!PreferredDeviceName.empty()) return PreferredDeviceName;
    return LocalString::Get(LocalizedStrings::Menu_Android_Default_Microphone).value_or("Default Microphone");
}

std::string AndroidJavaMicrophone::GetFriendlyName() {
    std::optional<LocalizedStrings> id;
    switch (PreferredDeviceType) {
        case AndroidAudioDeviceUtils::HARDWARE_BUILTIN_MIC: id = LocalizedStrings::Config_Mic_BuiltIn; break;
        case AndroidAudioDeviceUtils::HARDWARE_WIRED_HEADSET: id = LocalizedStrings::Config_Mic_Headset; break;
        case AndroidAudioDeviceUtils::HARDWARE_USB_HEADSET: id = LocalizedStrings::Config_Mic_USB_Headset; break;
        case AndroidAudioDeviceUtils::HARDWARE_BLUETOOTH_SCO: id = LocalizedStrings::Config_Mic_Bluetooth_SCO; break;
        case AndroidAudioDeviceUtils::HARDWARE_BLUETOOTH_A2DP: id = LocalizedStrings::Config_Mic_Bluetooth_A2DP; break;
        default: break;
    }
    // Types without a case, including UNKNOWN_MICROPHONE_TYPE, fall back to the device name, as
    // does a type whose localised text is not found.
    if (!id) return GetMicrophoneName();
    return LocalString::Get(*id).value_or(GetMicrophoneName());
}

// Only the built-in microphone uses VOICE_COMMUNICATION, the Android source tuned for calls, with
// echo cancellation where the device offers it. Other types, the unknown one included, record from
// plain MIC.
AndroidAudioDeviceUtils::AndroidAudioSource AndroidJavaMicrophone::GetAudioSource() const {
    return PreferredDeviceType == AndroidAudioDeviceUtils::HARDWARE_BUILTIN_MIC
               ? AndroidAudioDeviceUtils::AndroidAudioSource::VOICE_COMMUNICATION
               : AndroidAudioDeviceUtils::AndroidAudioSource::MIC;
}

// The state is read only while a receiver object exists. kNoReceiver (-10) differs from the real
// states -1 to 2, so Update can tell "no receiver yet" from "disconnected".
int AndroidJavaMicrophone::BluetoothState() const {
    return BluetoothSCOBroadcastReceiver ? Engine::BluetoothSCOReceiver::BLUETOOTH_SCO_STATE() : kNoReceiver;
}

bool AndroidJavaMicrophone::Start(int sampleRate, int readSize) {
    // Checked before anything is changed, so a refused start leaves a running recorder alone.
    if (!AndroidAudioDeviceUtils::HasAudioRecordPermission()) {
        Engine::Debug::LogWarning("We do not have the record audio permission!");
        return false;
    }
    Engine::Debug::Log(std::string("Starting recording with audio source ") +
                       AndroidAudioDeviceUtils::AudioSourceName(GetAudioSource()));
    Engine::Debug::Log("Starting recording with sample rate " + std::to_string(sampleRate));
    // Only the plain route below sets this again. Without the reset, a restart on a Bluetooth
    // headset would still have its chunks reduced by three.
    MicUpScalingActive = false;
    // A second start restarts: the old recorder must not outlive the new one's capture.
    if (audioRecorder) Stop();
    try {
        // With no device chosen, a connected Bluetooth headset is adopted. Both fields keep it
        // after Stop, so later starts ask for the same headset by name.
        if (PreferredDeviceName.empty()) {
            if (auto headset = AndroidAudioDeviceUtils::GetBluetoothHeadset()) {
                Engine::Debug::Log("Detected Bluetooth Device. Setting preferred device!");
                PreferredDeviceName = headset->getProductName();
                PreferredDeviceType = headset->getType();
            }
        }
        // Taken after the headset is adopted, because GetAudioSource depends on
        // PreferredDeviceType.
        const int source = static_cast<int>(GetAudioSource());
        // The recorder stays local until its route has succeeded. If a call throws, it is
        // destroyed on the way to the catch and never becomes audioRecorder.
        auto recorder = std::make_unique<Engine::AudioRecorderPlugin>();
        bool sco = false;
        int recorderReadSize = readSize;
        if (!PreferredDeviceName.empty() && AndroidAudioDeviceUtils::IsBluetoothHeadset(PreferredDeviceName)) {
            const int type = AndroidAudioDeviceUtils::GetAudioDeviceType(PreferredDeviceName);
            if (type == AndroidAudioDeviceUtils::HARDWARE_BLUETOOTH_SCO ||
                type == AndroidAudioDeviceUtils::HARDWARE_BLUETOOTH_A2DP) {
                Engine::Debug::Log("Starting Android Audio Bluetooth Headset via SCO connection using device " +
                                   PreferredDeviceName);
                // The receiver is created before the link is requested, so Update has a state to
                // read as the link comes up. Recording does not begin here: Update calls
                // StartBluetoothRecording, which also sets _sampleRate.
                BluetoothSCOBroadcastReceiver = std::make_unique<Engine::BluetoothSCOReceiver>();
                AndroidAudioDeviceUtils::StartBluetooth();
                sco = true;
            } else {
                Engine::Debug::Log("POTENTIAL INPUT PROBLEM: Starting Android audio recording with preferred device " +
                                   PreferredDeviceName);
                _sampleRate = sampleRate;
                recorder->StartRecording(source, sampleRate, readSize,
                                         AndroidAudioDeviceUtils::GetAudioDevice(PreferredDeviceName, PreferredDeviceType));
            }
        } else {
            int rate = sampleRate;
            // A request for 16000 Hz and 960 samples makes the recorder run at 48000 Hz with
            // chunks of 2880. The unscaled pair is kept because callers go on seeing 16000 and
            // 960, and DownSamples gets room for one reduced chunk of 960.
            if (MicUpScalingEnabled) {
                UnscaledReadSize = readSize;
                UnscaledSampleRate = sampleRate;
                MicUpScalingActive = true;
                DownSamples.assign(static_cast<std::size_t>(readSize), 0.0f);
                recorderReadSize *= MicUpScale;
                rate *= MicUpScale;
            }
            _sampleRate = rate;
            if (PreferredDeviceName.empty()) {
                Engine::Debug::Log("Starting Android Audio Recording without preferred device");
                recorder->StartRecording(source, rate, recorderReadSize);
            } else {
                Engine::Debug::Log("Starting Android Audio Recording with preferred device " + PreferredDeviceName +
                                   ": Type " + std::to_string(PreferredDeviceType));
                recorder->StartRecording(source, rate, recorderReadSize,
                                         AndroidAudioDeviceUtils::GetAudioDevice(PreferredDeviceName, PreferredDeviceType));
            }
        }
        audioRecorder = std::move(recorder);
        UsingBluetooth = sco;
        BlueToothStarted = false;
        // A new queue drops chunks left from an earlier recording, which may have had another size
        // or rate.
        bufferQueue.emplace();
        // This is the size of the chunks as recorded, 2880 in the up-scaled example, and not the
        // size handed to callers.
        preferredReadSize = recorderReadSize;
        return true;
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        MicUpScalingActive = false;
        // Also lets go of an older recorder that is still held because its Stop threw.
        audioRecorder.reset();
        return false;
    }
}

// Returns false if not started, if the Bluetooth receiver is missing while waiting, or if a chunk
// has the wrong size. Waiting for the link returns true although there is no audio yet.
bool AndroidJavaMicrophone::Update() {
    if (!audioRecorder) return false;
    currentBluetoothState = BluetoothState();
    // Acts on changes only, so LastChangeTime marks when the present state began. Going from -10
    // to 0 requests nothing, 1 to 0 requests a restart, and a following 0 to 2 cancels it.
    if (currentBluetoothState != previousBluetoothState) {
        LastChangeTime = Engine::Time::time();
        // A drop is a link seen before that goes to 0; a first 0 is a link not up yet.
        const bool dropped = currentBluetoothState == AndroidAudioDeviceUtils::BLUETOOTH_DISCONNECTED &&
                             previousBluetoothState != kNoReceiver;
        if (dropped) doRestart = true;
        if (currentBluetoothState != AndroidAudioDeviceUtils::BLUETOOTH_DISCONNECTED) doRestart = false;
        previousBluetoothState = currentBluetoothState;
    }
    if (doRestart) {
        if (!AndroidAudioDeviceUtils::HasBluetoothHeadset()) {
            // The headset itself is gone, so there is no link to wait for.
            doRestart = false;
        } else if (Engine::Time::time() - LastChangeTime > kScoRestartDelay_s) {
            // Cleared before the call, so one drop asks for one reconfiguration. With a drop at
            // 10.0 s, an Update at 11.0 s still waits and one at 11.1 s goes ahead. If there is no
            // head, or its transmitter is of another type, the request ends here.
            doRestart = false;
            if (Head::exists())
                if (auto* transmitter = dynamic_cast<NetVoiceTransmit*>(Head::instance()->Transmitter()))
                    transmitter->DelayedConfigureAvailableMics();
        }
    }
    if (UsingBluetooth) {
        if (currentBluetoothState == AndroidAudioDeviceUtils::BLUETOOTH_CONNECTED && !BlueToothStarted) {
            Engine::Debug::Log("Starting Bluetooth");
            try {
                // If this throws, BlueToothStarted is still false, so the next Update tries again
                // while the link stays up.
                StartBluetoothRecording();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
        if (!BlueToothStarted) {
            if (!BluetoothSCOBroadcastReceiver) return false;
            Engine::Debug::Log("Bluetooth connectivity state: " + std::to_string(currentBluetoothState));
            return true;
        }
    }
    // Takes everything the recorder has ready, since several chunks can finish between two
    // updates.
    while (audioRecorder && audioRecorder->HasAudioData()) {
        std::vector<float> chunk = audioRecorder->GetAudioData();
        // The sample count and ReadSamples both rely on chunks of one size. A chunk that differs
        // has already left the recorder and is discarded, and the rest waits for the next Update.
        if (static_cast<int>(chunk.size()) != preferredReadSize) {
            Engine::Debug::LogError("MicPlugin read size mismatch. Was : " + std::to_string(chunk.size()) +
                                    " , expected " + std::to_string(preferredReadSize));
            return false;
        }
        // The oldest chunk goes first, so a full queue keeps the newest audio.
        if (bufferQueue->size() >= kMaxQueuedChunks) bufferQueue->pop_front();
        bufferQueue->push_back(std::move(chunk));
    }
    return true;
}

void AndroidJavaMicrophone::StartBluetoothRecording() {
    if (!audioRecorder || !AndroidAudioDeviceUtils::IsBluetoothHeadset(PreferredDeviceName)) return;
    auto headset = AndroidAudioDeviceUtils::GetBluetoothHeadset();
    Engine::Debug::Log("Starting Android Audio Recording via bluetooth headset");
    // The link's rate replaces the one passed to Start, but the chunk size stays: 960 samples, 60
    // ms at 16000 Hz, last 120 ms at 8000 Hz. Consumers need GetCurrentSampleRate to interpret the
    // data.
    _sampleRate = AndroidAudioDeviceUtils::BLUETOOTH_INPUT_SAMPLE_RATE_OVERRIDE;
    audioRecorder->StartRecording(static_cast<int>(GetAudioSource()), _sampleRate, preferredReadSize, headset);
    // Set last, so that a failed StartRecording does not count as started.
    BlueToothStarted = true;
}

void AndroidJavaMicrophone::StopBluetoothRecording() {
    if (!BlueToothStarted) return;
    Engine::Debug::Log("Shutting down Android Bluetooth SCO connection");
    AndroidAudioDeviceUtils::StopBluetooth();
    BlueToothStarted = false;
}

// Capture ends before the link is closed, and the recorder is released last. If a step throws,
// audioRecorder stays set and Started() remains true, which is the case DropRecorder is for. The
// queue is not cleared, so chunks already collected can still be read.
void AndroidJavaMicrophone::Stop() {
    if (!audioRecorder) return;
    try {
        audioRecorder->StopRecording();
        if (UsingBluetooth) StopBluetoothRecording();
        audioRecorder.reset();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

// Unlike Stop, this makes no plug-in stop calls itself. It discards unread chunks but keeps the
// queue object, so later reads simply find it empty.
void AndroidJavaMicrophone::DropRecorder() {
    audioRecorder.reset();
    BlueToothStarted = false;
    if (bufferQueue) bufferQueue->clear();
}

// While a headset's link is still coming up, this is false although Started() is already true.
bool AndroidJavaMicrophone::IsRecording() { return UsingBluetooth ? BlueToothStarted : audioRecorder != nullptr; }

int AndroidJavaMicrophone::NumSamplesAvailable() {
    if (!bufferQueue) return 0;
    // Counts in the size callers receive: three queued chunks of 2880 with up-scaling active give
    // 3 * 960 = 2880 samples.
    return static_cast<int>(bufferQueue->size()) * (MicUpScalingActive ? UnscaledReadSize : preferredReadSize);
}

int AndroidJavaMicrophone::GetCurrentSampleRate() { return MicUpScalingActive ? UnscaledSampleRate : _sampleRate; }

std::span<float> AndroidJavaMicrophone::ReadSamples(int count) {
    const int handedOut = MicUpScalingActive ? UnscaledReadSize : preferredReadSize;
    // Only whole chunks are handed out. Any other count returns an empty span and leaves the queue
    // untouched.
    if (count != handedOut || !bufferQueue || bufferQueue->empty()) return {};
    // The chunk moves into a member because the returned span points into it, or into DownSamples.
    // The next successful read overwrites that data, so callers must finish with it or copy it
    // first.
    m_current = std::move(bufferQueue->front());
    bufferQueue->pop_front();
    if (!MicUpScalingActive) return std::span<float>(m_current);
    if (m_current.size() % MicUpScale != 0)
        Engine::Debug::LogError("samples length not a multiple of MicUpScale! Length: " +
                                std::to_string(m_current.size()) + " MicUpScale: " + std::to_string(MicUpScale));
    // The smaller of the two limits keeps the loop inside both buffers. Samples beyond the last
    // full group of three are left out.
    const std::size_t groups = std::min(m_current.size() / MicUpScale, DownSamples.size());
    for (std::size_t g = 0; g < groups; ++g) {
        const float* s = &m_current[g * MicUpScale];
        // For the group 0.1, 0.2, 0.6, NthSample gives 0.6 and Mean gives 0.3. The mean is written
        // out for three samples, so it has to change along with MicUpScale.
        DownSamples[g] = CurrentDownSamplingMethod == DownSamplingMethod::NthSample ? s[MicUpScale - 1]
                                                                                    : (s[0] + s[1] + s[2]) / 3.0f;
    }
    return std::span<float>(DownSamples);
}

}  // namespace Zorvik
