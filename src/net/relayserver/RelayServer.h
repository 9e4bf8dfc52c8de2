#pragma once
// The relay servers in one process: a master relay that hands out the relay
// list, and relays that forward data packets by stream id to the clients
// listing the stream in their client information. One event loop (thread)
// per socket; the stream table is shared, so a stream published at one relay
// reaches subscribers at every relay (spectators subscribe at the relay of
// their own client id).
//
// A client's subscriptions at a relay are the ones its latest client
// information listed; they expire SubscriptionExpiry_s after that packet.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "net/transport/RelayPackets.h"
#include "platform/net/UdpEndpoint.h"
#include "platform/net/UdpSocket.h"

namespace Zorvik {

struct RelayServerOptions {
    std::string bindAddress = "127.0.0.1";
    // Address put in the relay list; empty: the bind address (127.0.0.1 when
    // bound to any address).
    std::string advertiseAddress;
    std::uint16_t masterPort = 0;             // 0: any free port
    std::vector<std::uint16_t> relayPorts;    // in list order; 0: any free port
    std::int32_t configId = 1;
    double subscriptionExpiry_s = 5.0;
};

class RelayServer {
public:
    using Clock = std::chrono::steady_clock;

    struct Stats {
        std::atomic<std::uint64_t> forwarded{0};
        std::atomic<std::uint64_t> dropped{0};
        std::atomic<std::uint64_t> configReplies{0};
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
    std::uint16_t RelayPort(std::size_t index) const;
    std::size_t RelayCount() const noexcept { return m_relays.size(); }
    Engine::UdpEndpoint MasterEndpoint() const;
    Stats& GetStats() noexcept { return m_stats; }
    // Subscribers of a stream across all relays (for tests and tools).
    std::size_t SubscriberCount(const RelayPackets::Id& stream) const;

private:
    struct IdHash {
        std::size_t operator()(const RelayPackets::Id& id) const noexcept {
            std::size_t h = 1469598103934665603ull;
            for (auto b : id) h = (h ^ b) * 1099511628211ull;
            return h;
        }
    };
    struct Subscriber {
        std::size_t relay;
        Engine::UdpEndpoint endpoint;
    };
    struct ClientState {
        std::vector<RelayPackets::Id> subscriptions;
        Clock::time_point lastInfo;
    };
    struct Relay {
        Engine::UdpSocket socket;
        std::thread thread;
        // Only this relay's loop touches its clients; the shared stream table
        // is under m_streamsMutex.
        std::unordered_map<Engine::UdpEndpoint, ClientState, Engine::UdpEndpointHash> clients;
        Clock::time_point lastSweep;
        Clock::time_point lastDropLog;
        std::uint64_t droppedSinceLog = 0;
    };

    void MasterLoop();
    void RelayLoop(std::size_t index);
    void HandleRelayDatagram(std::size_t index, std::span<std::uint8_t> datagram, const Engine::UdpEndpoint& from,
                             std::vector<Engine::UdpSocket::Datagram>& out);
    void ApplyClientInfo(std::size_t index, const Engine::UdpEndpoint& from, const RelayPackets::ClientInfo& info);
    void RemoveSubscriptions(std::size_t index, const Engine::UdpEndpoint& from,
                             const std::vector<RelayPackets::Id>& streams);
    void SweepExpired(std::size_t index, Clock::time_point now);
    void Drop(Relay& relay, const char* what, const Engine::UdpEndpoint& from);
    std::vector<std::uint8_t> ConfigReply(RelayPacketType type) const;

    RelayServerOptions m_options;
    std::unique_ptr<Engine::UdpSocket> m_master;
    std::thread m_masterThread;
    Relay m_masterLog;  // drop counters of the master loop
    std::vector<std::unique_ptr<Relay>> m_relays;
    std::atomic<bool> m_running{false};
    mutable std::shared_mutex m_streamsMutex;
    std::unordered_map<RelayPackets::Id, std::vector<Subscriber>, IdHash> m_streams;
    Stats m_stats;
};

}  // namespace Zorvik
