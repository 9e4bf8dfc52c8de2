#pragma once
// Plays the voice of one remote avatar. Each voice packet's Opus frame is
// decoded into a looping clip of 1024 frames at the slot its sequence number
// names (s mod 1024); the audio source plays the clip continuously and the
// play position is kept a small, adaptive distance behind the newest frames
// so that about 90 % of packets arrive before they are due. Played blocks are
// cleared, so a missing packet plays as silence. It also hands every packet's
// sub-channel block to the avatar's pose and face receivers, publishes the
// speaker's loudness for lip-sync and fades its volume around experience
// loads under the mixer's voice volume.
//
// Packets are from a member: a format outside 3..7, a length beyond the
// packet or the decoder's buffer, and a sequence number below 1 (senders
// start at 1) drop the packet with a log line; every clip write is checked
// against the ring. A number far below the newest accepted (a sender that
// prepared again and restarted at 1) empties the duplicate window and
// anchors the stream again; true duplicates are still dropped.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/GuidData.h"
#include "net/transport/NetMultiReceiver.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "voice/NetVoice.h"
#include "voice/Opus.h"

namespace Engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace Engine

namespace Zorvik {

class BinaryReader;
class MemoryStream;
class NetIdentity;
class StreamGUID;
struct PreLoadExperience;
struct PostLoadExperience;

class NetVoiceReceive : public BaseComponent {
public:
    static constexpr int framesPerBuffer = 1024;
    static constexpr const char* kPlayerTemplate = "NetVoicePlayerObj";
    // Frames below the newest accepted from which a number counts as a
    // sender that started again at 1: about a second of voice, more than any
    // reordering the playout could still use.
    static constexpr std::int32_t kRestartDistance_frames = 16;

    // --- Set by the avatar's voice behaviour ---
    StreamGUID* m_receiveStreamID = nullptr;
    std::int32_t m_receiveClientIndex = 0;
    Engine::Ref<NetIdentity> m_parentNetIdentity;
    NetMultiReceiver m_multi_receiver;

    // --- Playout settings (fixed per component) ---
    int m_onTimePcnt = 90;
    int m_advanceThresholdMsec = 150;
    int m_forcedBufferTimeMsec = 0;
    bool useAdaptiveAdvance = false;
    int m_advanceAdjustStep = 10;
    float m_windowRecalcIntervalSecs = 5;
    bool useAggregate = false;
    float fadeTime = 1;
    Engine::Quaternion m_audioConeRotation{0, 1, 1, 0};

    // --- State ---
    Engine::Ref<Engine::GameObject> voiceObj;
    // The source the voice plays on.
    Engine::Ref<Engine::AudioSource> m_audioSource;
    NetVoice::PacketFormat receivedFormat = NetVoice::PacketFormat::Unknown;
    bool m_prepared = false;
    int m_playbackFrequency = 0;
    int m_samplesPerFrame = 0;
    int m_clipBufferNumSamples = 0;
    std::shared_ptr<Engine::AudioClip> m_clip;
    std::unique_ptr<Opus> OpusDecoder = std::make_unique<Opus>();
    std::vector<float> opusClipSamples;
    std::unordered_set<std::int32_t> m_receivedFrames;
    int m_numStoredFrames = 0;
    std::vector<std::int32_t> m_receivedFramesLinear;
    int m_receivedFrameLinearIndex = 0;
    bool m_hasRead = false;
    int m_numDelaySamples = 0;
    std::vector<int> m_packetDelaySamples;
    int m_packetDelaySampleIndex = 0;
    int m_highestValidDelaySample = 0;
    double lastResyncTime = 0;  // wall clock, s
    int zeroBlockSize = 0;
    bool m_doneEraseBehind = false;
    int m_eraseBehindBlockIndex = 0;
    // Per block of the ring: written since it was last cleared. Clearing
    // skips the others, which are silent already, so a move of the play
    // position back leaves the ring's never-written chunks unheld. A
    // cleared block is silent at once but keeps its chunks until about
    // kHeldPlayed_s of cleared blocks lie behind the play position; then the
    // stretch is given back whole, and with it any frame that arrived after
    // its slot had played (into a block the walk had passed). The ring holds
    // memory only for the voice waiting to play and that much played
    // silence, however long the talk.
    std::vector<bool> m_blockWritten;
    static constexpr double kHeldPlayed_s = 0.5;
    // The first cleared block whose chunks have not gone back, and how many
    // held blocks go back together (kHeldPlayed_s of the format's frames).
    int m_releaseBlockIndex = 0;
    int m_releaseBatchBlocks = 1;
    std::deque<float> m_loudnessDelayBuffer;
    float m_bufferingDelay = 0;
    float m_loudness = 0;
    double m_lastLoudnessTime = 0;  // wall clock, s
    bool initialised = false;
    // The newest sequence number accepted since the last anchoring; 0: none.
    std::int32_t m_newestSequence = 0;
    // Diagnostics: frames decoded, and those that came after their slot had
    // begun to play, since the component was made.
    std::int64_t m_framesDecoded = 0;
    std::int64_t m_framesLate = 0;

    // Finds the avatar's identity and subscribes to the voice stream.
    void InitAudioReceiver();
    void NetShutdown();

    // Reads one packet (plaintext of the voice stream). A packet cut short
    // throws EndOfStreamException at the field it lacks, for the dispatcher.
    void OnReceive(MemoryStream& packet);
    // A sealed frame as the relay delivers it: one whose sender is not the
    // avatar's owner (while the session names one) is dropped unopened,
    // since every member can seal frames; the rest is opened and read.
    void OnDelivered(MemoryStream& delivered);

    // Sequence numbers held against duplicates: at most m_numStoredFrames.
    std::size_t DuplicateWindowSize() const { return m_receivedFrames.size(); }

    // The current loudness, scaled down over 1..2 s since the last value.
    float Loudness() const;

    // The receiver's own level scale, 0..1.
    float audioSourceVolume() const { return m_audioSourceVolumeScale; }
    // Stores the scale and sets the source to it times the AR voice multiplier.
    void SetAudioSourceVolume(float value);
    // Writes the scale again (the AR voice multiplier changed).
    void UpdateAudioSourceVolume() { SetAudioSourceVolume(m_audioSourceVolumeScale); }
    // Stops a running fade and fades the scale to volume.
    void FadeVolume(float volume);

    void PrepareToReceive(NetVoice::PacketFormat format);
    void ClosedownDecode();
    void UpdatePlaybackPosition(std::int32_t s);
    void MovePlaybackTime(int o);
    void EraseBehindPlayPos();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The voice part; false when the packet is to be dropped.
    bool OnReceiveOpus(BinaryReader& reader);
    // Reads loudness, length and data without decoding; false when bad.
    static bool SkipVoicePart(BinaryReader& reader);
    void AddLoudnessSample(float value);
    void ForgetWindow();
    Engine::Coroutine FadeToVolume(float target);
    Engine::Coroutine WaitForSpatializer();
    Engine::Coroutine AddToMixer();
    void OnPreLoad(const void* sender, PreLoadExperience& e);
    void OnPostLoad(const void* sender, PostLoadExperience& e);
    static double WallNow();
    // The client id of the member whose avatar this is; none without a session naming it.
    std::optional<GuidData> OwnerClient() const;

    float m_audioSourceVolumeScale = 1;
    Engine::CoroutineHandle CommsFader;
    RelayNode::StreamReceiverCallback m_callback;
    bool m_subscribed = false;
    bool m_loadHandlers = false;
    bool m_loggedForeignSender = false;
};

}  // namespace Zorvik
