#pragma once
// Turns the local user's microphone into the voice stream of the local
// avatar. Every frame it takes whole 60 ms frames from the microphone,
// silences them when the user must not be heard, applies the gain, encodes
// them and publishes one voice packet per frame (NetVoice.h); while the
// microphone cannot deliver it publishes 10 keep-alives a second, so the
// avatar's pose and face sub-channels keep flowing. At most frameDelayCap
// frames go out in one update; a larger backlog is discarded, not sent late.
//
// Around an experience load the gain ramps to 0 and nothing is published
// (SceneChanging) until the new scene's audio is ready, when it ramps back to
// the stored microphone level.
//
// The user's gain, the mute switch and the samples event are class-wide, one
// per runtime. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/ZorvikMixer.h"
#include "foundation/BaseComponent.h"
#include "foundation/EventArgs.h"
#include "foundation/Handler.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiTransmitter.h"
#include "platform/engine/Coroutine.h"
#include "voice/IMicrophone.h"
#include "voice/NetVoice.h"
#include "voice/Opus.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class StreamGUID;
struct PreLoadExperience;
struct PostLoadExperience;

class NetVoiceTransmit : public BaseComponent {
public:
    using SamplesChanged = Handler<void(std::span<const float>)>;

    // Samples waiting above which an update counts as behind (about 0.7 s at 16 kHz).
    static constexpr int kBehindSamples = 11050;
    static constexpr int kBehindUpdatesLogged = 10;
    static constexpr double kMicCheckWait_s = 0.1;
    static constexpr int kMicCheckTries = 10;
    static constexpr double kMuteNotice_s = 20.0;

    // --- Class-wide (per runtime) ---
    static float micGain();
    static void SetMicGain(float gain);
    static bool muteMicrophone();
    static void SetMuteMicrophone(bool mute);
    // Receives every frame after gain and clamping.
    static void AddSamplesChanged(const SamplesChanged& handler);
    static void RemoveSamplesChanged(const SamplesChanged& handler);

    // --- Fields ---
    NetMultiTransmitter m_multi_transmitter;
    StreamGUID* m_transmitStreamID = nullptr;
    NetVoice::PacketFormat m_transmitFormat = NetVoice::PacketFormat::opus16k;
    int m_recordFrequency = 0;
    int m_samplesPerFrame = 0;
    bool m_prepared = false;
    std::unique_ptr<Opus> OpusEncoder = std::make_unique<Opus>();
    float m_loudnessScale = 100;
    float m_loudness = 0;
    std::shared_ptr<IMicrophone> microphone;
    // Microphones found at the last configuration; none before the first.
    std::optional<std::vector<std::shared_ptr<IMicrophone>>> AvailableMicrophones;
    bool FORCE_MIC_RESET = false;
    bool switchingMicrophone = false;
    bool micPaused = false;
    bool startMicOnUnpause = false;
    bool InitialSetupComplete = false;
    std::int32_t m_currentSequenceIndex = 0;
    int m_consecutiveBehind = 0;
    int numberOfBackloggedFrames = 0;
    int frameDelayCap = 5;
    float totalTimeMuted = 0;
    bool shownMuteNotification = false;
    Engine::CoroutineHandle m_micCheckTask;
    bool totallyDisableNVT = false;
    Engine::CoroutineHandle CommsFader;
    float fadeTime = 1;
    bool SceneChanging = false;

    NetVoiceTransmit();

    void NetShutdown();
    void SendKeepAlivePacket();
    void OnMicVolumeChanged(const std::shared_ptr<ZorvikMixer::MicVolChanged>& value);
    void PrepareToTransmit(NetVoice::PacketFormat format);
    bool StartRecording();
    void StartMicCheckTask();
    void StopMicCheckTask();
    void SendSamplesCompressed(std::span<float> samples);
    void SendDataPacket(MemoryStream& buffer);
    static bool ShouldSend();

    // Takes the first microphone the device offers and prepares with it.
    void PrepMicAndStart(bool startUponDetection);
    // The format that suits the microphone's rates.
    NetVoice::PacketFormat SetOpusQuality();

    // --- Microphone selection and switching (NetVoiceTransmitMicSwitching.cpp) ---
    // Bus events: a new microphone was adopted; the list of microphones changed.
    struct MicrophoneSwitched : EventArgs {
        explicit MicrophoneSwitched(std::shared_ptr<IMicrophone> m) : NewMicrophone(std::move(m)) {}
        std::shared_ptr<IMicrophone> NewMicrophone;
    };
    struct MicrophonesUpdated : EventArgs {};
    using MicCallback = std::function<void(std::shared_ptr<IMicrophone>)>;
    // How long a stop waits for the microphone to end its recording.
    static constexpr double kStopWait_s = 2.0;

    void ConfigureAvailableMics(bool startUponDetection);
    Engine::Coroutine StartMicrophone(std::shared_ptr<IMicrophone> newMicrophone, MicCallback callback);
    Engine::Coroutine StopMicrophone(MicCallback callback);
    Engine::Coroutine Reset(bool startUponDetection);
    Engine::Coroutine HandlePause(bool paused);
    void DelayedConfigureAvailableMics();
    void DeviceListener_OnAudioDevicesChanged();
    bool AllowMicSwitch() const;
    bool ForceSwitchMicrophone() const;
    void CloseDownEncode();
    static std::shared_ptr<IMicrophone> CreateMicrophone(const std::string& name, std::int32_t deviceType);
    static bool CompareMic(IMicrophone& a, IMicrophone& b);
    static std::string MicString(IMicrophone& m);
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    Engine::Coroutine StartUp();
    Engine::Coroutine CheckMissingMicrophone();
    Engine::Coroutine FadeGainOut();
    Engine::Coroutine FadeGainIn();
    void OnPreLoad(const void* sender, PreLoadExperience& e);
    void OnPostLoad(const void* sender, PostLoadExperience& e);
    void SendFrames();

    MemoryStream mStream;
    std::unique_ptr<BinaryWriter> netWriter;
    bool m_micVolumeSubscribed = false;
    bool m_loadHandlers = false;
    bool m_deviceListener = false;
    Engine::Coroutine DelayedConfigure();
};

}  // namespace Zorvik
