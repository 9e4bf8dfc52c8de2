#pragma once
// The object layer's remote calls, one table of six handlers. Each reads its
// arguments as exactly the expected types, then checks the sender's authority
// (the object's owner or the host), then acts on the layer; anything else is
// dropped with one log line.

#include <cstdint>
#include <vector>

#include "net/objects/NetObjects.h"
#include "net/transport/NetValue.h"

namespace Zorvik {

class ClientGUID;

class NetObjectsRemoteCalls {
public:
    explicit NetObjectsRemoteCalls(NetObjects& objects) : m_objects(objects) {}

    // A call that arrived on the member group stream from `from`.
    void Handle(const NetObjects::RPCInfo& message, ClientGUID* from);

private:
    struct Sender {
        std::int32_t index = -1;  // member index in the session, -1 when none
        bool isHost = false;
    };
    using Handler = void (NetObjectsRemoteCalls::*)(const std::vector<NetValue>& args, const Sender& sender);
    struct Entry {
        const char* name;
        Handler handler;
    };
    static const Entry kTable[];

    void NetworkSpawnRPC(const std::vector<NetValue>& args, const Sender& sender);
    void NetworkDestroyRPC(const std::vector<NetValue>& args, const Sender& sender);
    void NetworkMoveSeatRPC(const std::vector<NetValue>& args, const Sender& sender);
    void NetworkMoveRPC(const std::vector<NetValue>& args, const Sender& sender);
    void NetworkMoveSpawnRPC(const std::vector<NetValue>& args, const Sender& sender);
    void NetworkClientLagRPC(const std::vector<NetValue>& args, const Sender& sender);
    // The owner of the object or the host; else logged, false.
    bool MayActOn(const char* method, std::int32_t id, const Sender& sender);

    NetObjects& m_objects;
};

}  // namespace Zorvik
