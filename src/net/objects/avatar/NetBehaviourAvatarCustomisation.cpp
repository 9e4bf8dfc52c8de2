/*
 * Carries an avatar's look, a definition string, from its owner to the other clients and into and
 * out of recordings. At network start one source is chosen by playback, spectator state and
 * ownership: the recorded stream, the member's user profile, or a reliable channel on which the
 * owner answers requests and sends changes. What arrives is applied through the functions of
 * NetAvatarSources::assembly(), and m_hasReceivedAvatar then marks the look as present. While a
 * recording is being made, looks are also published to a stream that playback reads back. Network
 * stop and destruction both end in the same teardown.
 */
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "foundation/GUID.h"

#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "backend/Features.h"
#include "backend/Users.h"
#include "foundation/EventHandlers.h"
#include "foundation/HandlerKey.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetAvatarSources.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetValue.h"
#include "net/transport/StreamGUID.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetBehaviourAvatarCustomisation, "Zorvik.NetBehaviourAvatarCustomisation");

namespace Zorvik {

namespace {
// Paired with the object's address in a HandlerKey, these tell the handlers of one behaviour
// apart.
enum : std::uintptr_t { kServerReceive = 1, kClientReceive, kRecordingStarted, kRecordedAvatar };

// Built anew for both adding and removing, so the two calls match through the key and its id must
// not differ between them. The handler holds a bare pointer, which is why Teardown has to remove
// it before the object goes.
Handler<void(const void*, SessionRecorder::RecordingStarted&)> RecordingStartedHandler(
    NetBehaviourAvatarCustomisation* self) {
    return {HandlerKey(self, kRecordingStarted),
            [self](const void*, SessionRecorder::RecordingStarted&) { self->RelayRecord_OnRecordingStarted(); }};
}

// May be null, and single functions in it may be unset; callers test both before a call.
const NetAvatarSources::Assembly* Assembly() { return NetAvatarSources::assembly(); }
}  // namespace

NetBehaviourAvatarCustomisation::NetBehaviourAvatarCustomisation()
    : m_self(std::make_shared<NetBehaviourAvatarCustomisation*>(this)) {}

// Network callbacks hold a copy of this shared cell, not the object itself. Clearing it turns a
// callback that arrives late into a no-op.
NetBehaviourAvatarCustomisation::~NetBehaviourAvatarCustomisation() { *m_self = nullptr; }

// The object the assembly functions work on. Before an identity is known to this behaviour, the
// nearest one among the parents is used, and failing that its own object.
Engine::GameObject* NetBehaviourAvatarCustomisation::AvatarRoot() const {
    if (NetIdentity* ident = GetNetIdentity()) return ident->gameObject();
    if (NetIdentity* ident = gameObject()->GetComponentInParent<NetIdentity>(true)) return ident->gameObject();
    return gameObject();
}

std::int32_t NetBehaviourAvatarCustomisation::OwnerIndex() const {
    NetIdentity* ident = GetNetIdentity();
    return ident ? ident->m_ownerClientIndex : -1;
}

// Either mark is enough: the flag covers looks received here, the assembly's own mark covers those
// set another way. Without an identity the answer is false whatever the flags say.
bool NetBehaviourAvatarCustomisation::HasValidAvatarData() const {
    if (!GetNetIdentity()) return false;
    if (m_hasReceivedAvatar) return true;
    const auto* a = Assembly();
    return a && a->hasValidCustomisation && a->hasValidCustomisation(AvatarRoot());
}

// Both marks are cleared because HasValidAvatarData accepts either one.
void NetBehaviourAvatarCustomisation::resetAvatarValidState() {
    if (const auto* a = Assembly(); a && a->setValidCustomisation) a->setValidCustomisation(AvatarRoot(), false);
    m_hasReceivedAvatar = false;
}

// Writer and reader both get the stream here, so they agree on session id, name and compatibility
// string. It is one stream for the whole session; records are told apart by their owner index. The
// identity's own session is preferred to the active one.
StreamGUID* NetBehaviourAvatarCustomisation::RecordedAvatarStreamID() const {
    NetSession* session = NetObjects::ActiveSession();
    if (NetIdentity* ident = GetNetIdentity(); ident && ident->m_netObjects && ident->m_netObjects->Session())
        session = ident->m_netObjects->Session();
    if (!session || !session->info.m_sessionID) return nullptr;
    return StreamGUID::Get(session->info.m_sessionID, kRecordedAvatarName, session->GetStreamCompatabilityString());
}

void NetBehaviourAvatarCustomisation::OnNetworkInit(NetIdentity* ident) {
    Engine::Debug::Log("Init NetBehaviourAvatarCustomisation");
    // The flag keeps a second network start from adding the handler twice; Teardown clears it.
    if (!m_listeningForRecording) EventHandlers::Add(RecordingStartedHandler(this));
    m_listeningForRecording = true;
    if (!ident) return;

    // Playback is decided first, so during it avatars of others never open a live channel. A
    // recording without embedded avatars falls back to the member's profile.
    if (SessionRecorder::Playing() && ident->m_owner != NetOwner::Local) {
        StreamGUID* stream = nullptr;
        if (NetAvatarSources::ARRecordingMenuOpen()) {
            stream = NetAvatarSources::ARRecordedAvatarStream();
        } else if (!SessionRecorder::PlayingWithEmbeddedAvatars()) {
            m_syncProfile = StartCoroutine(SyncProfile());
            return;
        } else {
            stream = RecordedAvatarStreamID();
        }
        if (!stream) return;
        // The recording's own stream: the player injects what it carries.
        SessionRecorder::MarkRecordable(stream->GetValues());
        // Stream and receiver are kept because Teardown needs the same pair to end the
        // subscription.
        m_avatarRecordingStream = stream;
        m_recordedReceiver = RelayNode::StreamReceiverCallback(
            HandlerKey(this, kRecordedAvatar), [self = m_self](MemoryStream& payload) {
                if (*self) (*self)->OnReceiveRecordedAvatar(payload);
            });
        RelayNode::BeginSubscribe(stream, m_recordedReceiver);
        return;
    }

    NetObjects* layer = ident->m_netObjects.get();
    const bool spectator = layer && layer->IsSpectator();
    // A spectator normally takes looks from user profiles; demo mode puts it on the live channel
    // like a player. A missing layer counts as no spectator and then stops at the session id test.
    if (!spectator || Features::IsEnabled(Feature::DemoMode)) {
        GUID* prefix = layer ? layer->SessionID() : nullptr;
        if (!prefix) {
            Engine::Debug::LogWarning("NetBehaviourAvatarCustomisation without a session id");
            return;
        }
        // Owner and viewers must build the same name to meet, so the object id has to agree on all
        // clients. Object 12 gives the channel name followed by "12".
        const std::string name = std::string(kChannelName) + std::to_string(ident->m_objectID);
        if (ident->m_owner == NetOwner::Local) {
            m_commsServer = std::make_unique<NetReliableServer>(prefix, name);
            m_commsServer->AddOnReceive(NetReliableServer::ReceiveFunc(
                HandlerKey(this, kServerReceive), [self = m_self](const NetValue& value, GUID* remote) {
                    if (*self) (*self)->OnServerReceive(value, remote);
                }));
            // A recording that is already running will not announce its start again, so the
            // owner's look is written now.
            if (SessionRecorder::Making())
                if (const auto* a = Assembly(); a && a->getDefinition)
                    WriteAvatarDataToRecording(ident->m_ownerClientIndex, a->getDefinition(AvatarRoot()));
        } else {
            m_commsClient = NetReliable::Create(prefix, name);
            // Only the avatar's owner may answer for it.
            NetSession* session = layer->Session();
            const NetSession::MemberInfo* owner = session ? session->GetMemberByIndex(ident->m_ownerClientIndex) : nullptr;
            if (owner && owner->m_clientID) m_commsClient->SetExpectedSender(owner->m_clientID->GetValues());
            // Sender and receiver are set before the request goes out, so the answer cannot come
            // in ahead of them.
            m_commsClient->AddOnReceive(NetReliable::ReceiveFunc(HandlerKey(this, kClientReceive),
                                                                 [self = m_self](const NetValue& value) {
                                                                     if (*self) (*self)->OnClientReceive(value);
                                                                 }));
            m_commsClient->Send(NetValue(std::string(kRequestText)), NetReliable::SendMode::Normal);
        }
        return;
    }
    if (ident->m_owner != NetOwner::Local) m_syncProfile = StartCoroutine(SyncProfile());
}

// Any message counts as a request; its content is not read. The definition is fetched at that
// moment and goes to the asking client alone, so a late joiner gets the current look.
void NetBehaviourAvatarCustomisation::OnServerReceive(const NetValue&, GUID* remote) {
    const auto* a = Assembly();
    if (!m_commsServer || !a || !a->getDefinition) return;
    m_commsServer->Send(remote, NetValue(a->getDefinition(AvatarRoot())));
}

void NetBehaviourAvatarCustomisation::OnClientReceive(const NetValue& value) {
    const auto* text = value.As<std::string>();
    if (!text) {
        Engine::Debug::LogWarning("Dropped avatar data that is not a definition string");
        return;
    }
    const auto* a = Assembly();
    if (!a || !a->setDefinition) return;
    // While set, OnDataChanged returns at once, so a look that was just received is not taken for
    // a local change. Both ways out have to clear it.
    ignoreChange = true;
    try {
        a->setDefinition(AvatarRoot(), *text);
        if (a->setValidCustomisation) a->setValidCustomisation(AvatarRoot(), true);
    } catch (const std::exception& e) {
        ignoreChange = false;
        Engine::Debug::LogException(e);
        return;
    }
    ignoreChange = false;
    m_hasReceivedAvatar = true;
    // Written only after the definition was applied; one that threw does not reach the recording.
    if (SessionRecorder::Making()) WriteAvatarDataToRecording(OwnerIndex(), *text);
}

// Only the owner's side has a server, so for other avatars this does nothing. Changes go to all
// clients without a request.
void NetBehaviourAvatarCustomisation::OnDataChanged() {
    if (ignoreChange || !m_commsServer) return;
    const auto* a = Assembly();
    if (!a || !a->getDefinition) return;
    m_commsServer->SendAll(NetValue(a->getDefinition(AvatarRoot())));
}

// Tries once per frame until a look has been applied, because member data, the user's profile and
// the clothes may turn up at different times. The first try runs before any wait.
Engine::Coroutine NetBehaviourAvatarCustomisation::SyncProfile() {
    for (;;) {
        // A return inside the lambda gives up this frame's try only; the loop goes on.
        [&] {
            NetIdentity* ident = GetNetIdentity();
            NetObjects* layer = ident ? ident->m_netObjects.get() : nullptr;
            NetSession* session = layer ? layer->Session() : nullptr;
            const NetSession::MemberInfo* member = session ? session->GetMemberByIndex(ident->m_ownerClientIndex) : nullptr;
            if (!member || !member->m_accountID || member->m_accountID->empty()) return;
            if (!Users::exists()) return;
            const std::optional<User> user = Users::instance()->Get(member->m_accountID);
            if (!user || !user->avatarSpec) return;
            const auto* a = Assembly();
            if (!a || !a->hasClothes || !a->hasClothes(AvatarRoot()) || !a->setDefinition) return;
            // The profile stores the definition as Base64; the decoded bytes are the string that
            // setDefinition takes.
            const std::vector<std::uint8_t> bytes = Engine::Base64::Decode(*user->avatarSpec);
            const std::string definition(bytes.begin(), bytes.end());
            if (SessionRecorder::Making()) WriteAvatarDataToRecording(ident->m_ownerClientIndex, definition);
            a->setDefinition(AvatarRoot(), definition);
            m_hasReceivedAvatar = true;
            if (a->setValidCustomisation) a->setValidCustomisation(AvatarRoot(), true);
        }();
        if (m_hasReceivedAvatar) co_return;
        co_await Engine::NextFrame();
    }
}

// Catches up on looks that were there before the recording began. An avatar without one yet is
// skipped here and written when its look arrives.
void NetBehaviourAvatarCustomisation::RelayRecord_OnRecordingStarted() {
    if (!HasValidAvatarData()) return;
    const auto* a = Assembly();
    if (!a || !a->getDefinition) return;
    WriteAvatarDataToRecording(OwnerIndex(), a->getDefinition(AvatarRoot()));
}

void NetBehaviourAvatarCustomisation::WriteAvatarDataToRecording(std::int32_t ownerClientIndex,
                                                                 const std::string& definition) {
    if (!SessionRecorder::Making()) {
        Engine::Debug::LogError("Trying to write avatar to recording, but not currently recording");
        return;
    }
    StartCoroutine(WriteAvatarDataToRecording_Task(ownerClientIndex, definition));
}

// Takes the definition by value, since the coroutine runs on after the caller's string may be
// gone.
Engine::Coroutine NetBehaviourAvatarCustomisation::WriteAvatarDataToRecording_Task(std::int32_t ownerClientIndex,
                                                                                   std::string definition) {
    co_await Engine::WaitFrames(kRecordDelay_frames);
    // Looked up after the wait, so the stream belongs to the session in place at that time;
    // without one nothing is written.
    StreamGUID* stream = RecordedAvatarStreamID();
    if (!stream) co_return;
    SessionRecorder::MarkRecordable(stream->GetValues());
    RecordedAvatar record;
    record.avatarSpecString = std::move(definition);
    record.ownerClientIndex = ownerClientIndex;
    RelayNode::Publish(stream, NetValue(record), true);
}

// The first matching record wins; later ones are ignored until a network stop or
// resetAvatarValidState clears the flag.
void NetBehaviourAvatarCustomisation::OnReceiveRecordedAvatar(MemoryStream& payload) {
    if (m_hasReceivedAvatar) return;
    // Ids of anything but this avatar's own record are not kept (declared
    // first: outlives the value).
    GUID::Tentative tentative;
    NetValue value;
    try {
        value = NetSerialize::Deserialize(payload);
    } catch (const std::exception&) {
        return;
    }
    const auto* record = value.As<RecordedAvatar>();
    // The stream carries the records of all avatars, so a record for owner 3 is passed over by the
    // avatar of owner 2.
    if (!record || record->ownerClientIndex != OwnerIndex() || !record->avatarSpecString) return;
    const auto* a = Assembly();
    if (!a || !a->setDefinition) return;
    tentative.Keep();
    try {
        a->setDefinition(AvatarRoot(), *record->avatarSpecString);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        return;
    }
    m_hasReceivedAvatar = true;
    if (a->setValidCustomisation) a->setValidCustomisation(AvatarRoot(), true);
}

// Runs at network stop and again at destruction. Each step tests its handle and clears it
// afterwards, so the second run finds nothing left to do.
void NetBehaviourAvatarCustomisation::Teardown() {
    if (m_listeningForRecording) EventHandlers::Remove(RecordingStartedHandler(this));
    m_listeningForRecording = false;
    if (m_avatarRecordingStream) RelayNode::EndSubscribe(m_avatarRecordingStream, m_recordedReceiver);
    m_avatarRecordingStream = nullptr;
    if (m_syncProfile) StopCoroutine(m_syncProfile);
    m_syncProfile = {};
    if (m_commsServer) m_commsServer->Close();
    m_commsServer.reset();
    if (m_commsClient) m_commsClient->Close(kClientCloseTimeout_s);
    m_commsClient.reset();
}

void NetBehaviourAvatarCustomisation::OnNetworkShutdown(NetIdentity*) {
    Teardown();
    // Cleared so that a later network start can take a look again; a leftover flag would make
    // OnReceiveRecordedAvatar ignore every record.
    m_hasReceivedAvatar = false;
}

void NetBehaviourAvatarCustomisation::OnDestroy() { Teardown(); }

}  // namespace Zorvik
