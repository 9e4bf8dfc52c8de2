#pragma once
// Brings an avatar's definition string from its owner to every other client
// and into session recordings. Live, the owner serves it on the reliable
// channel "CustomAvatar" + the avatar's object id and every other member asks
// once with "AvatarDataPlease"; the asking end takes answers from the owner's
// client only. Spectators (and playback without embedded avatars) read it
// from the owner's cached profile document instead. While a session is
// recorded every definition is also published on the session's
// "RecordedAvatar" stream, and in playback each avatar takes the first record
// that names its owner's client index.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Handler.h"
#include "net/objects/NetBehaviour.h"
#include "net/transport/AvatarRecords.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class GUID;
class MemoryStream;
class NetReliable;
class NetReliableServer;
class NetValue;
class StreamGUID;

class NetBehaviourAvatarCustomisation : public NetBehaviour {
public:
    using RecordedAvatar = Wire::NetBehaviourAvatarCustomisation::RecordedAvatar;

    static constexpr const char* kChannelName = "CustomAvatar";
    static constexpr const char* kRequestText = "AvatarDataPlease";
    static constexpr const char* kRecordedAvatarName = "RecordedAvatar";
    // Frames between a definition being queued and its recording record.
    static constexpr int kRecordDelay_frames = 5;
    static constexpr double kClientCloseTimeout_s = 2.0;

    NetBehaviourAvatarCustomisation();
    ~NetBehaviourAvatarCustomisation() override;

    std::unique_ptr<NetReliableServer> m_commsServer;
    std::shared_ptr<NetReliable> m_commsClient;
    bool m_hasReceivedAvatar = false;
    StreamGUID* m_avatarRecordingStream = nullptr;
    bool ignoreChange = false;

    // False without an identity; else the avatar holds a valid customisation
    // or a definition was received.
    bool HasValidAvatarData() const;
    // The pool puts the avatar back: nothing valid any more.
    void resetAvatarValidState();
    // The "RecordedAvatar" stream of the current session, or null.
    StreamGUID* RecordedAvatarStreamID() const;

    Engine::Coroutine SyncProfile();
    void WriteAvatarDataToRecording(std::int32_t ownerClientIndex, const std::string& definition);
    Engine::Coroutine WriteAvatarDataToRecording_Task(std::int32_t ownerClientIndex, std::string definition);
    void RelayRecord_OnRecordingStarted();
    void OnReceiveRecordedAvatar(MemoryStream& payload);
    void OnServerReceive(const NetValue& value, GUID* remote);
    void OnClientReceive(const NetValue& value);
    // Pushes the own definition to every connected client.
    void OnDataChanged();

    void OnDestroy() override;

protected:
    void OnNetworkInit(NetIdentity* identity) override;
    void OnNetworkShutdown(NetIdentity* identity) override;

private:
    Engine::GameObject* AvatarRoot() const;
    std::int32_t OwnerIndex() const;
    void Teardown();

    RelayNode::StreamReceiverCallback m_recordedReceiver;
    Engine::CoroutineHandle m_syncProfile;
    bool m_listeningForRecording = false;
    // Outlives this behaviour in the handlers it gives the channels.
    std::shared_ptr<NetBehaviourAvatarCustomisation*> m_self;
};

}  // namespace Zorvik
