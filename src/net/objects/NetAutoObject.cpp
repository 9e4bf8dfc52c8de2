/*
 * Keeps the registered fields of an object's components in step between a sender and its
 * receivers. RegisterFields maps a hash of each field's path, type and name to the field;
 * CollectValues packs the values into a FieldUpdates message and Apply writes a received one back.
 * Messages travel over the relay (SendLoop and OnReceive) or through the voice multiplexers
 * (writeData and readData). CheckSessionState runs repeatedly while the object is enabled and
 * decides the relay role from the session and the object's kind. Buffered fields take their values
 * in Update instead of on arrival.
 */
#include "net/objects/NetAutoObject.h"
#include "foundation/GUID.h"

#include <exception>
#include <string>
#include <typeindex>
#include <utility>

#include "foundation/Handler.h"
#include "foundation/MurmurHash.h"
#include "foundation/SceneObjectExt.h"
#include "net/objects/NetAutoDebufferQuaternion.h"
#include "net/objects/NetAutoDebufferVector3.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/NetVoiceLinks.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetMultiReceiver.h"
#include "net/transport/NetMultiTransmitter.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelaySender.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetAutoObject, "Zorvik.NetAutoObject",
                          Engine::Field("includeChildren", &Zorvik::NetAutoObject::includeChildren),
                          Engine::Field("updateInterval", &Zorvik::NetAutoObject::updateInterval),
                          Engine::Field("verbose", &Zorvik::NetAutoObject::verbose));

namespace Zorvik {

namespace {

constexpr const char* kCheckName = "CheckSessionState";
// The experience root's component, found by its registered name: it lives in
// the layer above.
constexpr const char* kExperienceType = "Zorvik.Experience";
constexpr const char* kExperienceIDField = "experienceID";

// The experience component on obj or an ancestor and its object, or null.
Engine::GameObject* ExperienceAbove(Engine::GameObject* obj, std::string& experienceID) {
    // A registry without the type means no object counts as an experience child; the caller then
    // falls back to a NetIdentity.
    const Engine::ComponentType* type = Engine::ComponentRegistry::Find(kExperienceType);
    if (!type) return nullptr;
    for (Engine::Component* c : obj->GetComponentsInParent<Engine::Component>(true)) {
        // Only the exact registered type matches, so a component of a derived type is passed over.
        if (std::type_index(typeid(*c)) != type->type) continue;
        experienceID.clear();
        for (const Engine::ComponentField& f : type->fields) {
            if (f.name != kExperienceIDField) continue;
            Engine::FieldWriteContext ctx;
            // The field's write function turns the component's value into JSON, so this reads the
            // ID. A value that is not a string leaves experienceID empty.
            const nlohmann::json j = f.write(*c, ctx);
            if (j.is_string()) experienceID = j.get<std::string>();
        }
        return c->gameObject();
    }
    return nullptr;
}

}  // namespace

// A field of type Pose named pos on the child Head gives "Head/Pose.pos"; on the object itself the
// path is empty and the text is "/Pose.pos". Sender and receiver must arrive at the same text, so
// renaming an object, type or field on one side alone breaks the match.
std::string NetAutoObject::KeyText(const std::string& path, const std::string& typeName, const std::string& field) {
    return path + "/" + typeName + "." + field;
}

std::uint32_t NetAutoObject::Key(const std::string& keyText) { return MurmurHash::hashStringRaw(keyText); }

// --- registration ---

void NetAutoObject::RegisterFields() {
    Engine::Debug::Log("NetAutoObject awake...");
    // Starting from an empty map keeps a repeated registration from running into its own keys in
    // the collision test below.
    m_allFields.clear();
    std::set<std::type_index> registeredTypes;
    Engine::GameObject* self = gameObject();
    const std::vector<Engine::Component*> components = includeChildren
                                                           ? self->GetComponentsInChildren<Engine::Component>(true)
                                                           : self->GetComponents<Engine::Component>();
    for (Engine::Component* component : components) {
        const NetSyncTable::Type* type = NetSyncTable::FindFor(*component);
        if (!type || type->fields.empty()) continue;
        const bool duplicate = !registeredTypes.insert(type->type).second;
        std::string path;
        if (!duplicate && component->gameObject() != self)
            path = SceneObjectExt::PathRelativeTo(Engine::Ref<Engine::GameObject>(component->gameObject()),
                                                  Engine::Ref<Engine::GameObject>(self))
                       .value_or("");
        for (const NetSyncTable::Field& field : type->fields) {
            if (duplicate) {
                Engine::Debug::LogError("NetAutoObject can't handle multiple components of type " + type->keyTypeName);
                m_allFields.clear();
                continue;
            }
            SyncField sf;
            sf.obj = Engine::Ref<Engine::Component>(component);
            // Points into the NetSyncTable entry instead of copying it, so that entry must outlive
            // this object.
            sf.field = &field;
            // Only logged: the field is still registered, with the buffer that DebufferType names,
            // if there is one.
            if (field.attribute.AskedForUnsupportedBuffer())
                Engine::Debug::LogError("Buffered NetSync not supported for type: " +
                                        field.attribute.m_unsupportedDebufferType);
            switch (field.attribute.DebufferType) {
                case NetSyncAttribute::Debuffer::Vector3:
                    sf.debufferer = std::make_unique<NetAutoDebufferVector3>();
                    break;
                case NetSyncAttribute::Debuffer::Quaternion:
                    sf.debufferer = std::make_unique<NetAutoDebufferQuaternion>();
                    break;
                case NetSyncAttribute::Debuffer::None:
                    break;
            }
            if (!field.attribute.Callback.empty()) {
                sf.OnChanged = type->FindMethod(field.attribute.Callback);
                if (!sf.OnChanged)
                    Engine::Debug::LogError(type->keyTypeName + " does contain method: " + field.attribute.Callback + ".");
            }
            const std::string keyText = KeyText(path, type->keyTypeName, field.name);
            const std::uint32_t key = Key(keyText);
            // Keys are 32-bit hashes and messages carry nothing else to tell fields apart, so two
            // fields under one key could not be distinguished by a receiver. Registration stops
            // here, before m_registered is set and the send loop started.
            if (m_allFields.count(key)) {
                Engine::Debug::LogError("NetAutoObject already had field called " + keyText +
                                        " (or we had a hash collision)");
                return;
            }
            Engine::Debug::Log("Syncing " + keyText + " as " + std::to_string(key));
            m_allFields.emplace(key, std::move(sf));
        }
    }
    // Set before the loop is started because StartSendLoop does nothing on an inactive object;
    // OnEnable then uses the flag to start the loop later.
    m_registered = true;
    StartSendLoop();
}

// --- lifecycle ---

void NetAutoObject::Start() { RegisterFields(); }

void NetAutoObject::OnEnable() {
    CheckSessionState();
    InvokeRepeating(kCheckName, [this] { CheckSessionState(); }, kCheckSessionInterval_s, kCheckSessionInterval_s);
    // RefreshObjInfo returns at once for a known type, so the reset is what makes it identify the
    // object again, for instance after it was moved under another parent.
    m_objectType = AutoType::Unknown;
    RefreshObjInfo();
    // Deactivating the object ended the loop; the fields are still registered.
    if (m_registered && !m_updateLoop.IsRunning()) StartSendLoop();
}

void NetAutoObject::OnDisable() {
    CancelInvoke(kCheckName);
    if (m_objectType == AutoType::NetObject && m_useVoicePath)
        stopUsingVoicePath();
    else if (m_activeSession && !m_activeIsHost)
        Unsubscribe();
    // With the session forgotten, the first check after enabling sees a change and sets up the
    // role and subscription again.
    m_activeSession = nullptr;
    m_activeIsHost = false;
}

void NetAutoObject::OnDestroy() {
    // Both calls do nothing when their registration flag is off, so they can follow an OnDisable
    // that already did the work.
    stopUsingVoicePath();
    Unsubscribe();
}

void NetAutoObject::Update() {
    // The sender's buffers never get samples: taking theirs would overwrite
    // the sender's own values with the buffers' initial ones.
    if (!IsReceiver()) return;
    for (auto& [key, sf] : m_allFields) {
        if (!sf.debufferer) continue;
        Engine::Component* c = sf.obj.get();
        if (!c) continue;
        // Runs each frame for every buffered field, even when no new sample came, because the
        // playout clock advances only through GetSample.
        sf.field->write(*c, sf.debufferer->GetSample());
    }
}

// --- identification and role ---

bool NetAutoObject::IsReceiver() const {
    switch (m_objectType) {
        case AutoType::NetObject: {
            const NetIdentity* identity = m_parentNetIdentity.get();
            // Ownership alone decides for a net object, without the session: on the voice path
            // m_activeSession is null, yet the buffers must still be played out.
            return identity && identity->m_owner == NetOwner::Remote;
        }
        case AutoType::ExperienceChild:
            return m_activeSession && !m_activeIsHost;
        case AutoType::Unknown:
            break;
    }
    return false;
}

// Works out what the object belongs to and the ID that both ends derive on their own. An
// experience root above it wins over a NetIdentity: the object Table/Lamp in experience abc
// becomes "abc:Table/Lamp", and the root itself "abc:". Under a NetIdentity the ID is the prefix
// and the object's number. If neither is found the type stays Unknown and a later check tries
// again.
void NetAutoObject::RefreshObjInfo() {
    if (m_objectType != AutoType::Unknown) return;
    Engine::GameObject* self = gameObject();
    std::string experienceID;
    if (Engine::GameObject* root = ExperienceAbove(self, experienceID)) {
        m_objectType = AutoType::ExperienceChild;
        std::string path;
        if (root != self)
            path = SceneObjectExt::PathRelativeTo(Engine::Ref<Engine::GameObject>(self),
                                                  Engine::Ref<Engine::GameObject>(root))
                       .value_or("");
        m_uniqueObjID = experienceID + ":" + path;
    } else if (NetIdentity* identity = self->GetComponentInParent<NetIdentity>(true)) {
        m_objectType = AutoType::NetObject;
        m_uniqueObjID = std::string(kNetObjectPrefix) + std::to_string(identity->m_objectID);
        m_parentNetIdentity = Engine::Ref<NetIdentity>(identity);
    }
    if (m_objectType != AutoType::Unknown && m_useVoicePath) startUsingVoicePath();
}

// Compares the wanted session and role with the current ones and changes the relay set-up only
// when they differ. An experience child sends on the session host's client; a net object sends
// where its owner is Local. An object of unknown type is treated as having no session.
void NetAutoObject::CheckSessionState() {
    NetSession* candidate = NetObjects::ActiveSession();
    if (candidate && m_objectType == AutoType::Unknown) RefreshObjInfo();
    if (m_objectType == AutoType::Unknown) candidate = nullptr;
    bool isSender = false;
    if (candidate) {
        if (m_objectType == AutoType::ExperienceChild) {
            const NetSession::MemberInfo* host = candidate->GetHost();
            // Compares the ID values, not the pointers, as the host's ID and this client's may be
            // separate objects.
            isSender = host && host->m_clientID && host->m_clientID->GetValues() == MyClientID()->GetValues();
        } else {
            isSender = m_parentNetIdentity && m_parentNetIdentity->m_owner == NetOwner::Local;
        }
    }
    // A net object on the voice path has no relay role, so the check must not subscribe it.
    if (m_objectType == AutoType::NetObject && m_useVoicePath) return;
    if (candidate == m_activeSession && isSender == m_activeIsHost) return;
    // Only a receiver holds a subscription, so a former sender has nothing to undo here. This also
    // covers a change of role within one session, where a receiver that becomes the sender must
    // stop listening.
    if (m_activeSession && !m_activeIsHost) {
        Engine::Debug::Log("NetAutoObject is deactivating session");
        if (m_objectType == AutoType::NetObject && m_useVoicePath)
            stopUsingVoicePath();
        else
            Unsubscribe();
    }
    if (candidate) {
        Engine::Debug::Log("NetAutoObject enabling for session");
        // Both ends compute the stream from the session ID, the object's ID and the compatibility
        // string, so a difference in one of them puts them on different streams.
        m_streamID = StreamGUID::Get(candidate->info.m_sessionID, std::string(kStreamPrefix) + m_uniqueObjID,
                                     candidate->GetStreamCompatabilityString());
        SessionRecorder::MarkRecordable(m_streamID->GetValues());
        if (!isSender) {
            Engine::Debug::Log("NetAutoObject is receiving");
            Subscribe();
        } else {
            Engine::Debug::Log("NetAutoObject is sending");
        }
    }
    m_activeSession = candidate;
    m_activeIsHost = isSender;
}

// --- relay path ---

RelayNode::StreamReceiverCallback NetAutoObject::Receiver() {
    return MakeHandler(this, &NetAutoObject::OnReceive);
}

void NetAutoObject::Subscribe() {
    // Already listening on this very stream is left alone; another stream is unsubscribed first,
    // so at most one subscription exists.
    if (m_subscribed && m_subscribedStream == m_streamID) return;
    Unsubscribe();
    if (!m_streamID) return;
    RelayNode::BeginSubscribe(m_streamID, Receiver());
    m_subscribed = true;
    m_subscribedStream = m_streamID;
}

void NetAutoObject::Unsubscribe() {
    if (!m_subscribed) return;
    // Ends the stream that was subscribed, not m_streamID, which CheckSessionState may have
    // replaced by now.
    RelayNode::EndSubscribe(m_subscribedStream, Receiver());
    m_subscribed = false;
    m_subscribedStream = nullptr;
}

void NetAutoObject::StartSendLoop() {
    if (!gameObject()->activeInHierarchy()) return;
    m_updateLoop = StartCoroutine(SendLoop());
}

// Runs on whatever the role is and skips the rounds in which this client is not the sender, so a
// role change needs no restart. The wait counts real time, independent of time scaling, and reads
// updateInterval anew each round.
Engine::Coroutine NetAutoObject::SendLoop() {
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(updateInterval);
        if (!m_activeSession || !m_activeIsHost || !m_streamID) continue;
        FieldUpdates msg;
        CollectValues(msg);
        // Logged before publishing, since the message is moved away on the next line.
        if (verbose) Engine::Debug::Log("[auto] " + m_streamID->ToString() + " = " + msg.ToString());
        RelayNode::Publish(m_streamID, NetValue(std::move(msg)), true);
    }
}

void NetAutoObject::OnReceive(MemoryStream& payload) {
    if (!m_activeSession || m_activeIsHost) return;
    // Anyone may publish on the stream: the ids an update brings are kept
    // only once it proved to be the host's (declared first: outlives the value).
    GUID::Tentative tentative;
    NetValue value;
    try {
        value = NetSerialize::Deserialize(payload);
    } catch (const std::exception& e) {
        LogDropped(std::string("a malformed message (") + e.what() + ")");
        return;
    }
    const auto* msg = value.As<FieldUpdates>();
    if (!msg) {
        LogDropped("a message that is not a field update");
        return;
    }
    // Only the host sends. Updates a recording plays back were checked when
    // they came live; live ones are checked during a playback too.
    if (!RelayNode::DeliveringPlayedBack()) {
        NetSession* session = NetObjects::ActiveSession();
        const NetSession::MemberInfo* host = session == m_activeSession ? session->GetHost() : nullptr;
        // Must follow Deserialize: the sender is looked up from the position the payload has
        // reached once the value has been read. A sender that cannot be determined counts as not
        // the host.
        const std::optional<GuidData> sender = RelaySender::Of(payload, payload.Position(), m_streamID);
        if (!sender || !host || !host->m_clientID || !(*sender == host->m_clientID->GetValues())) {
            LogDropped("field updates not sent by the session's host");
            return;
        }
    }
    // Comes after the last rejection, so an update dropped above does not leave its ids behind.
    tentative.Keep();
    // Relay updates are applied with time 0. The buffers drop only samples earlier than the newest
    // queued one, so equal times still pass.
    Apply(*msg, 0);
}

// --- voice path ---

void NetAutoObject::startUsingVoicePath() {
    NetIdentity* identity = m_parentNetIdentity.get();
    if (!identity || m_voiceRegistered) return;
    if (identity->m_owner == NetOwner::Local) {
        NetMultiTransmitter* mux = NetVoiceLinks::TransmitterIn(identity->gameObject());
        if (!mux) return;
        if (!mux->isSubscribed(m_uniqueObjID)) mux->subscribe(m_uniqueObjID, this);
        m_voiceTransmitter = mux;
    } else {
        NetMultiReceiver* demux = NetVoiceLinks::ReceiverIn(identity->gameObject());
        if (!demux) return;
        if (!demux->isSubscribed(m_uniqueObjID)) demux->subscribe(m_uniqueObjID, this);
        m_voiceReceiver = demux;
    }
    m_voiceRegistered = true;
}

void NetAutoObject::stopUsingVoicePath() {
    if (!m_voiceRegistered) return;
    m_voiceRegistered = false;
    // The multiplexer registered with, when its voice component still lives
    // (the registry finds it on inactive avatars too).
    NetIdentity* identity = m_parentNetIdentity.get();
    Engine::GameObject* root = identity ? identity->gameObject() : nullptr;
    // The stored pointer is compared with the registry's before it is dereferenced; the order of
    // these tests keeps a destroyed multiplexer from being touched.
    if (m_voiceTransmitter && root && NetVoiceLinks::TransmitterIn(root) == m_voiceTransmitter &&
        m_voiceTransmitter->isSubscribed(m_uniqueObjID))
        m_voiceTransmitter->unsubscribe(m_uniqueObjID);
    if (m_voiceReceiver && root && NetVoiceLinks::ReceiverIn(root) == m_voiceReceiver &&
        m_voiceReceiver->isSubscribed(m_uniqueObjID))
        m_voiceReceiver->unsubscribe(m_uniqueObjID);
    m_voiceTransmitter = nullptr;
    m_voiceReceiver = nullptr;
}

// Switches between the two paths, never leaving both in use. Turning voice off forgets the session
// so that CheckSessionState sees a change and subscribes or sends again; turning it on drops the
// relay subscription and stops the send loop.
void NetAutoObject::useVoicePath(bool use) {
    if (use == m_useVoicePath) return;
    m_useVoicePath = use;
    if (!use) {
        stopUsingVoicePath();
        // The relay path's set-up happens at the next check.
        m_activeSession = nullptr;
        m_activeIsHost = false;
        CheckSessionState();
        if (!m_updateLoop.IsRunning() && m_registered) StartSendLoop();
    } else {
        startUsingVoicePath();
        Unsubscribe();
        StopCoroutine(m_updateLoop);
        m_activeSession = nullptr;
        m_activeIsHost = false;
    }
}

void NetAutoObject::writeData(BinaryWriter& writer) {
    CollectValues(m_writeMsg);
    NetSerialize::Serialize(writer, m_writeMsg);
    // m_writeMsg is a member reused from chunk to chunk; emptying it here releases the values
    // instead of holding them until the next write.
    m_writeMsg.nonNullFields.clear();
    m_writeMsg.nullFields.clear();
}

void NetAutoObject::readData(BinaryReader& reader, std::uint32_t, double timestamp) {
    NetValue value;
    try {
        value = NetSerialize::Deserialize(reader);
    } catch (const std::exception& e) {
        LogDropped(std::string("a malformed chunk (") + e.what() + ")");
        return;
    }
    const auto* msg = value.As<FieldUpdates>();
    if (!msg) {
        LogDropped("a chunk that is not a field update");
        return;
    }
    // Unlike a relay update, a chunk brings its own time, which becomes the sample time in the
    // buffers.
    Apply(*msg, static_cast<float>(timestamp));
}

// --- values ---

void NetAutoObject::CollectValues(FieldUpdates& msg) const {
    msg.nonNullFields.clear();
    msg.nullFields.clear();
    msg.nonNullFields.reserve(m_allFields.size());
    for (const auto& [key, sf] : m_allFields) {
        const Engine::Component* c = sf.obj.get();
        if (!c) continue;
        NetValue v = sf.field->read(*c);
        if (v.IsNull())
            msg.nullFields.push_back(key);
        else
            msg.nonNullFields.try_emplace(key, std::move(v));
    }
}

// Returns false when the value was not taken. A buffered field accepts just a finite value of its
// buffer's type: a quaternion sent to a Vector3 buffer fails the DebufferType test, and a null
// matches neither branch.
bool NetAutoObject::ApplyValue(SyncField& sf, const NetValue& value, float timestamp) {
    Engine::Component* c = sf.obj.get();
    if (!c) return false;
    if (sf.debufferer) {
        // Checked here: the buffer would ignore another type silently.
        bool fits = false;
        if (const auto* v = value.As<Engine::Vector3>())
            fits = sf.field->attribute.DebufferType == NetSyncAttribute::Debuffer::Vector3 && NetSyncTable::Finite(*v);
        else if (const auto* r = value.As<Engine::Quaternion>())
            fits = sf.field->attribute.DebufferType == NetSyncAttribute::Debuffer::Quaternion && NetSyncTable::Finite(*r);
        if (!fits) return false;
        sf.debufferer->AddSample(timestamp, value);
        return true;
    }
    return sf.field->write(*c, value);
}

// Handles each key by itself: an unknown key or an unfitting value is skipped and the rest still
// applies. Nulls are written first and do not call OnChanged.
void NetAutoObject::Apply(const FieldUpdates& msg, float timestamp) {
    for (const std::uint32_t key : msg.nullFields) {
        const auto it = m_allFields.find(key);
        if (it == m_allFields.end()) {
            if (verbose) Engine::Debug::Log("[auto] " + m_uniqueObjID + " doesn't have key " + std::to_string(key));
            continue;
        }
        SyncField& sf = it->second;
        if (!ApplyValue(sf, NetValue(), timestamp))
            LogDropped("a null for " + std::to_string(key) + ", which cannot be null");
    }
    for (const auto& [key, value] : msg.nonNullFields) {
        const auto it = m_allFields.find(key);
        if (it == m_allFields.end()) {
            if (verbose) Engine::Debug::Log("[auto] " + m_uniqueObjID + " doesn't have key " + std::to_string(key));
            continue;
        }
        SyncField& sf = it->second;
        Engine::Component* c = sf.obj.get();
        if (!c) continue;
        // Must be compared before the value is applied, as the write would make the two equal. For
        // a buffered field the comparison is with the value last played out.
        const bool changed = sf.OnChanged && !sf.field->equals(*c, value);
        if (!ApplyValue(sf, value, timestamp)) {
            LogDropped("a " + std::string(value.TypeName()) + " for " + std::to_string(key) + ", a " +
                       sf.field->valueTypeName + " field");
            continue;
        }
        // An unbuffered field already holds the new value when the callback runs; a buffered one
        // still shows the old value, as Update writes it later.
        if (changed) (*sf.OnChanged)(*c);
    }
}

// Limits warnings to one per interval and counts the rest. If three drops follow a report within
// the interval, the next drop after it is logged with "and 3 more since the last report", and the
// count restarts.
void NetAutoObject::LogDropped(const std::string& what) {
    const double now = Engine::Time::realtimeSinceStartup();
    if (now - m_lastDropLog_s < kDropLogInterval_s) {
        ++m_droppedSinceLog;
        return;
    }
    std::string line = "NetAutoObject " + m_uniqueObjID + " dropped " + what;
    if (m_droppedSinceLog) line += " (and " + std::to_string(m_droppedSinceLog) + " more since the last report)";
    Engine::Debug::LogWarning(line);
    m_lastDropLog_s = now;
    m_droppedSinceLog = 0;
}

}  // namespace Zorvik
