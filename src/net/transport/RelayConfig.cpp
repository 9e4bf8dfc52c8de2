/*
 * Keeps the list of relay servers and picks one for each stream. UpdateRelayStatusPass resolves
 * the master's address in the background, then asks it for a new list when traffic has gone quiet;
 * ReceiveRelayConfig checks a reply and swaps the list in. The pickers read that list under
 * m_listLock. SetMasterConfigURL has to come first, since without a resolved address no request is
 * sent.
 */
#include "net/transport/RelayConfig.h"

#include "foundation/GUID.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace Debug = Engine::Debug;
using Engine::UdpEndpoint;

RelayConfig::RelayConfig(Engine::Runtime& runtime) {
    // The first function tells whether a look-up is still running, the second waits for it up to a
    // deadline and tells whether it is done. Both capture this, so the object must stay at its
    // address while they are registered.
    m_realWork = runtime.Service<Engine::RealWork>().Add(
        "relay address look-up",
        {[this] { return m_lookup && m_lookup->wait_for(std::chrono::seconds(0)) != std::future_status::ready; },
         [this](Engine::RealWork::Clock::time_point deadline) {
             return !m_lookup || m_lookup->wait_until(deadline) == std::future_status::ready;
         }});
}

RelayConfig& RelayConfig::instance() { return Engine::Runtime::Get().Service<RelayConfig>(); }

void RelayConfig::Destroy() {
    RelayConfig& c = instance();
    std::lock_guard lock(c.m_listLock);
    c.m_config = RelayListConfig{};
    c.configAddress.reset();
    c.m_relayConfigServerURL.clear();
    c.m_allowIPv6 = false;
    c.activeSinceLastUpdate = false;
    c.m_lookup.reset();
}

std::string RelayConfig::EndPointPair::ToString() const {
    return "( " + IPv4EndPoint.ToString() + " & " + (IPv6EndPoint ? IPv6EndPoint->ToString() : std::string()) + " )";
}

bool RelayConfig::StreamIsForSpectateSession(StreamGUID* stream) const {
    GUID* spectating = RelayNode::SpectatingSessionID();
    if (!stream || !spectating || !stream->m_sessionPrefixGuid) return false;
    // Compares the GUIDs' contents, since two objects may hold the same identifier.
    return stream->m_sessionPrefixGuid->GetValues() == spectating->GetValues();
}

UdpEndpoint RelayConfig::GetRelayNodeFromStreamGUID(StreamGUID* stream, int route) {
    if (!stream) return NoRelay();
    std::uint32_t prefix = stream->GetPrefix();
    // A spectator receives through the relay its own client prefix selects, not the one the
    // watched session's prefix would give.
    if (route == static_cast<int>(RelayNode::Route::Receive) && StreamIsForSpectateSession(stream))
        prefix = MyClientID()->GetPrefix();
    return GetRelayNodeFromStreamGUIDPrefix(prefix);
}

UdpEndpoint RelayConfig::GetRelayNodeFromStreamGUIDPrefix(std::uint32_t prefix) {
    std::lock_guard lock(m_listLock);
    const auto& list = m_config.m_relayServerList;
    if (list.empty()) return NoRelay();
    // The same prefix gives the same relay as long as the list keeps its size and order: prefix 10
    // with 4 relays takes entry 2. The empty check above also keeps the modulo from dividing by
    // zero.
    const EndPointPair& pair = list[prefix % list.size()];
    // In IPv6 mode a relay lacking such an address gives NoRelay; there is no fall-back to its
    // IPv4 one.
    if (RelayNode::ipMode() == RelayNode::IPMode::IPv6) return pair.IPv6EndPoint ? *pair.IPv6EndPoint : NoRelay();
    return pair.IPv4EndPoint;
}

bool RelayConfig::IsKnownRelay(const UdpEndpoint& from) {
    std::lock_guard lock(m_listLock);
    for (const auto& pair : m_config.m_relayServerList)
        if (pair.IPv4EndPoint == from || (pair.IPv6EndPoint && *pair.IPv6EndPoint == from)) return true;
    return false;
}

std::vector<RelayConfig::EndPointPair> RelayConfig::RelayList() {
    std::lock_guard lock(m_listLock);
    // The copy is made before the lock is released, so callers can walk it while a new list comes
    // in.
    return m_config.m_relayServerList;
}

bool RelayConfig::ReceiveRelayConfig(std::span<const std::uint8_t> datagram, const UdpEndpoint& from) {
    // Without a trailer it is of type None, which no reply has; the sender check still comes first.
    return ReceiveRelayConfig(RelayPackets::Read(datagram).value_or(RelayPackets::Datagram{datagram, {}, {}}), from);
}

bool RelayConfig::ReceiveRelayConfig(const RelayPackets::Datagram& datagram, const UdpEndpoint& from) {
    // Only the master may hand out relays, or a relay of the current list
    // passing its newer list on (it carries our traffic already): anyone else
    // could redirect all realtime traffic with one datagram.
    const bool fromMaster = configAddress && from == *configAddress;
    // IsKnownRelay takes m_listLock itself, so it is called before this method locks. It is asked
    // only for senders other than the master and only for this packet type.
    const bool fromRelay =
        !fromMaster && datagram.trailer.type == RelayPacketType::GeneralRelayConfig && IsKnownRelay(from);
    if (!fromMaster && !fromRelay) {
        Debug::LogWarning("Relay config from " + from.ToString() + " ignored: not the master relay");
        return false;
    }
    const auto reply = RelayPackets::ParseConfigReply(datagram);
    // Reached only for an accepted sender, so callers must expect the exception; a stranger's
    // malformed datagram is just logged and refused above.
    if (!reply) throw RelayNode::Exception("Malformed relay config from " + from.ToString());
    // A relay repeating the current list brings nothing new. The master's reply is applied even
    // when its ID is unchanged.
    if (fromRelay && reply->configId == m_config.m_currentConfigID) return false;
    std::vector<EndPointPair> list;
    list.reserve(reply->relays.size());
    for (const auto& entry : reply->relays) {
        EndPointPair pair;
        pair.IPv4EndPoint = *UdpEndpoint::Parse(entry.address, entry.port);  // numeric: checked by the parser
        if (entry.ipv6) {
            std::uint8_t v6[16];
            for (std::size_t i = 0; i < 16; ++i) v6[i] = (*entry.ipv6)[i];
            pair.IPv6EndPoint = UdpEndpoint::IPv6(v6, entry.port);
        } else {
            // The entry is still added, with IPv4 only: leaving it out would shift the indexes
            // that prefixes map to.
            Debug::Log("Config contains bad IPv6 address");
        }
        list.push_back(std::move(pair));
    }
    // The list is complete by now, so an exception while building it leaves the old one in use,
    // and readers wait only for these two assignments.
    std::lock_guard lock(m_listLock);
    m_config.m_currentConfigID = reply->configId;
    m_config.m_relayServerList = std::move(list);
    return true;
}

void RelayConfig::SetMasterConfigURL(const std::string& address, bool allowIPv6) {
    m_relayConfigServerURL = address;
    m_allowIPv6 = allowIPv6;
    configAddress.reset();
    // The future of a std::async task waits for the task when destroyed, so this returns once a
    // running look-up has ended. Its result is dropped and cannot be taken for the new address.
    m_lookup.reset();
}

void RelayConfig::SignalActivity() {
    // Only a flag: the next status pass turns it into a time and clears it.
    activeSinceLastUpdate = true;
    m_isOnline = true;
}

void RelayConfig::RequestNewConfig() {
    if (!configAddress) return;
    std::vector<std::uint8_t> request = RelayPackets::BuildConfigRequest(m_config.m_currentConfigID);
    RelayNode::SendData(*configAddress, request);
}

// Returns the interval in seconds before the next pass; 0 means a look-up is still running and
// should be polled again.
double RelayConfig::UpdateRelayStatusPass(double now_s) {
    try {
        if (!m_relayConfigServerURL.empty() && !configAddress) {
            if (!m_lookup) {
                Debug::Log("Doing RelayConfig DNS lookup");
                // Splits at the last colon, so "host:5055" gives "host" and "5055".
                const auto colon = m_relayConfigServerURL.rfind(':');
                if (colon == std::string::npos)
                    throw std::invalid_argument("No port in '" + m_relayConfigServerURL + "'");
                const std::string host = m_relayConfigServerURL.substr(0, colon);
                const std::string portText = m_relayConfigServerURL.substr(colon + 1);
                Debug::Log("Looking up master relay on " + host + " port " + portText);
                std::size_t used = 0;
                const int port = std::stoi(portText, &used);
                // stoi stops at the first character that is not a digit: "50x" gives 50 with used
                // at 2 of 3, and is refused here. Text without a number makes stoi throw, which
                // the catch below handles alike.
                if (used != portText.size() || port < 0 || port > 65535)
                    throw std::invalid_argument("Bad port in '" + m_relayConfigServerURL + "'");
                // The async policy matters: a deferred task would never report ready to the
                // zero-second wait below, and the look-up would never finish. Host and port are
                // captured by value, so the task touches no members.
                m_lookup = std::async(std::launch::async, [host, port] {
                    return UdpEndpoint::Resolve(host, static_cast<std::uint16_t>(port));
                });
            }
            if (m_lookup->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return 0;
            auto lookup = std::move(*m_lookup);
            m_lookup.reset();
            // Rethrows whatever Resolve threw. m_lookup is already empty then, so a later pass
            // starts afresh.
            const UdpEndpoint address = lookup.get();
            configAddress = address;
            const bool v6 = address.Family() == AF_INET6;
            Debug::Log(std::string("Address family detected as ") + (v6 ? "InterNetworkV6" : "InterNetwork"));
            // IPv6 mode needs both an IPv6 master address and the caller's permission.
            RelayNode::SetIPMode(v6 ? (m_allowIPv6 ? RelayNode::IPMode::IPv6 : RelayNode::IPMode::IPv4)
                                    : RelayNode::IPMode::IPv4);
        }
    } catch (const std::exception& e) {
        m_lookup.reset();
        Debug::LogException(e);
        return kUnresolvedInterval_s;
    }
    if (!configAddress) return kUnresolvedInterval_s;
    try {
        if (activeSinceLastUpdate) {
            m_config.m_lastActivityTime = now_s;
            activeSinceLastUpdate = false;
        } else if (now_s - m_config.m_lastActivityTime > kRelaySilence_s) {
            // Asking does not move the last activity time, so the request is repeated on each pass
            // until activity is signalled.
            RequestNewConfig();
        }
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    return kStatusInterval_s;
}

}  // namespace Zorvik
