/*
 * Turns the packets of one avatar's voice stream into sound and a loudness value. A delivery
 * passes the sender check, decryption and the format switch; a voice frame is then decoded into a
 * looping clip, in the slot its sequence number picks, and the play position is shifted to stay
 * behind the arriving frames. The first Opus packet, and each change of format, builds the clip,
 * the rings and the decoder. Update silences blocks already played, so the loop does not repeat
 * old speech. Coroutines wait for the mixer and the spatializer and fade the volume. The stream ID
 * has to be set before InitAudioReceiver, which subscribes only when there is one.
 */
#include "voice/NetVoiceReceive.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio/ZorvikMixer.h"
#include "facts/BodySources.h"
#include "facts/ExperienceLoadEvents.h"
#include "foundation/EventHandlers.h"
#include "foundation/GUID.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/NetVoiceLinks.h"
#include "net/sessions/NetSession.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/RelayNodeCrypt.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetVoiceReceive, "Zorvik.NetVoiceReceive",
                          Engine::Field("m_audioSource", &Zorvik::NetVoiceReceive::m_audioSource),
                          Engine::Field("fadeTime", &Zorvik::NetVoiceReceive::fadeTime));

namespace Zorvik {

namespace {
// Rounds to four decimals so that FadeToVolume takes nearly equal volumes as equal: 0.70001 and
// 0.7 both give 0.7.
float Round4(float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v) * 10000.0) / 10000.0); }
}  // namespace

// Wall-clock seconds, used here only as differences: the age of the last loudness sample and the
// time since the last resync.
double NetVoiceReceive::WallNow() {
    return std::chrono::duration<double>(Engine::Time::UtcNow().time_since_epoch()).count();
}

// ------------------------------------------------------------------ life

void NetVoiceReceive::Awake() {
    // The avatar's behaviours below the voice layer read their sub-channels here.
    NetVoiceLinks::SetReceiver(this, &m_multi_receiver);
    m_lastLoudnessTime = WallNow();
    if (auto player = Engine::Resources::Load<Engine::Template>(kPlayerTemplate)) {
        Engine::GameObject* made = Engine::Instantiate(player);
        if (made) {
            // The parent is set first, then the local position and rotation are reset, so the
            // player sits exactly on this object whatever pose it was made with.
            made->transform()->SetParent(transform(), true);
            made->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
            made->transform()->SetLocalRotation(Engine::Quaternion::identity);
            // NetBehaviourVoiceComms destroys this object through voiceObj when a pooled avatar
            // changes owner.
            voiceObj = Engine::Ref<Engine::GameObject>(made);
            m_audioSource = Engine::Ref<Engine::AudioSource>(made->GetComponentInChildren<Engine::AudioSource>(true));
        }
    } else {
        // Without a player the component still runs: playback steps test m_audioSource first, so
        // frames are decoded and feed the loudness.
        Engine::Debug::LogError(std::string("NetVoiceReceive: no object template ") + kPlayerTemplate);
    }
    StartCoroutine(AddToMixer());
}

// Starts silent; the volume rises through the fade that WaitForSpatializer begins.
void NetVoiceReceive::Start() { SetAudioSourceVolume(0); }

void NetVoiceReceive::OnEnable() {
    // Enabling happens again with each PrepareToReceive, which switches the object off and on; the
    // flag keeps the load handlers from being added twice.
    if (!m_loadHandlers) {
        EventHandlers::Add(MakeHandler(this, &NetVoiceReceive::OnPreLoad));
        EventHandlers::Add(MakeHandler(this, &NetVoiceReceive::OnPostLoad));
        m_loadHandlers = true;
    }
    StartCoroutine(WaitForSpatializer());
}

void NetVoiceReceive::OnDisable() {
    if (m_loadHandlers) {
        EventHandlers::Remove(MakeHandler(this, &NetVoiceReceive::OnPreLoad));
        EventHandlers::Remove(MakeHandler(this, &NetVoiceReceive::OnPostLoad));
        m_loadHandlers = false;
    }
    // Load events are ignored again until a new WaitForSpatializer has run to its end.
    initialised = false;
}

void NetVoiceReceive::Update() {
    if (voiceObj) voiceObj->transform()->SetLocalRotation(m_audioConeRotation.normalized());
    if (m_prepared) EraseBehindPlayPos();
}

void NetVoiceReceive::OnDestroy() {
    NetVoiceLinks::RemoveReceiver(this);
    Engine::Debug::Log("Destroying NetVoiceReceive");
    // The subscription ends before the decoder is finished, because OnReceiveOpus uses the decoder
    // for as long as m_prepared is set, and nothing here clears that.
    if (m_subscribed && m_receiveStreamID) RelayNode::EndSubscribe(m_receiveStreamID, m_callback);
    m_subscribed = false;
    if (OpusDecoder) OpusDecoder->Finish();
    if (ZorvikMixer::exists()) ZorvikMixer::instance()->RemoveNetVoiceRecieve(this);
}

void NetVoiceReceive::InitAudioReceiver() {
    m_parentNetIdentity = Engine::Ref<NetIdentity>(GetComponentInParent<NetIdentity>());
    if (!m_receiveStreamID || m_subscribed) return;
    // The callback is kept in a member because EndSubscribe needs the same one again. A second
    // call while subscribed only refreshes the parent identity.
    m_callback = RelayNode::StreamReceiverCallback(HandlerKey(this, 1), [this](MemoryStream& m) { OnDelivered(m); });
    RelayNode::BeginSubscribe(m_receiveStreamID, m_callback);
    m_subscribed = true;
}

void NetVoiceReceive::NetShutdown() {
    if (m_subscribed && m_receiveStreamID) RelayNode::EndSubscribe(m_receiveStreamID, m_callback);
    // Clearing the flag keeps OnDestroy from ending the same subscription a second time.
    m_subscribed = false;
    SetEnabled(false);
}

// ------------------------------------------------------------------ packets

std::optional<GuidData> NetVoiceReceive::OwnerClient() const {
    // Follows identity, object layer, session and member to the client ID at m_receiveClientIndex;
    // a gap at any step gives no value.
    NetIdentity* identity = m_parentNetIdentity.get();
    NetObjects* layer = identity ? identity->m_netObjects.get() : nullptr;
    NetSession* session = layer ? layer->Session() : nullptr;
    const NetSession::MemberInfo* member = session ? session->GetMemberByIndex(m_receiveClientIndex) : nullptr;
    if (!member || !member->m_clientID) return std::nullopt;
    return member->m_clientID->GetValues();
}

void NetVoiceReceive::OnDelivered(MemoryStream& delivered) {
    // The first 16 bytes of a delivery are read as the sender's GUID, ahead of decryption.
    const auto bytes = delivered.GetBuffer();
    // Recordings replay their own senders; a live session names the owner.
    if (bytes.size() >= 16 && !BodySources::PlayingRecording())
        if (const auto owner = OwnerClient(); owner && GUID::ArrayToVals(bytes, 0) != *owner) {
            // Logged once per receiver, while each further foreign packet is dropped without a
            // message, so a steady stream of them cannot flood the log.
            if (!m_loggedForeignSender)
                Engine::Debug::LogWarning("Voice packet dropped: sent by a client other than the avatar's owner");
            m_loggedForeignSender = true;
            return;
        }
    auto plain = RelayNodeCrypt::Decrypt(bytes, m_receiveStreamID);
    if (!plain) return;
    MemoryStream packet(std::move(*plain));
    OnReceive(packet);
}

void NetVoiceReceive::OnReceive(MemoryStream& packet) {
    BinaryReader reader(packet);
    const std::int32_t code = reader.ReadInt32();
    if (NetVoice::IsOpus(code)) {
        const auto format = static_cast<NetVoice::PacketFormat>(code);
        // Clip length, rings and decoder all depend on the format, so a change from opus16k to
        // opus48k closes everything and rebuilds it for 2880 samples per frame instead of 960.
        // While receivedFormat is Unknown there is nothing to close.
        if (format != receivedFormat) {
            Engine::Debug::Log("Received audio format :" + NetVoice::FormatName(code));
            if (receivedFormat != NetVoice::PacketFormat::Unknown) {
                Engine::Debug::Log("Changing codec to " + NetVoice::FormatName(code));
                ClosedownDecode();
            }
            PrepareToReceive(format);
            receivedFormat = format;
        }
        // After a failure the reader may stand anywhere in the voice part, so the sub-channel
        // block behind it can no longer be found and the rest of the packet is given up.
        if (!OnReceiveOpus(reader)) return;
    } else if (code != static_cast<std::int32_t>(NetVoice::PacketFormat::DummyPacket)) {
        Engine::Debug::Log("Ignoring voice format : " + NetVoice::FormatName(code));
        return;
    }
    // Voice and keep-alive packets both count as activity, so a silent owner still shows as
    // present.
    if (m_parentNetIdentity) m_parentNetIdentity->SignalActivity();
    if (BodySources::PlayingRecording()) {
        // rfind with position 0 tests the prefix alone: "2.5.3" matches, "12.5" does not.
        const auto version = BodySources::PlaybackClientVersion();
        // Recordings of these versions carry sub-channels of another layout.
        if (version && (version->rfind("2.5", 0) == 0 || version->rfind("2.6", 0) == 0)) return;
    }
    // The reader now stands at the sub-channel block: behind the Opus data of a voice packet, or
    // right behind the format code of a keep-alive.
    m_multi_receiver.passSubscriberData(reader);
}

bool NetVoiceReceive::SkipVoicePart(BinaryReader& reader) {
    reader.ReadFloat();
    const std::int32_t length = reader.ReadInt32();
    // The sign is tested first, since a negative length cast to size_t would become a huge number.
    if (length < 0 || static_cast<std::size_t>(length) > reader.Remaining()) {
        Engine::Debug::LogWarning("Voice packet dropped: Opus length " + std::to_string(length) + " with " +
                                  std::to_string(reader.Remaining()) + " bytes left");
        return false;
    }
    reader.ReadBytes(static_cast<std::size_t>(length));
    return true;
}

void NetVoiceReceive::ForgetWindow() {
    // The ring keeps its size and only its entries go back to 0, the mark of an empty slot;
    // ClosedownDecode, in contrast, empties the vectors.
    m_receivedFrames.clear();
    std::fill(m_receivedFramesLinear.begin(), m_receivedFramesLinear.end(), 0);
    m_receivedFrameLinearIndex = 0;
    m_newestSequence = 0;
}

bool NetVoiceReceive::OnReceiveOpus(BinaryReader& reader) {
    if (!m_prepared) {
        Engine::Debug::Log("Decoder not prepared to receive!");
        return SkipVoicePart(reader);
    }
    const std::int32_t s = reader.ReadInt32();
    // Senders number from 1; a slot for anything lower would lie before the ring.
    if (s < 1) {
        Engine::Debug::LogWarning("Voice packet dropped: sequence number " + std::to_string(s));
        return false;
    }
    // A sender counts from 1 again after each preparation, so a number this far behind the newest
    // means a new run and not a late frame. If the window were kept, low numbers still in it would
    // be dropped as repeats.
    if (m_newestSequence > 0 && s < m_newestSequence - kRestartDistance_frames) {
        Engine::Debug::Log("Voice sender restarted at " + std::to_string(s) + " after " +
                           std::to_string(m_newestSequence));
        ForgetWindow();
        // Makes UpdatePlaybackPosition place the play position afresh for the new run.
        m_hasRead = false;
    }
    // A repeated frame is not decoded or written again, but its voice part is stepped over so that
    // the sub-channel block can still be passed on.
    if (m_receivedFrames.count(s)) return SkipVoicePart(reader);

    // Decoded in place: opusClipSamples holds the last decoded frame.
    const std::optional<float> loudness = OpusDecoder->Decompress(reader, opusClipSamples);
    if (!loudness) return false;
    ++m_framesDecoded;

    // The ring and the set hold the same numbers: the ring knows the oldest, the set answers the
    // repeat test. Overwriting a slot removes its old number from the set, which keeps the set no
    // larger than the ring.
    if (!m_receivedFramesLinear.empty()) {
        std::int32_t& slot = m_receivedFramesLinear[static_cast<std::size_t>(m_receivedFrameLinearIndex)];
        if (slot >= 1) m_receivedFrames.erase(slot);
        slot = s;
        m_receivedFrames.insert(s);
        m_receivedFrameLinearIndex = (m_receivedFrameLinearIndex + 1) % m_numStoredFrames;
    }
    m_newestSequence = std::max(m_newestSequence, s);
    // Scales the loudness by 70.7, so 0.5 becomes 35.35.
    AddLoudnessSample(*loudness * 0.707f * 100.0f);

    // The slot depends on the sequence number alone, so frames arriving out of order still land in
    // their right places. Frame s shares its slot with frame s + framesPerBuffer.
    const int offset = m_samplesPerFrame * (s % framesPerBuffer);
    if (m_clip && opusClipSamples.size() == static_cast<std::size_t>(m_samplesPerFrame) && offset >= 0 &&
        offset + m_samplesPerFrame <= m_clipBufferNumSamples) {
        const auto block = static_cast<std::size_t>(zeroBlockSize > 0 ? offset / zeroBlockSize : 0);
        // The block is marked only when the write succeeded; EraseBehindPlayPos silences marked
        // blocks one by one and skips the others.
        if (m_clip->SetData(opusClipSamples, offset) && block < m_blockWritten.size()) m_blockWritten[block] = true;
    }
    UpdatePlaybackPosition(s);
    return true;
}

// ------------------------------------------------------------------ preparation

void NetVoiceReceive::PrepareToReceive(NetVoice::PacketFormat format) {
    const NetVoice::CodecParam& codec = NetVoice::Codec(format);
    m_playbackFrequency = codec.frequency;
    m_samplesPerFrame = codec.samplesPerFrame;
    // Ten seconds of frames for the repeat test and two seconds of delay measurements, rounded
    // down: at 48000 Hz with 2880 samples per frame, 166 and 33.
    m_numStoredFrames = m_playbackFrequency * 10 / m_samplesPerFrame;
    m_numDelaySamples = m_playbackFrequency * 2 / m_samplesPerFrame;
    m_packetDelaySamples.assign(static_cast<std::size_t>(m_numDelaySamples), 0);
    m_packetDelaySampleIndex = 0;
    m_highestValidDelaySample = 0;
    m_receivedFramesLinear.assign(static_cast<std::size_t>(m_numStoredFrames), 0);
    m_receivedFrameLinearIndex = 0;
    m_receivedFrames.clear();
    m_newestSequence = 0;

    m_clipBufferNumSamples = m_samplesPerFrame * framesPerBuffer;
    m_clip = Engine::AudioClip::Create("VoiceChat", m_clipBufferNumSamples, 1, m_playbackFrequency, false);
    // One erase block is exactly one frame, so a block index equals s % framesPerBuffer.
    zeroBlockSize = m_samplesPerFrame;
    m_blockWritten.assign(static_cast<std::size_t>(framesPerBuffer), false);
    m_doneEraseBehind = false;
    m_eraseBehindBlockIndex = 0;
    m_releaseBlockIndex = 0;
    // Enough blocks to cover kHeldPlayed_s, rounded up, but at least 1 and at most a quarter of
    // the ring. std::clamp requires the upper bound not to be below the lower, so framesPerBuffer
    // must be at least 4.
    m_releaseBatchBlocks = std::clamp(
        static_cast<int>(std::ceil(kHeldPlayed_s * m_playbackFrequency / std::max(zeroBlockSize, 1))), 1,
        framesPerBuffer / 4);

    if (m_audioSource) m_audioSource->clip = m_clip;
    // Runs OnDisable and OnEnable, which re-adds the load handlers and starts WaitForSpatializer
    // again. The clip is attached before this and Play is called after it, when the object is
    // active again.
    gameObject()->SetActive(false);
    gameObject()->SetActive(true);
    if (m_audioSource) {
        m_audioSource->loop = true;
        m_audioSource->Play();
    }

    // OnReceiveOpus writes to the clip only when this buffer holds exactly one frame.
    opusClipSamples.assign(static_cast<std::size_t>(m_samplesPerFrame), 0.0f);
    if (!OpusDecoder) OpusDecoder = std::make_unique<Opus>();
    if (OpusDecoder->InitVoiceDecoder(m_playbackFrequency, 1, m_samplesPerFrame))
        Engine::Debug::Log("OPUS SUPPORT IS ENABLED, DECODER CREATED :" + NetVoice::FormatName(format));
    else
        Engine::Debug::Log("OPUS SUPPORT IS ENABLED, DECODER CREATION FAILED");
    m_prepared = true;
}

void NetVoiceReceive::ClosedownDecode() {
    // Undoes PrepareToReceive, which OnReceive calls straight afterwards with the new format.
    // Update leaves the clip alone while m_prepared is false.
    m_prepared = false;
    if (OpusDecoder) OpusDecoder->Finish();
    OpusDecoder.reset();
    if (m_audioSource) {
        m_audioSource->Stop();
        m_audioSource->SetTimeSamples(0);
        m_audioSource->clip.reset();
    }
    m_clip.reset();
    m_hasRead = false;
    zeroBlockSize = 0;
    m_blockWritten.clear();
    m_receivedFrames.clear();
    m_packetDelaySamples.clear();
    m_receivedFramesLinear.clear();
    m_newestSequence = 0;
}

// ------------------------------------------------------------------ playout

void NetVoiceReceive::UpdatePlaybackPosition(std::int32_t s) {
    if (!m_audioSource || m_clipBufferNumSamples <= 0 || m_packetDelaySamples.empty()) return;
    // N is the ring length, P the play position and W the start of the frame just written, all in
    // samples.
    const int N = m_clipBufferNumSamples;
    const int P = m_audioSource->timeSamples();
    const int W = m_samplesPerFrame * (s % framesPerBuffer);
    // The first frame has no earlier measurement to go by, so the play position is set 10000
    // samples past it, about 0.21 s at 48000 Hz; later frames correct it from their measured
    // delays.
    if (!m_hasRead) {
        m_audioSource->SetTimeSamples((W + 10000) % N);
        m_hasRead = true;
        lastResyncTime = WallNow();
        return;
    }
    // The signed distance the short way round the ring. With N 10000, P 100 and W 9900, -9800
    // becomes 200: playback had already passed the start of the slot, so the frame counts as late.
    // A negative d means it came early.
    int d = P - W;
    if (d < -N / 2) d += N;
    if (d > N / 2) d -= N;
    if (d > 0) ++m_framesLate;

    m_packetDelaySamples[static_cast<std::size_t>(m_packetDelaySampleIndex)] = d;
    // Counts only slots filled so far, so the zeros of a new ring do not pass for measured delays.
    m_highestValidDelaySample = std::max(m_highestValidDelaySample, m_packetDelaySampleIndex);
    m_packetDelaySampleIndex = (m_packetDelaySampleIndex + 1) % m_numDelaySamples;
    const int count = m_highestValidDelaySample + 1;

    std::vector<int> sorted(m_packetDelaySamples.begin(), m_packetDelaySamples.begin() + count);
    int c = 0;
    if (!useAggregate) {
        // Takes the delay that m_onTimePcnt percent of the frames stay within: at 90 with 33
        // samples, k is 29, the 30th smallest. The clamp keeps 100 percent on the last entry.
        std::sort(sorted.begin(), sorted.end());
        const int k = std::clamp(m_onTimePcnt * count / 100, 0, count - 1);
        c = sorted[static_cast<std::size_t>(k)];
    } else {
        const auto [lo, hi] = std::minmax_element(sorted.begin(), sorted.end());
        // Places an anchor at that percentage of the range between the extremes, then takes the
        // sample nearest to it, the later one on a tie. From -3000 to -1000 at 90, the anchor is
        // -1200.
        const int anchor = *lo + m_onTimePcnt * ((*hi - *lo) / 100);
        int best = sorted.front();
        for (int v : sorted)
            if (std::abs(v - anchor) <= std::abs(best - anchor)) best = v;
        c = best;
    }
    const int rate = m_playbackFrequency;
    // o is the spare lead in samples once the forced buffer is kept. At 48000 Hz, a c of -4800 and
    // a buffer of 50 ms leave 4800 - 2400 = 2400. Below 0 playback runs too early and must go
    // back; above T it lags needlessly and may skip ahead; in between it stays put.
    int o = -c - m_forcedBufferTimeMsec * rate / 1000;
    const int T = rate * m_advanceThresholdMsec / 1000;
    if (o < 0 || o > T) {
        if (useAdaptiveAdvance) {
            // Moves are at least half an adjust step, which avoids a run of tiny jumps. With a
            // step of 20 ms at 48000 Hz, e is 480: an o of -100 becomes -480, and an o of 5000
            // with T 4800 becomes 480. Each skip ahead also widens the threshold, making the next
            // one less likely.
            const int e = rate * (m_advanceAdjustStep / 2) / 1000;
            if (o < 0) {
                o = std::min(o, -e);
            } else {
                o = std::max(o - T, e);
                m_advanceThresholdMsec += m_advanceAdjustStep;
            }
        }
        MovePlaybackTime(o);
    } else if (useAdaptiveAdvance && WallNow() - lastResyncTime > m_windowRecalcIntervalSecs) {
        lastResyncTime = WallNow();
        m_advanceThresholdMsec -= m_advanceAdjustStep / 5;
    }
    m_bufferingDelay = 0.1f;
}

void NetVoiceReceive::MovePlaybackTime(int o) {
    lastResyncTime = WallNow();
    // The stored delays were measured against the old play position. Shifting them with it keeps
    // the history usable; otherwise the next frame would ask for the same move again.
    for (int& d : m_packetDelaySamples) d += o;
    const int N = m_clipBufferNumSamples;
    // Adding ten ring lengths keeps the sum positive for ordinary moves back: with N 10000,
    // position 100 and o -480, the result is 9620. The line below covers larger ones.
    const long long moved = (static_cast<long long>(m_audioSource->timeSamples()) + o + 10LL * N) % N;
    m_audioSource->SetTimeSamples(static_cast<int>(moved < 0 ? moved + N : moved));
}

void NetVoiceReceive::EraseBehindPlayPos() {
    if (!m_clip || !m_audioSource || zeroBlockSize <= 0) return;
    const int B = m_clipBufferNumSamples / zeroBlockSize;
    const int P = m_audioSource->timeSamples();
    // Two blocks behind the one playing, wrapped round the ring: with B 100 and playback in block
    // 1, the target is 99. The target itself is not cleared yet.
    const int target = (B + P / zeroBlockSize - 2) % B;
    // The first call after a preparation only notes where to begin, since nothing has been played.
    if (!m_doneEraseBehind) {
        m_doneEraseBehind = true;
        m_eraseBehindBlockIndex = target;
        m_releaseBlockIndex = target;
        return;
    }
    for (int block = m_eraseBehindBlockIndex; block != target; block = (block + 1) % B) {
        const auto b = static_cast<std::size_t>(block);
        if (b >= m_blockWritten.size() || !m_blockWritten[b]) continue;
        m_clip->Silence(block * zeroBlockSize, zeroBlockSize, Engine::AudioClip::SilencedChunks::Keep);
        m_blockWritten[b] = false;
    }
    m_eraseBehindBlockIndex = target;
    // Every block from the release index up to the target has been walked
    // and cleared (after a move back the walk went round the ring the same
    // way), so the stretch lies behind the play position and goes back
    // whole; a late frame written into it since arrived after its slot had
    // played, and is cleared with it.
    const int held = (target - m_releaseBlockIndex + B) % B;
    if (held >= m_releaseBatchBlocks) {
        m_clip->Silence(m_releaseBlockIndex * zeroBlockSize, held * zeroBlockSize);
        for (int block = m_releaseBlockIndex; block != target; block = (block + 1) % B)
            m_blockWritten[static_cast<std::size_t>(block)] = false;
        m_releaseBlockIndex = target;
    }
}

// ------------------------------------------------------------------ loudness

void NetVoiceReceive::AddLoudnessSample(float value) {
    m_loudnessDelayBuffer.push_back(value);
    // The oldest value kept is the one reported, which delays loudness to match the buffered
    // sound. A delay of 0.1 s at 48000 Hz with 2880 samples per frame gives 1.67, cut to 1, so the
    // newest value is reported at once.
    const std::size_t keep = static_cast<std::size_t>(
        std::max(1, static_cast<int>(m_bufferingDelay * static_cast<float>(m_playbackFrequency) /
                                     static_cast<float>(std::max(m_samplesPerFrame, 1)))));
    while (m_loudnessDelayBuffer.size() > keep) m_loudnessDelayBuffer.pop_front();
    m_loudness = m_loudnessDelayBuffer.front();
    m_lastLoudnessTime = WallNow();
}

float NetVoiceReceive::Loudness() const {
    const double age = WallNow() - m_lastLoudnessTime;
    // Holds the last value for one second and then falls evenly to 0 at two seconds, so a speaker
    // whose packets stop does not stay loud: at an age of 1.5 s, half remains.
    return static_cast<float>(std::clamp(2.0 - age, 0.0, 1.0)) * m_loudness;
}

// ------------------------------------------------------------------ volume

void NetVoiceReceive::SetAudioSourceVolume(float value) {
    // The scale is stored without the mixer's multiplier, so fades compare and step on plain
    // values.
    m_audioSourceVolumeScale = value;
    const float ar = ZorvikMixer::exists() ? ZorvikMixer::instance()->arVOIPVolumeMultiplier() : 1.0f;
    if (m_audioSource) m_audioSource->volume = value * ar;
}

void NetVoiceReceive::FadeVolume(float volume) {
    // The running fade is stopped first; two at once would pull the volume towards different
    // targets.
    StopCoroutine(CommsFader);
    CommsFader = StartCoroutine(FadeToVolume(volume));
}

Engine::Coroutine NetVoiceReceive::FadeToVolume(float target) {
    const float diff = std::clamp(Round4(target) - Round4(m_audioSourceVolumeScale), -1.0f, 1.0f);
    // Volume change per second: from 0 to 0.8 with a fadeTime of 2 it is 0.4. Without a fade time
    // the rate is so steep that the first step with time elapsed reaches the target.
    const float rate = fadeTime > 0 ? diff / fadeTime : diff * 1e9f;
    if (diff == 0) {
        co_await Engine::NextFrame();
    } else if (diff < 0 && m_audioSourceVolumeScale > target) {
        while (m_audioSourceVolumeScale > target) {
            SetAudioSourceVolume(m_audioSourceVolumeScale + rate * static_cast<float>(Engine::Time::deltaTime()));
            if (m_audioSourceVolumeScale > target) co_await Engine::NextFrame();
        }
    } else if (diff > 0 && m_audioSourceVolumeScale < target) {
        while (m_audioSourceVolumeScale < target) {
            SetAudioSourceVolume(m_audioSourceVolumeScale + rate * static_cast<float>(Engine::Time::deltaTime()));
            if (m_audioSourceVolumeScale < target) co_await Engine::NextFrame();
        }
    }
    // The last step can overshoot, so the exact target is set at the end.
    SetAudioSourceVolume(target);
    CommsFader = {};
}

Engine::Coroutine NetVoiceReceive::WaitForSpatializer() {
    Engine::WaitUntil ready([] {
        if (!ZorvikMixer::exists()) return false;
        ZorvikMixer* mixer = ZorvikMixer::instance();
        if (!mixer->AudioSystemInitialised()) return false;
        if (BodySources::ExperienceLoaderLoading()) return false;
        // Playing a recording does not wait for the avatar to be seated.
        return mixer->spatializerPositioned && (BodySources::PlayingRecording() || mixer->avatarInSeatProperly);
    });
    co_await ready;
    FadeVolume(ZorvikMixer::instance()->GetNormalCommsVolume());
    // Set only once the fade up has been started, so a load event before that finds nothing to
    // fade.
    initialised = true;
}

Engine::Coroutine NetVoiceReceive::AddToMixer() {
    Engine::WaitUntil mixer([] { return ZorvikMixer::exists(); });
    co_await mixer;
    // OnPostLoad starts this coroutine again, so the list is checked to avoid a second entry.
    if (!ZorvikMixer::instance()->CheckIfNetVoiceIsInList(this)) ZorvikMixer::instance()->AddNetVoiceRecieve(this);
}

void NetVoiceReceive::OnPreLoad(const void*, PreLoadExperience&) {
    if (!initialised) return;
    Engine::Debug::Log("Fading out voice comms due to destination pre-load");
    FadeVolume(0);
}

void NetVoiceReceive::OnPostLoad(const void*, PostLoadExperience&) {
    if (!initialised) return;
    // Waits until the experience loader is done and then fades back to the normal volume after the
    // fade to 0 in OnPreLoad.
    StartCoroutine(WaitForSpatializer());
    StartCoroutine(AddToMixer());
}

}  // namespace Zorvik
