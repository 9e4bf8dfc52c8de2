#include "voice/NetBehaviourVoiceComms.h"

#include <algorithm>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/LiveAvatarVoice.h"
#include "avatar/live/ZorvikAvatar.h"
#include "facts/BodySources.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "voice/NetVoice.h"
#include "voice/NetVoiceReceive.h"
#include "voice/NetVoiceTransmit.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetBehaviourVoiceComms, "Zorvik.NetBehaviourVoiceComms");

namespace Zorvik {

namespace {
// How the live avatars (a lower layer) read a voice behaviour, installed for
// the runtime's life by the first voice behaviour that wakes.
struct LiveAvatarVoiceReader {
    explicit LiveAvatarVoiceReader(Engine::Runtime&) {
        LiveAvatarVoice::SetReader(
            this, {[](BaseComponent& c) {
                       auto* voice = dynamic_cast<NetBehaviourVoiceComms*>(&c);
                       return voice ? voice->GetLoudness() : 0.0f;
                   },
                   [](Engine::GameObject* obj) -> BaseComponent* {
                       return obj->GetComponentInParent<NetBehaviourVoiceComms>(true);
                   }});
    }
    ~LiveAvatarVoiceReader() { LiveAvatarVoice::RemoveReader(this); }
    LiveAvatarVoiceReader(const LiveAvatarVoiceReader&) = delete;
    LiveAvatarVoiceReader& operator=(const LiveAvatarVoiceReader&) = delete;
};
}  // namespace

void NetBehaviourVoiceComms::Awake() {
    NetBehaviour::Awake();
    Engine::Runtime::Get().Service<LiveAvatarVoiceReader>();
}

StreamGUID* NetBehaviourVoiceComms::GetAudioStreamID() {
    NetIdentity* identity = GetNetIdentity();
    if (!identity) identity = gameObject()->GetComponent<NetIdentity>();
    if (!identity) return nullptr;
    GUID* prefix = nullptr;
    std::string compatibility;
    if (NetObjects* layer = identity->m_netObjects.get()) {
        prefix = layer->SessionID();
        NetSession* session = layer->Session();
        compatibility = session ? session->GetStreamCompatabilityString() : StreamGUID::STREAM_COMPATIBILITY_STRING();
    } else if (BodySources::ARRecordingMenuOpen()) {
        prefix = BodySources::ARPreviewSessionGUID();
        compatibility = BodySources::ARPreviewCompatibility();
    }
    if (!prefix) return nullptr;
    StreamGUID* stream = StreamGUID::Get(prefix, NetVoice::StreamName(identity->m_ownerClientIndex), compatibility);
    BodySources::AddRecordableStream(stream->GetValues());
    return stream;
}

void NetBehaviourVoiceComms::OnNetworkInit(NetIdentity* identity) {
    m_avatar = Engine::Ref<ZorvikAvatar>(gameObject()->GetComponent<ZorvikAvatar>());
    DropEarlierSide();
    if (identity->m_owner == NetOwner::Local)
        InitTransmit(identity);
    else
        InitReceive(identity);
}

void NetBehaviourVoiceComms::DropEarlierSide() {
    // A pooled avatar starts again for its next owner. What its earlier life
    // made speaks or listens on that owner's stream, perhaps in the other
    // role, and its voice object sits under the head: all of it goes now, so
    // that the avatar's other behaviours find only the new side.
    if (NetVoiceReceive* receiver = m_receiver.get()) {
        if (Engine::GameObject* player = receiver->voiceObj.get()) Engine::Object::DestroyImmediate(player);
        Engine::Object::DestroyImmediate(receiver);
    }
    if (NetVoiceTransmit* transmitter = m_transmitter.get()) Engine::Object::DestroyImmediate(transmitter);
    m_receiver = {};
    m_transmitter = {};
}

void NetBehaviourVoiceComms::InitTransmit(NetIdentity*) {
    if (m_transmitter) return;
    auto* transmitter = gameObject()->AddComponent<NetVoiceTransmit>();
    transmitter->m_transmitStreamID = GetAudioStreamID();
    m_transmitter = Engine::Ref<NetVoiceTransmit>(transmitter);
    if (Head::exists()) Head::instance()->SetTransmitter(transmitter);
}

void NetBehaviourVoiceComms::InitReceive(NetIdentity* identity) {
    if (m_receiver) return;
    // The voice comes from the head bone. An avatar without one speaks from
    // a child of its root: each preparation of the receiver deactivates and
    // reactivates the receiver's object, which must not take the avatar's
    // other behaviours (and their tasks) with it.
    Engine::GameObject* host = nullptr;
    if (m_avatar)
        if (auto* clothes = dynamic_cast<ChangeClothes*>(m_avatar->GetChangeClothes()); clothes && clothes->m_head_bone)
            host = clothes->m_head_bone->gameObject();
    if (!host) host = Engine::GameObject::Create(kVoiceObjectName, transform());
    auto* receiver = host->AddComponent<NetVoiceReceive>();
    receiver->m_receiveStreamID = GetAudioStreamID();
    receiver->m_receiveClientIndex = identity->m_ownerClientIndex;
    m_receiver = Engine::Ref<NetVoiceReceive>(receiver);
    receiver->InitAudioReceiver();
}

void NetBehaviourVoiceComms::OnNetworkShutdown(NetIdentity*) {
    if (m_transmitter) m_transmitter->NetShutdown();
    if (m_receiver) m_receiver->NetShutdown();
}

float NetBehaviourVoiceComms::GetLoudness() const {
    if (m_transmitter) return m_transmitter->m_loudness;
    if (m_receiver) return m_receiver->Loudness();
    return 0;
}

bool NetBehaviourVoiceComms::HasMicrophone() const {
    return m_transmitter && m_transmitter->microphone && m_transmitter->microphone->IsRecording();
}

std::optional<std::vector<std::shared_ptr<IMicrophone>>> NetBehaviourVoiceComms::GetAvailableMicrophones() const {
    if (!m_transmitter) return std::nullopt;
    std::vector<std::shared_ptr<IMicrophone>> mics;
    if (m_transmitter->AvailableMicrophones) mics = *m_transmitter->AvailableMicrophones;
    std::stable_sort(mics.begin(), mics.end(), [](const auto& a, const auto& b) { return a->Priority() < b->Priority(); });
    return mics;
}

std::shared_ptr<IMicrophone> NetBehaviourVoiceComms::GetCurrentMicrophone() const {
    return m_transmitter ? m_transmitter->microphone : nullptr;
}

bool NetBehaviourVoiceComms::AllowMicSwitch() const { return m_transmitter && m_transmitter->AllowMicSwitch(); }

void NetBehaviourVoiceComms::SetMicrophone(std::shared_ptr<IMicrophone> microphone,
                                           std::function<void(std::shared_ptr<IMicrophone>)> callback) {
    if (!m_transmitter) return;
    std::erase_if(m_micSwitches, [](const MicSwitch& s) { return !s.task; });
    NetVoiceTransmit* transmitter = m_transmitter.get();
    Engine::CoroutineHandle task = StartCoroutine(transmitter->StartMicrophone(std::move(microphone), std::move(callback)));
    if (task) m_micSwitches.push_back({task, transmitter});
}

void NetBehaviourVoiceComms::TransmitterDestroyed(const NetVoiceTransmit* transmitter) {
    // A switch runs in the transmitter's own frames: it must not outlive it.
    for (const MicSwitch& s : m_micSwitches)
        if (s.transmitter == transmitter && s.task) StopCoroutine(s.task);
    std::erase_if(m_micSwitches, [transmitter](const MicSwitch& s) { return s.transmitter == transmitter || !s.task; });
}

}  // namespace Zorvik
