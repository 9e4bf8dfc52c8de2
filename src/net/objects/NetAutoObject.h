#pragma once
// Keeps the marked fields (NetSyncTable) of the components on its object,
// and with includeChildren of its descendants, equal on every client of the
// active session. One client sends every field's current value and the
// others apply it:
//   - under an experience (ExperienceChild): the session host, on the relay
//     stream (session id, "NetAutoObject_" + m_uniqueObjID, the session's
//     compatibility string) every updateInterval seconds of real time; a
//     receiver applies a message only when the relay names the host's
//     client id as its sender (the stream is open to every member);
//   - under a network identity (NetObject): the owner, inside every voice
//     packet, as the sub-channel m_uniqueObjID (" NetObj@" + object id) of
//     the avatar's voice transmitter; the others read it from their voice
//     receiver's demultiplexer, which bounds each reader to its chunk.
// An object under neither sends and receives nothing.
//
// Field keys: MurmurHash::hashStringRaw(path + "/" + type + "." + field),
// path being the component's object path below this object (empty on this
// object). Messages: Wire::NetAutoObject::FieldUpdates. A received value is
// taken only through the field's own type (NetSyncTable); anything else is
// dropped with a rate-limited log line and the field keeps its value.
// Buffered fields pass received values through their jitter buffer and take
// its sample every frame. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "foundation/BaseComponent.h"
#include "net/objects/INetAutoDebuffer.h"
#include "net/objects/NetSyncTable.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/INetReceiver.h"
#include "net/transport/INetTransmitter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/ObjectRecords.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class NetIdentity;
class NetSession;
class StreamGUID;

class NetAutoObject : public BaseComponent, public INetTransmitter, public INetReceiver {
public:
    using FieldUpdates = Wire::NetAutoObject::FieldUpdates;

    enum class AutoType : int { Unknown = 0, ExperienceChild = 1, NetObject = 2 };

    // One registered field.
    struct SyncField {
        Engine::Ref<Engine::Component> obj;
        const NetSyncTable::Field* field = nullptr;
        std::unique_ptr<INetAutoDebuffer> debufferer;
        const NetSyncTable::Method* OnChanged = nullptr;
    };

    static constexpr double kCheckSessionInterval_s = 0.5;
    static constexpr const char* kStreamPrefix = "NetAutoObject_";
    static constexpr const char* kNetObjectPrefix = " NetObj@";
    // Refused values and messages: at most one log line per this long per object.
    static constexpr double kDropLogInterval_s = 5.0;

    // --- scene data ---
    bool includeChildren = false;
    float updateInterval = 0.25f;
    bool verbose = false;

    // --- state ---
    AutoType m_objectType = AutoType::Unknown;
    std::string m_uniqueObjID;
    Engine::Ref<NetIdentity> m_parentNetIdentity;
    Engine::CoroutineHandle m_updateLoop;
    bool m_useVoicePath = true;
    std::map<std::uint32_t, SyncField> m_allFields;
    StreamGUID* m_streamID = nullptr;
    // The session the relay path is set up for; compared, never followed.
    NetSession* m_activeSession = nullptr;
    bool m_activeIsHost = false;

    // The key text of a field and its key.
    static std::string KeyText(const std::string& path, const std::string& typeName, const std::string& field);
    static std::uint32_t Key(const std::string& keyText);

    // --- INetReceiver / INetTransmitter (voice path) ---
    void readData(BinaryReader& reader, std::uint32_t size, double timestamp) override;
    void writeData(BinaryWriter& writer) override;
    // Relay path: one message as delivered on the object's stream.
    void OnReceive(MemoryStream& payload);

    // Switches between the voice path and the relay stream (networked objects).
    void useVoicePath(bool use);

    // Internal steps, public for the object's own timers and for inspection.
    void RegisterFields();
    void RefreshObjInfo();
    void CheckSessionState();
    void startUsingVoicePath();
    void stopUsingVoicePath();
    // This client takes the fields' values from their sender (buffered
    // fields then follow their buffers each frame).
    bool IsReceiver() const;
    // Every field's current value into msg (emptied first).
    void CollectValues(FieldUpdates& msg) const;
    // Applies a message received at timestamp (seconds; 0 on the relay path).
    void Apply(const FieldUpdates& msg, float timestamp);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Coroutine SendLoop();
    void StartSendLoop();
    RelayNode::StreamReceiverCallback Receiver();
    void Subscribe();
    void Unsubscribe();
    // Logs at most once per kDropLogInterval_s; the rest are counted.
    void LogDropped(const std::string& what);
    bool ApplyValue(SyncField& sf, const NetValue& value, float timestamp);

    bool m_registered = false;
    bool m_subscribed = false;
    bool m_voiceRegistered = false;
    bool m_voiceAsOwner = false;
    StreamGUID* m_subscribedStream = nullptr;
    // The voice-path writer's reused list and dictionary.
    FieldUpdates m_writeMsg;
    double m_lastDropLog_s = -1e300;
    std::uint64_t m_droppedSinceLog = 0;
};

}  // namespace Zorvik
