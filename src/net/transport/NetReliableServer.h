#pragma once
// The listening end of a reliable channel family named by a prefix id and a
// stream name: it listens on the family's handshake stream, opens one
// server-end NetReliable for every client end that announces itself, passes
// on everything they deliver with the sender's remote id, and sends to one
// remote or to all. Main thread only.
//
// Handshakes are free to send, so what they can make a server hold is
// bounded: at most kMaxConnections channels, and kMaxConnectionsPerSender
// from any one relay sender other than this client itself (eight senders
// hold at most half). kNewcomerShare of the channels are kept for senders
// holding none: a sender that holds one already gets another only while
// more than that share is free. A newcomer that finds every channel taken
// makes room by closing the oldest channel of the sender holding the most,
// when that sender (never this client itself) holds more than one: made-up
// ids cost their maker, never a peer with its one channel.
//
// A channel whose client end has not connected within kConnectTimeout_s, or
// from which nothing has been heard for kIdleTimeout_s, is given up;
// finished channels make room for new ones. When all are taken (or the
// sender's own share is) and nothing else makes room, a handshake makes the
// server probe the channel silent longest among those silent kEvictSilent_s;
// only a channel whose peer has left a probe unanswered for kEvictProbe_s is
// dropped to make room, and the newcomer, which handshakes again, gets it
// then. A crashed peer never locks newcomers out, and a burst of handshakes
// never pushes out a live one. No id from a handshake is interned unless it
// opens a channel.
//
// A channel is named by the client end's channel id, not by its client id:
// the server notes the relay sender of the handshake that opened each channel
// (SenderOf), so that what arrives on it can be checked against the client it
// claims to come from. The channel itself takes nothing (handshake, data,
// ack) from any other sender.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/GUIDComparer.h"
#include "foundation/GuidData.h"
#include "foundation/Handler.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NetReliableServer {
public:
    using ReceiveFunc = Handler<void(const NetValue&, GUID* remote)>;
    using Connections =
        std::unordered_map<GUID*, std::shared_ptr<NetReliable>, GUIDComparer<GUID>, GUIDComparer<GUID>>;

    static constexpr std::size_t kMaxConnections = 64;
    static constexpr double kConnectTimeout_s = 30.0;
    static constexpr double kIdleTimeout_s = NetReliable::kIdleGiveUp_s;
    // Caps what one sender's made-up channel ids can take of the server.
    static constexpr std::size_t kMaxConnectionsPerSender = 4;
    // Kept for senders that hold no channel, so that those holding some
    // never lock a newcomer out.
    static constexpr std::size_t kNewcomerShare = kMaxConnections / 4;
    static_assert(8 * kMaxConnectionsPerSender <= kMaxConnections - kNewcomerShare);
    // Below this silence a channel is not even probed for a newcomer.
    static constexpr double kEvictSilent_s = 10.0;
    // A probe unanswered this long (five resends) shows the peer gone.
    static constexpr double kEvictProbe_s = 3.0;

    NetReliableServer(GUID* prefix, std::string_view streamName);
    ~NetReliableServer();
    NetReliableServer(const NetReliableServer&) = delete;
    NetReliableServer& operator=(const NetReliableServer&) = delete;

    void AddOnReceive(ReceiveFunc handler);
    void RemoveOnReceive(const ReceiveFunc& handler);

    // False when no connection with that remote id exists; true otherwise
    // (also when that connection has finished and nothing is sent).
    bool Send(GUID* remote, const NetValue& value);
    void SendAll(const NetValue& value);
    // Stops listening and closes every connection with a 2 s final delivery.
    void Close();

    StreamGUID* HandshakeStream() const noexcept { return m_handshakeStream; }
    const Connections& connections() const noexcept { return m_connections; }
    // The server end for this remote id, or null.
    NetReliable* Connection(GUID* remote) const;
    // The client id of the relay sender whose handshake opened the channel
    // with this remote id; none when unknown or no such channel is held.
    std::optional<GuidData> SenderOf(const GUID* remote) const;
    // Handshakes dropped because another client had opened that channel.
    std::uint64_t ForeignHandshakes() const noexcept { return m_foreignHandshakes; }

private:
    void OnHandshake(MemoryStream& packet);
    void OnGuidChanged();
    void Unsubscribe();
    void DropGivenUp();
    // Whether a newcomer from sender may open a channel now, after dropping
    // a channel whose peer failed a probe if one is needed.
    bool MakeRoom(const GuidData& sender);
    // Drops a channel (of that sender only, if given) whose peer failed a
    // probe; otherwise probes the one silent longest. True when one went.
    bool EvictUnanswering(const std::optional<GuidData>& of);
    // Closes the oldest channel of the sender (not this client) holding the
    // most, when it holds more than one. True when one went.
    bool EvictCrowded();
    void Forget(const GUID* remote);
    // The channel with this remote id's value, without interning it.
    Connections::const_iterator FindConnection(const GuidData& remote) const;
    void LogForeignHandshake();

    Engine::Runtime* m_runtime = nullptr;
    GUID* m_prefixID = nullptr;
    std::string m_streamName;
    StreamGUID* m_handshakeStream = nullptr;
    RelayNode::StreamReceiverCallback m_handshakeHandler;
    GUID::OnGuidChangedFunc m_guidChangedHandler;
    bool m_listening = false;
    bool m_loggedFull = false;
    Connections m_connections;
    // Channel (its registered id object) -> client id of the handshake's sender.
    std::unordered_map<const GUID*, GuidData> m_senders;
    // Channel -> when it opened, as a count of the channels opened before.
    std::unordered_map<const GUID*, std::uint64_t> m_opened;
    std::uint64_t m_openedCount = 0;
    std::vector<ReceiveFunc> m_onReceive;
    std::uint64_t m_foreignHandshakes = 0;
    std::uint64_t m_foreignSinceLog = 0;
    double m_lastForeignLog_s = 0;
    bool m_loggedForeign = false;
    // Outlives this server in the handlers it gives its channels.
    std::shared_ptr<NetReliableServer*> m_self;
};

}  // namespace Zorvik
