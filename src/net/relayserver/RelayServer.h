#pragma once
// The relay servers of one process: a master relay that hands out the relay
// list, relays that forward data packets by stream id to the clients listing
// the stream in their client information, or both. One event loop (thread)
// per socket; the stream table is shared, so a stream published at one relay
// of the process reaches subscribers at every relay of it.
//
// A fleet: relays of other processes heartbeat to the master (type 4), which
// lists each while its heartbeats keep coming (relayLiveness_s) and answers
// every heartbeat with the list. With heartbeatPort the master also reads
// heartbeats on a socket of their own, so that no flood of requests at the
// master port (which anyone may send) crowds them out; a relay given
// masterHeartbeat sends its heartbeats there. The master port still takes
// them, for relays configured without it. A relay trusts as relays only the endpoints
// of that list (and the configured ones). A local client subscribing a stream
// whose relay, by the list, is in another process (a spectator subscribes at
// the relay of its own client id) makes this process subscribe to it there
// with an ordinary client information; the data that relay forwards here
// goes to the local clients only, never on to another relay, and keeps its
// sender. The subscription there ends when its last local subscriber goes.
// A client whose client information names a configuration id older than the
// current list is sent the list (type 3), so it maps its streams anew.
//
// A client's subscriptions at a relay are the ones its latest client
// information listed; they expire SubscriptionExpiry_s after that packet, by
// the relay's clock (an option: tests pass their own).
//
// Senders: the client information an endpoint (address and port) sends binds
// it to the client id it lists, for the whole process, until
// SubscriptionExpiry_s after its latest one. A data packet is forwarded only
// when the sender id in its tail is the id bound to the endpoint it came
// from; others are dropped and counted (senderDropped). Another endpoint's
// client information that claims a live binding's id is refused (claimsRefused)
// until that binding expires. A relay port answers a configuration request
// only from a bound endpoint. UDP source addresses can be forged, so no
// socket sends a configuration reply or a list toward an endpoint beyond
// three times the bytes that endpoint sent it (ReplyBudget); the relay client
// pads its configuration request so that one request earns its reply.
// Forwarded data is held to the same rule: an endpoint that has not echoed
// an address token the relay sent it (AddressTokens) is sent no more than
// that, relays of other processes included; one that has is forwarded all.
// Without a shared secret the
// first endpoint to claim an id keeps it; the relay cannot tell which claim
// is true.
//
// Fault injection (tests only; off unless a test turns it on): call
// SetForwardFault({.seed = 7, .drop = 0.1, .duplicate = 0.05, .reorder = 0.1,
// .holdBack = 2}) at any time, before or after Start(). Each delivery of a data
// packet to one subscriber then draws its fate from a generator seeded per
// relay socket with `seed` (so a run with the same packet order at a relay
// gives the same fates): dropped, sent twice, or held back and sent after the
// next `holdBack` deliveries from that relay (or once the relay has had
// nothing to read for a poll interval, so a held packet is late, never lost).
// Control packets (client information, configuration) are never touched.
// SetForwardFault({}) turns it off again; GetStats() counts what it did.
// With delay_s or jitter_s each copy waits on the relay's clock (a test's
// simulated one) and goes out once that clock has passed its time; a copy
// that is due counts as work in hand (Busy), one not yet due does not.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "foundation/IdHash.h"
#include "net/relayserver/AddressTokens.h"
#include "net/relayserver/RelayFleetPackets.h"
#include "net/relayserver/ReplyBudget.h"
#include "net/transport/EndpointHash.h"
#include "net/transport/RelayPackets.h"
#include "platform/engine/RealWork.h"
#include "platform/net/UdpEndpoint.h"
#include "platform/net/UdpSocket.h"

namespace Zorvik {

struct RelayServerOptions {
    std::string bindAddress = "127.0.0.1";
    // Address put in the relay list; empty: the bind address (127.0.0.1 when
    // bound to any address).
    std::string advertiseAddress;
    // Whether this process runs the master relay.
    bool master = true;
    std::uint16_t masterPort = 0;             // 0: any free port
    // The master's heartbeat socket (0: any free port); none: heartbeats
    // come to the master port only.
    std::optional<std::uint16_t> heartbeatPort;
    std::vector<std::uint16_t> relayPorts;    // in list order; 0: any free port
    // The first configuration id; every change of the list takes the next.
    std::int32_t configId = 1;
    double subscriptionExpiry_s = 5.0;
    // Relays of other processes, in list order. The master lists each while
    // it heartbeats; every relay trusts them as relays.
    std::vector<Engine::UdpEndpoint> relays;
    // The master to heartbeat to (relays without a master of their own).
    std::optional<Engine::UdpEndpoint> masterRelay;
    // The master's heartbeat socket: heartbeats go there instead of to
    // masterRelay, and lists are taken from either.
    std::optional<Engine::UdpEndpoint> masterHeartbeat;
    // Shared by the fleet: with it the master also lists relays it was not
    // configured with whose heartbeats carry its MAC; without it only
    // configured relays are taken.
    std::string fleetKey;
    double heartbeat_s = 1.0;
    // A relay silent this long leaves the master's list.
    double relayLiveness_s = 5.0;
    // What one peer can make a relay keep.
    std::size_t maxClients = 65536;            // endpoints per relay port
    std::size_t maxRelaySubscriptions = 65536; // streams per relay peer
    std::size_t maxRelays = 255;               // relays in the master's list
    // The relay's time (subscription expiry, sweeps, the pace of drop logs);
    // empty: the steady clock. Tests pass a clock they advance.
    std::function<std::chrono::steady_clock::time_point()> clock;
};

// Probabilities per delivery of a data packet; all zero: no faults.
struct RelayForwardFault {
    std::uint64_t seed = 1;
    double drop = 0.0;
    double duplicate = 0.0;
    double reorder = 0.0;
    std::uint32_t holdBack = 1;  // later deliveries a reordered packet waits for
    // Every copy that goes out waits delay_s plus a uniform 0..jitter_s
    // (drawn per copy) on the relay's clock, so jitter also reorders.
    double delay_s = 0.0;
    double jitter_s = 0.0;
};

class RelayServer {
public:
    using Clock = std::chrono::steady_clock;

    struct Stats {
        std::atomic<std::uint64_t> forwarded{0};
        std::atomic<std::uint64_t> dropped{0};
        std::atomic<std::uint64_t> configReplies{0};
        // Data whose tail names a sender other than its endpoint's client,
        // or from an endpoint bound to none.
        std::atomic<std::uint64_t> senderDropped{0};
        // Client information claiming an id bound to another live endpoint.
        std::atomic<std::uint64_t> claimsRefused{0};
        // Configuration requests at a relay port from an unbound endpoint.
        std::atomic<std::uint64_t> configRefused{0};
        // Replies (configuration, lists) not sent: more than three times
        // what their address has sent to that socket (ReplyBudget).
        std::atomic<std::uint64_t> repliesWithheld{0};
        // Address tokens sent, endpoints that echoed one, and data packets
        // not forwarded to an endpoint that had not (beyond its budget).
        std::atomic<std::uint64_t> tokensSent{0};
        std::atomic<std::uint64_t> addressesValidated{0};
        std::atomic<std::uint64_t> forwardWithheld{0};
        // Datagrams received at the relay ports.
        std::atomic<std::uint64_t> received{0};
        // Deliveries to relays of other processes, and data from them.
        std::atomic<std::uint64_t> crossForwarded{0};
        std::atomic<std::uint64_t> fromRelays{0};
        // Heartbeats from an endpoint neither configured nor proving the key.
        std::atomic<std::uint64_t> heartbeatsRefused{0};
        // Heartbeats the master took.
        std::atomic<std::uint64_t> heartbeatsTaken{0};
        // Heartbeats this process's relays sent to their master.
        std::atomic<std::uint64_t> heartbeatsSent{0};
        // Relays the master dropped from its list for want of a heartbeat.
        std::atomic<std::uint64_t> relaysLeft{0};
        // Client information refused because a cap was reached.
        std::atomic<std::uint64_t> capRefused{0};
        // Lists sent to clients holding an older one.
        std::atomic<std::uint64_t> listsPushed{0};
        // Injected by SetForwardFault.
        std::atomic<std::uint64_t> faultDropped{0};
        std::atomic<std::uint64_t> faultDuplicated{0};
        std::atomic<std::uint64_t> faultReordered{0};
    };

    explicit RelayServer(RelayServerOptions options);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds every socket (throws Engine::UdpSocketException on failure) and
    // starts the loops.
    void Start();
    void Stop();
    bool Running() const noexcept { return m_running.load(); }

    std::uint16_t MasterPort() const;
    // The heartbeat socket's port; 0 when the master has none.
    std::uint16_t HeartbeatPort() const;
    std::uint16_t RelayPort(std::size_t index) const;
    std::size_t RelayCount() const noexcept { return m_relays.size(); }
    Engine::UdpEndpoint MasterEndpoint() const;
    // The endpoint of a relay port as the list names it (advertised address).
    Engine::UdpEndpoint RelayEndpoint(std::size_t index) const;
    // The list this process hands out or holds, and its configuration id.
    std::vector<Engine::UdpEndpoint> RelayList() const;
    std::int32_t ConfigId() const;
    // Streams this process subscribes at relays of other processes.
    std::size_t UpstreamCount() const;
    RelayFleetPackets::Metrics Metrics() const;
    Stats& GetStats() noexcept { return m_stats; }
    // Subscribers of a stream across all relays (for tests and tools).
    std::size_t SubscriberCount(const RelayPackets::Id& stream) const;
    // The client id an endpoint is bound to, if any (for tests and tools).
    std::optional<RelayPackets::Id> BoundClient(const Engine::UdpEndpoint& endpoint) const;
    // Asks every client that lists `stream` as published at a relay to move
    // its session (an offload request); sent by the relays' loops within a
    // poll interval. Nothing else makes the relays ask.
    void RequestOffload(const RelayPackets::Id& stream);
    // Test hook: seeded drop/duplicate/reorder of forwarded data (see above).
    void SetForwardFault(const RelayForwardFault& fault);

    // Whether a datagram waits at a socket or is being handled, a held-back
    // packet or an offload request waits to go out, or a sweep is due. While
    // it runs the server is a source of RealWork::Process(), so a harness on
    // a simulated clock steps no frame while the relay has work in hand.
    bool Busy() const;
    // Blocks until not Busy(); false if still busy at the deadline.
    bool WaitIdle(Clock::time_point deadline) const;

private:
    // Clients choose stream and client ids: keyed per process.
    struct IdHash {
        std::size_t operator()(const RelayPackets::Id& id) const noexcept { return Zorvik::IdHash::Of(id); }
    };
    struct Subscriber {
        std::size_t relay;
        Engine::UdpEndpoint endpoint;
        bool relayPeer = false;  // a relay of another process
        // It echoed an address token: forwarded without a budget.
        bool validated = false;
    };
    struct ClientState {
        std::vector<RelayPackets::Id> subscriptions;
        std::vector<RelayPackets::Id> published;
        Clock::time_point lastInfo;
        Clock::time_point lastListPush;
        // A relay peer's subscriptions come in pages; this one is being filled.
        std::vector<RelayPackets::Id> pending;
        bool relayPeer = false;
        // Echoed a token issued to it under this client id.
        bool validated = false;
        RelayPackets::Id validatedAs{};
    };
    // A relay of another process the master heard from.
    struct RemoteRelay {
        std::vector<Engine::UdpEndpoint> endpoints;
        Clock::time_point lastHeartbeat;
        std::uint64_t sequence = 0;
        bool configured = false;
        std::size_t order = 0;  // configured position
        RelayFleetPackets::Heartbeat load;
        // Its heartbeats come to the heartbeat socket: lists go from there.
        bool viaHeartbeatSocket = false;
    };
    // The client id an endpoint named in its latest client information.
    struct Binding {
        RelayPackets::Id client{};
        Clock::time_point lastInfo;
    };
    // Rate-limited log lines of one kind of drop.
    struct DropLog {
        Clock::time_point last;
        std::uint64_t since = 0;
    };
    struct Relay {
        Engine::UdpSocket socket;
        std::thread thread;
        // Only this relay's loop touches its clients; the shared stream table
        // is under m_streamsMutex.
        std::unordered_map<Engine::UdpEndpoint, ClientState, Zorvik::EndpointHash> clients;
        // No subscription can expire before then (a refresh makes it later).
        std::atomic<Clock::time_point> nextSweep{};
        DropLog malformed;
        DropLog forged;
        DropLog refused;
        std::mutex offloadLock;
        std::vector<RelayPackets::Id> offloads;  // asked for, not yet sent
        std::atomic<std::size_t> clientCount{0};  // clients.size(), for other threads
        std::vector<std::pair<Engine::UdpEndpoint, std::uint32_t>> metricsAsked;  // answered after the batch
        ReplyBudget budget;  // this loop's only
    };
    struct HeldPacket {
        std::vector<std::uint8_t> bytes;
        std::size_t relay;
        Engine::UdpEndpoint endpoint;
        std::uint32_t remaining;
    };
    // Fault state of one relay socket's deliveries, under m_faultMutex.
    struct DelayedPacket {
        std::vector<std::uint8_t> bytes;
        std::size_t relay;
        Engine::UdpEndpoint endpoint;
        Clock::time_point due;
    };
    struct FaultLane {
        std::mt19937_64 rng;
        std::vector<HeldPacket> held;
        std::vector<DelayedPacket> delayed;
    };

    void MasterLoop();
    // Heartbeats and metrics requests at the heartbeat socket, nothing else.
    void HeartbeatLoop();
    void HandleMasterDatagram(std::span<const std::uint8_t> datagram, const Engine::UdpEndpoint& from);
    // `log` is the calling loop's own; `socket` the one it came to and the
    // answer goes from.
    void HandleHeartbeat(std::span<const std::uint8_t> datagram, const Engine::UdpEndpoint& from,
                         Engine::UdpSocket& socket, Relay& log);
    // Drops silent relays and takes a new configuration id when the list changed.
    void UpdateMasterList(Clock::time_point now);
    // The relay list changed (from the master or this process's master).
    void SetList(std::vector<Engine::UdpEndpoint> list, std::int32_t configId);
    void TakeMasterReply(std::span<const std::uint8_t> datagram, const Engine::UdpEndpoint& from);
    bool IsRelayPeer(const Engine::UdpEndpoint& from) const;
    bool IsOwnRelay(const Engine::UdpEndpoint& e) const;
    // The client's configuration id byte names a list older than ours.
    bool HoldsOlderList(std::uint8_t configIdLow) const;
    void ApplyPeerInfo(std::size_t index, const Engine::UdpEndpoint& from, const RelayPackets::ClientInfo& info);
    // Takes the token an information echoes, or sends the endpoint one;
    // marks its subscriptions when it has just shown its address.
    void ValidateAddress(std::size_t index, const Engine::UdpEndpoint& from, const RelayPackets::ClientInfo& info,
                         ClientState& client, Clock::time_point now);
    // Whether a copy of bytes may go to s: validated, or within its budget.
    bool MaySend(const Subscriber& s, std::size_t bytes);
    // Heartbeat to the master and subscriptions at other relays (loop 0).
    void FleetTick(Clock::time_point now);
    void SendUpstream();
    void AnswerMetrics(Engine::UdpSocket& socket, const Engine::UdpEndpoint& to, std::uint32_t token);
    std::string AdvertisedAddress() const;
    void RelayLoop(std::size_t index);
    void HandleRelayDatagram(std::size_t index, std::span<std::uint8_t> datagram, const Engine::UdpEndpoint& from,
                             std::vector<Engine::UdpSocket::Datagram>& out);
    void ApplyClientInfo(std::size_t index, const Engine::UdpEndpoint& from, const RelayPackets::ClientInfo& info);
    void RemoveSubscriptions(std::size_t index, const Engine::UdpEndpoint& from,
                             const std::vector<RelayPackets::Id>& streams);
    void SweepExpired(std::size_t index, Clock::time_point now);
    void Drop(Relay& relay, const char* what, const Engine::UdpEndpoint& from);
    // One line a second at most per kind, so a flood cannot flood the log.
    static bool LogDue(DropLog& log);
    // Binds from to client unless another live endpoint holds that id.
    bool Bind(const Engine::UdpEndpoint& from, const RelayPackets::Id& client, Clock::time_point now);
    bool SenderIsBound(const Engine::UdpEndpoint& from, const RelayPackets::Id& sender) const;
    bool IsBound(const Engine::UdpEndpoint& from) const;
    void SweepBindings(Clock::time_point now);
    Clock::duration Expiry() const;
    std::vector<std::uint8_t> ConfigReply(RelayPacketType type) const;
    void SendOne(std::size_t relay, std::span<const std::uint8_t> bytes, const Engine::UdpEndpoint& to);
    void DeliverWithFault(std::size_t index, std::span<const std::uint8_t> datagram, const Subscriber& to);
    void ReleaseHeld(std::size_t index);
    // A copy out through the fault's delay (under m_faultMutex).
    void SendFaulted(FaultLane& lane, std::size_t relay, std::span<const std::uint8_t> bytes,
                     const Engine::UdpEndpoint& to);
    // Sends the lane's delayed copies whose time has come.
    void ReleaseDue(std::size_t index);
    bool AnyDelayedDue() const;
    void SendOffloads(std::size_t index);

    RelayServerOptions m_options;
    std::unique_ptr<Engine::UdpSocket> m_master;
    std::thread m_masterThread;
    Relay m_masterLog;  // drop counters and reply budget of the master loop
    std::unique_ptr<Engine::UdpSocket> m_heartbeat;
    std::thread m_heartbeatThread;
    Relay m_heartbeatLog;  // drop counters of the heartbeat loop
    // The master and heartbeat loops both update the list: one at a time.
    std::mutex m_masterListUpdate;
    std::vector<std::unique_ptr<Relay>> m_relays;
    std::atomic<bool> m_running{false};
    mutable std::shared_mutex m_streamsMutex;
    std::unordered_map<RelayPackets::Id, std::vector<Subscriber>, IdHash> m_streams;
    // Endpoint -> client and back, for every relay of the process.
    mutable std::shared_mutex m_bindingsMutex;
    std::unordered_map<Engine::UdpEndpoint, Binding, Zorvik::EndpointHash> m_bindings;
    std::unordered_map<RelayPackets::Id, Engine::UdpEndpoint, IdHash> m_boundEndpoints;
    // The fleet's list: what the master hands out, or what it handed us.
    mutable std::shared_mutex m_listMutex;
    std::vector<Engine::UdpEndpoint> m_list;
    std::int32_t m_listConfigId = 0;
    bool m_haveList = false;
    std::vector<std::uint8_t> m_listReply;       // the list as a type 3 reply
    std::vector<std::uint8_t> m_olderConfigLows;  // low bytes of ids before it, newest last
    Clock::time_point m_listHeard;                // the master's latest answer
    std::vector<Engine::UdpEndpoint> m_ownRelays;
    // The master's view of the fleet (master loop only, but read by Metrics).
    mutable std::mutex m_fleetMutex;
    std::unordered_map<Engine::UdpEndpoint, RemoteRelay, Zorvik::EndpointHash> m_remote;
    std::int32_t m_nextConfigId = 0;
    std::vector<std::uint8_t> m_masterReply;
    // Streams subscribed at other relays, by relay (loop 0 only, size read by tools).
    std::unordered_map<Engine::UdpEndpoint, std::vector<RelayPackets::Id>, Zorvik::EndpointHash> m_upstream;
    std::atomic<std::size_t> m_upstreamCount{0};
    // The address tokens relays of other processes sent this one (loop 0 only).
    std::unordered_map<Engine::UdpEndpoint, RelayPackets::Id, Zorvik::EndpointHash> m_upstreamTokens;
    const AddressTokens m_tokens;
    std::atomic<bool> m_upstreamDirty{false};
    std::atomic<Clock::time_point> m_nextFleetTick{};
    std::atomic<Clock::time_point> m_nextListCheck{Clock::time_point::max()};
    // The list names relays of other processes (upstream work is possible).
    std::atomic<bool> m_fleetHasOthers{false};
    std::atomic<std::uint64_t> m_receivedAtBeat{0};
    Clock::time_point m_lastBeat{};
    std::uint64_t m_lastSequence = 0;
    Stats m_stats;
    std::atomic<bool> m_faultOn{false};
    std::atomic<std::size_t> m_heldCount{0};
    std::atomic<std::size_t> m_delayedCount{0};
    mutable std::mutex m_faultMutex;
    RelayForwardFault m_fault;
    std::vector<FaultLane> m_faultLanes;  // one per relay, made on SetForwardFault
    // A loop handling what it received, from before its first read to after
    // its last send (see Busy).
    struct Handling {
        explicit Handling(const RelayServer& s);
        ~Handling();
        const RelayServer& server;
    };
    mutable std::atomic<int> m_handling{0};
    mutable std::mutex m_idleLock;
    mutable std::condition_variable m_idleChanged;
    Engine::RealWork::Registration m_realWork;
    Clock::time_point Now() const { return m_options.clock ? m_options.clock() : Clock::now(); }
    void NotifyIdleWaiters() const;
};

}  // namespace Zorvik
