/*
 * Carries microphone audio to the voice stream. StartUp waits for onboarding and permissions, then
 * adopts a microphone and an encoder; from then on Update pulls whole frames through SendFrames,
 * SendSamplesCompressed and SendDataPacket, which appends the avatar's sub-channel data and
 * publishes. When recording fails to start or breaks off, CheckMissingMicrophone takes over with
 * keep-alives and retries. The flags switchingMicrophone, SceneChanging and m_prepared hold Update
 * back while coroutines work on the microphone, encoder or scene over several frames. Volume
 * events and load fades write the same class-wide gain, so the last writer wins.
 */
#include "voice/NetVoiceTransmit.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "audio/AudioSystem.h"
#include "backend/Profile.h"
#include "facts/BodySources.h"
#include "facts/EarlyAccess.h"
#include "facts/ExperienceLoadEvents.h"
#include "facts/OnboardingState.h"
#include "facts/SoundSources.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "net/objects/NetObjects.h"
#include "net/objects/NetVoiceLinks.h"
#include "net/sessions/NetSession.h"
#include "net/transport/RelayNodeCrypt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "storage/SQLite.h"
#include "ui/panes/Notifications.h"
#include "voice/AndroidAudioDeviceUtils.h"
#include "voice/DetectCalls.h"
#include "voice/DetectHeadphones.h"
#include "voice/NetBehaviourVoiceComms.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetVoiceTransmit, "Zorvik.NetVoiceTransmit",
                          Engine::Field("frameDelayCap", &Zorvik::NetVoiceTransmit::frameDelayCap),
                          Engine::Field("fadeTime", &Zorvik::NetVoiceTransmit::fadeTime));

namespace Zorvik {

namespace {
// Belongs to the runtime rather than to a component, so gain, mute and listeners outlast any one
// transmitter.
struct TransmitClass {
    explicit TransmitClass(Engine::Runtime&) {}
    float micGain = 1;
    bool muteMicrophone = false;
    std::vector<NetVoiceTransmit::SamplesChanged> samplesChanged;
};
TransmitClass& Class() { return Engine::Runtime::Get().Service<TransmitClass>(); }

// Handed to the multi transmitter as a function, so the session is looked up at each call and may
// change or be absent (age 0) in between.
double ActiveSessionAge() {
    NetSession* session = NetObjects::ActiveSession();
    return session ? session->SessionAgeSeconds() : 0.0;
}
}  // namespace

float NetVoiceTransmit::micGain() { return Class().micGain; }
void NetVoiceTransmit::SetMicGain(float gain) { Class().micGain = gain; }
bool NetVoiceTransmit::muteMicrophone() { return Class().muteMicrophone; }
void NetVoiceTransmit::SetMuteMicrophone(bool mute) { Class().muteMicrophone = mute; }

// Adding an equal handler twice keeps one entry, so one removal is enough.
void NetVoiceTransmit::AddSamplesChanged(const SamplesChanged& handler) {
    auto& list = Class().samplesChanged;
    if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}
void NetVoiceTransmit::RemoveSamplesChanged(const SamplesChanged& handler) {
    auto& list = Class().samplesChanged;
    list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

NetVoiceTransmit::NetVoiceTransmit() : m_multi_transmitter(&ActiveSessionAge) {}

bool NetVoiceTransmit::ShouldSend() { return !SQLite::ShuttingDown(); }

// ------------------------------------------------------------------ life

void NetVoiceTransmit::Start() { StartCoroutine(StartUp()); }

// The component can be destroyed during either wait, so each registration sets a flag that
// OnDestroy checks before undoing it. PrepMicAndStart gets false because it adopts the first
// microphone itself; with true, ConfigureAvailableMics would launch StartMicrophone as well.
// InitialSetupComplete comes last: until then HandlePause does not reset the microphone on resume.
Engine::Coroutine NetVoiceTransmit::StartUp() {
    Engine::WaitUntil onboarded([] { return OnboardingFacts::Completed(); });
    co_await onboarded;
    Engine::WaitUntil permitted([] { return Profile::exists() && Profile::instance()->HasCompleted("permissions"); });
    co_await permitted;
    ObjectSync::Subscribe(MakeHandler(this, &NetVoiceTransmit::OnMicVolumeChanged));
    m_micVolumeSubscribed = true;
    AndroidAudioDeviceUtils::DeviceListener::AddOnAudioDevicesChanged(
        MakeHandler(this, &NetVoiceTransmit::DeviceListener_OnAudioDevicesChanged));
    m_deviceListener = true;
    PrepMicAndStart(false);
    InitialSetupComplete = true;
}

void NetVoiceTransmit::OnEnable() {
    if (m_loadHandlers) return;
    EventHandlers::Add(MakeHandler(this, &NetVoiceTransmit::OnPreLoad));
    EventHandlers::Add(MakeHandler(this, &NetVoiceTransmit::OnPostLoad));
    m_loadHandlers = true;
}

void NetVoiceTransmit::OnDisable() {
    if (!m_loadHandlers) return;
    EventHandlers::Remove(MakeHandler(this, &NetVoiceTransmit::OnPreLoad));
    EventHandlers::Remove(MakeHandler(this, &NetVoiceTransmit::OnPostLoad));
    m_loadHandlers = false;
}

// The avatar's behaviours below the voice layer add their sub-channels here.
void NetVoiceTransmit::Awake() { NetVoiceLinks::SetTransmitter(this, &m_multi_transmitter); }

void NetVoiceTransmit::OnDestroy() {
    // The link registered in Awake points at a member of this component, so it has to go before
    // the component does.
    NetVoiceLinks::RemoveTransmitter(this);
    // A microphone switch the voice behaviour runs is in this component's frames.
    if (auto* voice = gameObject()->GetComponent<NetBehaviourVoiceComms>()) voice->TransmitterDestroyed(this);
    if (m_micVolumeSubscribed) {
        m_micVolumeSubscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &NetVoiceTransmit::OnMicVolumeChanged));
    }
    if (m_deviceListener) {
        m_deviceListener = false;
        AndroidAudioDeviceUtils::DeviceListener::RemoveOnAudioDevicesChanged(
            MakeHandler(this, &NetVoiceTransmit::DeviceListener_OnAudioDevicesChanged));
    }
    StopAllCoroutines();
    if (OpusEncoder) OpusEncoder->Finish();
    if (microphone && microphone->Started()) microphone->Stop();
}

void NetVoiceTransmit::OnApplicationQuit() { StopAllCoroutines(); }

// Unlike OnDestroy this leaves the object alive, so the handles of the stopped coroutines are
// cleared too, and disabling the component ends its updates.
void NetVoiceTransmit::NetShutdown() {
    StopAllCoroutines();
    m_micCheckTask = {};
    CommsFader = {};
    if (microphone) microphone->Stop();
    SetEnabled(false);
}

void NetVoiceTransmit::OnMicVolumeChanged(const std::shared_ptr<ZorvikMixer::MicVolChanged>& value) {
    // A value of 0.5 gives gain 1, which leaves samples as they are before the device's own gain.
    // FadeGainIn applies the same factor of 2 to the stored level, so the two must change
    // together.
    if (value) SetMicGain(2.0f * value->m_value);
}

// ------------------------------------------------------------------ preparation

void NetVoiceTransmit::PrepareToTransmit(NetVoice::PacketFormat format) {
    // An old check loop would go on sending keep-alives beside the voice packets and call
    // StartRecording again after recording had begun. It would also make the StartMicCheckTask at
    // the end do nothing.
    StopMicCheckTask();
    const NetVoice::CodecParam& codec = NetVoice::Codec(format);
    m_recordFrequency = codec.frequency;
    m_samplesPerFrame = codec.samplesPerFrame;
    m_transmitFormat = format;
    Engine::Debug::Log("## ## ## ## NetVoiceTransmit.PrepareToTransmit :" + NetVoice::FormatName(format) +
                       "Freq:" + std::to_string(m_recordFrequency) + "SperF:" + std::to_string(m_samplesPerFrame));
    // SendFrames increments before sending, so the first packet carries 1, the lowest number
    // receivers accept. They recognise the restart by a number far below the newest they have.
    m_currentSequenceIndex = 0;
    m_consecutiveBehind = 0;
    try {
        if (OpusEncoder) OpusEncoder->Finish();
        OpusEncoder = std::make_unique<Opus>();
        if (OpusEncoder->InitVoiceEncoder(m_recordFrequency, 1, m_samplesPerFrame))
            Engine::Debug::Log("AUDIO ENCODER CREATED for format:" + NetVoice::FormatName(format));
        else
            Engine::Debug::Log("AUDIO ENCODER CREATION FAILED");
    } catch (const std::exception& e) {
        // Without an encoder, SendSamplesCompressed finds 0 bytes written and publishes nothing.
        // Catching here also lets the preparation go on to the recording step.
        Engine::Debug::Log(std::string("NVT : Opus init exp : ") + e.what());
        OpusEncoder.reset();
    }
    if (!StartRecording()) StartMicCheckTask();
}

// False also when there is no microphone, which makes the check loop keep waiting for one.
bool NetVoiceTransmit::StartRecording() {
    if (!microphone) return false;
    return microphone->Start(m_recordFrequency, m_samplesPerFrame);
}

// A second loop would double the keep-alive rate, so a running one is left alone.
void NetVoiceTransmit::StartMicCheckTask() {
    if (m_micCheckTask.IsRunning()) return;
    m_micCheckTask = StartCoroutine(CheckMissingMicrophone());
}

void NetVoiceTransmit::StopMicCheckTask() {
    StopCoroutine(m_micCheckTask);
    m_micCheckTask = {};
}

// Each pass sends a keep-alive and waits 0.1 s; every tenth pass also tries to start recording.
// That makes about ten packets and one attempt a second, the first attempt after about 1 s. On
// success it clears its own handle, so a later failure can start a new loop.
Engine::Coroutine NetVoiceTransmit::CheckMissingMicrophone() {
    Engine::Debug::Log("NetVoiceTransmit.CheckMissingMicrophone");
    if (SQLite::ShuttingDown()) co_return;
    int waits = 0;
    for (;;) {
        SendKeepAlivePacket();
        co_await Engine::WaitForSecondsRealtime(kMicCheckWait_s);
        if (++waits < kMicCheckTries) continue;
        waits = 0;
        if (StartRecording()) {
            m_micCheckTask = {};
            co_return;
        }
        if (SQLite::ShuttingDown()) co_return;
    }
}

// ------------------------------------------------------------------ the send path

void NetVoiceTransmit::Update() {
    if (switchingMicrophone || SQLite::ShuttingDown() || SceneChanging) return;
    if (!Profile::exists() || !Profile::instance()->loaded()) return;
    if (!EarlyAccess::isComplete() || totallyDisableNVT || !m_prepared) return;

    // Time without headphones or a started microphone adds up over separate gaps: 12 s and later 9
    // s pass the 20 s limit together. Once the flag is set, counting stops.
    if (DetectHeadphones::isRunning() &&
        (!DetectHeadphones::HeadphonesConnected() || !microphone || !microphone->Started()) &&
        !shownMuteNotification && OnboardingFacts::Completed()) {
        totalTimeMuted += static_cast<float>(Engine::Time::unscaledDeltaTime());
        if (totalTimeMuted > kMuteNotice_s) {
            if (Notifications::exists()) Notifications::instance()->Show(LocalizedStrings::Notifications_ConnectHeadphones);
            shownMuteNotification = true;
        }
    }
    if (!microphone || !microphone->Started()) return;
    // Stopping makes the Started check above fail on later frames, so Update sends nothing until
    // the check loop has restarted the microphone.
    if (!microphone->Update()) {
        microphone->Stop();
        StartMicCheckTask();
        return;
    }
    SendFrames();
}

void NetVoiceTransmit::SendFrames() {
    if (m_samplesPerFrame <= 0) return;
    int n = microphone->NumSamplesAvailable() / m_samplesPerFrame;
    int budget = 1;
    // One frame per update is normal; more go out only if frames were left over last time and the
    // backlog has grown. With 1 left over and 3 waiting, the budget is 3 and all of them go. With
    // 0 left over and 2 waiting, one goes and one stays.
    if (numberOfBackloggedFrames >= 1 && n > numberOfBackloggedFrames) {
        budget = std::clamp(n, 1, frameDelayCap);
        // With a cap of 5 and 8 frames waiting, 3 are read and thrown away and 5 are sent. Exactly
        // 5 waiting also gets here, but discards none.
        if (budget == frameDelayCap) {
            Engine::Debug::Log("Clearing frame surplus to avoid jitter");
            for (int i = 0; i < n - frameDelayCap; ++i) microphone->ReadSamples(m_samplesPerFrame);
            n = microphone->NumSamplesAvailable() / m_samplesPerFrame;
        }
    }
    // Counted down for each frame sent below, so the next update compares its backlog with what
    // this one left behind.
    numberOfBackloggedFrames = n;
    const int toSend = std::min(n, budget);
    for (int i = 0; i < toSend; ++i) {
        if (i == 0) {
            // Tested on the first frame so that updates are counted, not frames. The error is
            // logged once, when the backlog has cleared: 11 updates behind followed by one in time
            // give one line.
            if (microphone->NumSamplesAvailable() > kBehindSamples) {
                ++m_consecutiveBehind;
            } else {
                if (m_consecutiveBehind > kBehindUpdatesLogged)
                    Engine::Debug::LogError("Voice comms transmit : send has had more than 1 second waiting for 10 "
                                            "consecutive updates");
                m_consecutiveBehind = 0;
            }
        }
        std::span<float> frame = microphone->ReadSamples(m_samplesPerFrame);
        if (frame.size() != static_cast<std::size_t>(m_samplesPerFrame)) break;
        // Silence is encoded and sent rather than skipped, so numbering goes on and sub-channel
        // data still has packets to travel in. Listeners get the zeros as well.
        if (!DetectHeadphones::HeadphonesConnected() || muteMicrophone() || DetectCalls::IsCallInProgress())
            std::fill(frame.begin(), frame.end(), 0.0f);
        // Taken before encoding, so a frame that fails uses up its number. Receivers then have a
        // gap, which plays as silence, instead of later voice moving forward.
        ++m_currentSequenceIndex;
        --numberOfBackloggedFrames;
        try {
            const float g = micGain() * DetectedDevice::micGain();
            // Works in place on the span from ReadSamples. A sample of 0.8 at a combined gain of
            // 1.5 would be 1.2 and is held at 1.
            for (float& s : frame) s = std::clamp(s * g, -1.0f, 1.0f);
            SendSamplesCompressed(frame);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Caught exception red handed during voice comms transmit :\n") +
                                    e.what());
        }
    }
}

void NetVoiceTransmit::SendSamplesCompressed(std::span<float> samples) {
    // A listener may unsubscribe itself while called: walk a copy.
    const auto listeners = Class().samplesChanged;
    // Runs before the m_prepared test, so listeners hear a frame even when it is not sent.
    for (const auto& l : listeners) l(std::span<const float>(samples));
    if (!m_prepared) {
        Engine::Debug::Log("Not ready to compress. Skip it");
        return;
    }
    if (!netWriter) netWriter = std::make_unique<BinaryWriter>(mStream);
    mStream.SetLength(0);
    // Receivers read the fields in this order: format, sequence number, then the voice part that
    // Compress writes. Sub-channel data follows in SendDataPacket.
    netWriter->WriteInt32(static_cast<std::int32_t>(m_transmitFormat));
    netWriter->WriteInt32(m_currentSequenceIndex);
    int bytesSent = 0;
    const float loudness = OpusEncoder ? OpusEncoder->Compress(*netWriter, samples, bytesSent) : 0.0f;
    // The header is already in the stream, so it is cut away; a packet without voice data must not
    // go out under a voice format.
    if (bytesSent <= 0) {
        mStream.SetLength(0);
        return;
    }
    m_loudness = loudness * 0.707f * m_loudnessScale;
    SendDataPacket(mStream);
    mStream.SetLength(0);
}

void NetVoiceTransmit::SendDataPacket(MemoryStream& buffer) {
    if (!ShouldSend() || !m_transmitStreamID) return;
    // Sub-channel data must follow what is already written; from an earlier position it would
    // overwrite the voice part.
    buffer.SetPosition(buffer.Length());
    m_multi_transmitter.getSubscriberData(buffer);
    RelayNodeCrypt::PublishRaw(m_transmitStreamID, buffer, true, true);
}

// Uses its own stream and carries no sequence number, so neither mStream nor the voice numbering
// is touched. Behind the format come the sub-channels alone.
void NetVoiceTransmit::SendKeepAlivePacket() {
    MemoryStream packet;
    BinaryWriter writer(packet);
    writer.WriteInt32(static_cast<std::int32_t>(NetVoice::PacketFormat::DummyPacket));
    SendDataPacket(packet);
}

// ------------------------------------------------------------------ fades around loads

void NetVoiceTransmit::OnPreLoad(const void*, PreLoadExperience&) {
    // Both fades share this handle, so a new one replaces the one running. If the load ends before
    // the fade-out does, the gain climbs again from where it stood.
    StopCoroutine(CommsFader);
    CommsFader = StartCoroutine(FadeGainOut());
}

void NetVoiceTransmit::OnPostLoad(const void*, PostLoadExperience&) {
    StopCoroutine(CommsFader);
    CommsFader = StartCoroutine(FadeGainIn());
}

Engine::Coroutine NetVoiceTransmit::FadeGainOut() {
    // The rate follows the current gain, so the fade lasts fadeTime whatever the level: from 1.5
    // with fadeTime 1 it is at 0.75 after half a second.
    const float rate = fadeTime > 0 ? micGain() / fadeTime : 1e9f;
    while (micGain() > 0) {
        SetMicGain(micGain() - rate * static_cast<float>(Engine::Time::deltaTime()));
        // No wait after the last step: SceneChanging is then set before another update can send a
        // frame.
        if (micGain() > 0) co_await Engine::NextFrame();
    }
    SceneChanging = true;
}

Engine::Coroutine NetVoiceTransmit::FadeGainIn() {
    // The mixer is part of the condition because the lines after the wait use its instance
    // unchecked.
    Engine::WaitUntil ready([] {
        if (Engine::Ref<MultiSceneLite> loader = SoundSources::SubSceneLoader(); loader && !SoundSources::LoadHasFinished(loader.get()))
            return false;
        if (BodySources::ExperienceLoaderLoading()) return false;
        if (!AudioSystem::exists() || !ZorvikMixer::exists()) return false;
        const ZorvikMixer* mixer = ZorvikMixer::instance();
        return mixer->spatializerPositioned && mixer->avatarInSeatProperly;
    });
    co_await ready;
    // Cleared after the wait, so voice frames stay held back until the new scene is ready.
    SceneChanging = false;
    const float target = 2.0f * ZorvikMixer::SliderMicValToVol(ZorvikMixer::instance()->GetMicVolume());
    const float start = micGain();
    const float rate = fadeTime > 0 ? (target - start) / fadeTime : 0.0f;
    // Zero when fadeTime is not positive, but also when the gain is already at the target. In the
    // loop below a zero rate would meet neither exit test and run forever.
    if (rate == 0.0f) {
        SetMicGain(target);
        co_return;
    }
    for (;;) {
        const float next = micGain() + rate * static_cast<float>(Engine::Time::deltaTime());
        // The sign of the rate picks the test, since the gain may have to fall as well as rise.
        // From 0 to 1.5 in 1 s, frames of 0.02 s add 0.03 each, and the last step is set to
        // exactly 1.5.
        if ((rate > 0 && next >= target) || (rate < 0 && next <= target)) {
            SetMicGain(target);
            co_return;
        }
        SetMicGain(next);
        co_await Engine::NextFrame();
    }
}

}  // namespace Zorvik
