#pragma once
// The relay list and the choice of relay per stream: entry (bytes 12-15 of
// the stream id, big-endian) modulo the list length. The master relay's
// address text comes from the backend; the status pass resolves it and asks
// the master for the list whenever the relays have been silent for 5 s.
// One per runtime (a service). Main thread only.

#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/transport/RelayPackets.h"
#include "platform/engine/RealWork.h"
#include "platform/net/UdpEndpoint.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class StreamGUID;

class RelayConfig {
public:
    static constexpr std::int32_t NullConfigID = 0;
    // Relays silent this long: ask the master again (once per status pass).
    static constexpr double kRelaySilence_s = 5.0;
    static constexpr double kStatusInterval_s = 1.0;
    static constexpr double kUnresolvedInterval_s = 0.1;

    struct EndPointPair {
        Engine::UdpEndpoint IPv4EndPoint;
        std::optional<Engine::UdpEndpoint> IPv6EndPoint;
        std::string ToString() const;
    };
    struct RelayListConfig {
        double m_lastActivityTime = -86400.0;  // a day before the start
        std::vector<EndPointPair> m_relayServerList;
        std::int32_t m_currentConfigID = NullConfigID;
    };

    explicit RelayConfig(Engine::Runtime& runtime);

    static RelayConfig& instance();

    // Endpoint for the stream on the route (RelayNode::Route as int: 0 receive,
    // 1 direct); NoRelay() when the list is empty or the entry lacks the family.
    Engine::UdpEndpoint GetRelayNodeFromStreamGUID(StreamGUID* stream, int route);
    Engine::UdpEndpoint GetRelayNodeFromStreamGUIDPrefix(std::uint32_t prefix);
    static Engine::UdpEndpoint NoRelay() { return Engine::UdpEndpoint::IPv4(0xFFFFFFFFu, 0); }
    static bool IsNoRelay(const Engine::UdpEndpoint& e) { return e == NoRelay() || !e.IsValid(); }
    bool StreamIsForSpectateSession(StreamGUID* stream) const;

    // A configuration reply from `from`. Accepted from the resolved master, and
    // as a general reply (3) with another configuration id from a relay of the
    // current list; a malformed reply leaves the list as it was. True when the
    // list was replaced.
    bool ReceiveRelayConfig(std::span<const std::uint8_t> datagram, const Engine::UdpEndpoint& from);
    // The same for a datagram whose trailer the relay client has read.
    bool ReceiveRelayConfig(const RelayPackets::Datagram& datagram, const Engine::UdpEndpoint& from);
    void SetMasterConfigURL(const std::string& address, bool allowIPv6);
    void SignalActivity();
    // Whether `from` is one of the relays of the current list.
    bool IsKnownRelay(const Engine::UdpEndpoint& from);

    // One pass of the status task; returns the seconds until the next pass.
    double UpdateRelayStatusPass(double now_s);
    // Sends a configuration request to the master now (when resolved).
    void RequestNewConfig();

    const std::string& CurrentConfigServerURL() const noexcept { return m_relayConfigServerURL; }
    bool AllowIPv6() const noexcept { return m_allowIPv6; }
    const std::optional<Engine::UdpEndpoint>& ConfigAddress() const noexcept { return configAddress; }
    std::int32_t CurrentConfigID() const noexcept { return m_config.m_currentConfigID; }
    std::vector<EndPointPair> RelayList();
    bool IsOnline() const noexcept { return m_isOnline; }

    static void Destroy();

private:
    RelayListConfig m_config;
    std::recursive_mutex m_listLock;
    std::optional<Engine::UdpEndpoint> configAddress;
    std::string m_relayConfigServerURL;
    bool m_allowIPv6 = false;
    bool activeSinceLastUpdate = false;
    bool m_isOnline = false;
    bool m_badIPv6Logged = false;
    std::optional<std::future<Engine::UdpEndpoint>> m_lookup;
    Engine::RealWork::Registration m_realWork;  // the look-up; last: goes first
};

}  // namespace Zorvik
