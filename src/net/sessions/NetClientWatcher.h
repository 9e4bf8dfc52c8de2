#pragma once
// Follows other clients' presence records: one subscription to the presence
// stream of each watched client, the latest record of each, and one event per
// record received. A record is taken only from the client whose stream it is
// (the relay tail's sender). All state is class-wide, one per runtime. Main
// thread only.

#include <optional>
#include <unordered_map>
#include <vector>

#include "foundation/GuidData.h"
#include "foundation/Handler.h"
#include "net/sessions/NetClient.h"
#include "net/transport/MemoryStream.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NetClientWatcher {
public:
    using LiveClientUpdateV2 = NetClient::LiveClientUpdateV2;
    // The record is null when the packet could not be read.
    using ReceiveHandler = Handler<void(ClientGUID* client, const LiveClientUpdateV2* update)>;

    struct ClientInfo {
        std::optional<LiveClientUpdateV2> latestUpdate;
        double lastestUpdateTime = 0;  // unscaled time, s
    };
    struct ClientWatch {
        ClientGUID* client = nullptr;
        StreamGUID* stream = nullptr;
        ClientInfo info;
    };

    class ClassState {
    public:
        using Watches = std::unordered_map<GuidData, ClientWatch, GuidDataComparer, GuidDataComparer>;
        explicit ClassState(Engine::Runtime&) {}
        Watches s_allUpdates;
        std::vector<ReceiveHandler> OnReceiveLiveClientInfo;
        // What the next packet is read into: the record it replaces comes
        // back here, so records are read over the storage of earlier ones.
        LiveClientUpdateV2 m_incoming;
        // While listeners are shown a record (it lives in its watch), the
        // watches they remove are kept until the showing ends.
        int m_showing = 0;
        std::vector<Watches::node_type> m_removedWhileShowing;
    };

    static void WatchClient(ClientGUID* clientID);
    static void UnwatchClient(const ClientGUID* clientID);
    static void UnwatchAll();
    static bool IsWatching(const ClientGUID* clientID);
    // The latest record of a watched client, or null.
    static const LiveClientUpdateV2* GetLiveClientInfo(const ClientGUID* clientID);
    static const LiveClientUpdateV2* GetLiveClientInfo(const GuidData& client);
    static void AddOnReceiveLiveClientInfo(ReceiveHandler h) { Class().OnReceiveLiveClientInfo.push_back(std::move(h)); }
    static void RemoveOnReceiveLiveClientInfo(const ReceiveHandler& h);

    // One packet on the presence stream of client.
    static void OnReceive(const GuidData& client, MemoryStream& packet);

    static ClassState& Class();
};

}  // namespace Zorvik
