#include "net/relayserver/RelayServer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/net/UdpSocketException.h"

namespace Zorvik {

namespace {
constexpr std::uint8_t kRelayByte = 1;
constexpr int kPollTimeout_ms = 20;
constexpr std::size_t kBatch = 64;
constexpr std::size_t kMaxDatagram_bytes = 65536;
// Socket buffers sized for bursts from many publishers at once.
constexpr int kSocketBuffer_bytes = 4 * 1024 * 1024;

Engine::UdpEndpoint BindEndpoint(const std::string& address, std::uint16_t port) {
    auto e = Engine::UdpEndpoint::Parse(address, port);
    if (!e) throw std::invalid_argument("Bad bind address '" + address + "'");
    return *e;
}
}  // namespace

RelayServer::RelayServer(RelayServerOptions options) : m_options(std::move(options)) {
    if (m_options.relayPorts.empty()) throw std::invalid_argument("At least one relay port is needed");
    if (m_options.relayPorts.size() > RelayPackets::kMaxListEntries)
        throw std::invalid_argument("At most 255 relays fit in a relay list");
}

RelayServer::~RelayServer() { Stop(); }

void RelayServer::Start() {
    if (m_running) return;
    const auto family = BindEndpoint(m_options.bindAddress, 0).Family();
    m_master = std::make_unique<Engine::UdpSocket>(family);
    m_master->Bind(BindEndpoint(m_options.bindAddress, m_options.masterPort));
    m_relays.clear();
    for (std::uint16_t port : m_options.relayPorts) {
        auto relay = std::make_unique<Relay>();
        relay->socket = Engine::UdpSocket(family);
        try {
            relay->socket.SetBufferSizes(kSocketBuffer_bytes, kSocketBuffer_bytes);
        } catch (const Engine::UdpSocketException&) {
            // The system's limits stand.
        }
        relay->socket.Bind(BindEndpoint(m_options.bindAddress, port));
        m_relays.push_back(std::move(relay));
    }
    m_running = true;
    m_realWork = Engine::RealWork::Process().Add(
        "relay server", {[this] { return Busy(); }, [this](Clock::time_point deadline) { return WaitIdle(deadline); }});
    m_masterThread = std::thread([this] { MasterLoop(); });
    for (std::size_t i = 0; i < m_relays.size(); ++i) m_relays[i]->thread = std::thread([this, i] { RelayLoop(i); });
}

void RelayServer::Stop() {
    if (!m_running.exchange(false)) return;
    m_realWork.Reset();
    if (m_masterThread.joinable()) m_masterThread.join();
    for (auto& relay : m_relays)
        if (relay->thread.joinable()) relay->thread.join();
    m_master->Close();
    for (auto& relay : m_relays) relay->socket.Close();
    {
        std::lock_guard faultLock(m_faultMutex);
        for (auto& lane : m_faultLanes) lane.held.clear();
        m_heldCount = 0;
    }
    std::unique_lock lock(m_streamsMutex);
    m_streams.clear();
}

std::uint16_t RelayServer::MasterPort() const { return m_master ? m_master->LocalEndpoint().Port() : 0; }

std::uint16_t RelayServer::RelayPort(std::size_t index) const { return m_relays.at(index)->socket.LocalEndpoint().Port(); }

Engine::UdpEndpoint RelayServer::MasterEndpoint() const { return m_master->LocalEndpoint(); }

std::size_t RelayServer::SubscriberCount(const RelayPackets::Id& stream) const {
    std::shared_lock lock(m_streamsMutex);
    auto it = m_streams.find(stream);
    return it == m_streams.end() ? 0 : it->second.size();
}

std::vector<std::uint8_t> RelayServer::ConfigReply(RelayPacketType type) const {
    RelayPackets::ConfigReply reply;
    reply.configId = m_options.configId;
    std::string address = m_options.advertiseAddress;
    if (address.empty()) address = m_options.bindAddress == "0.0.0.0" ? "127.0.0.1" : m_options.bindAddress;
    for (const auto& relay : m_relays) {
        RelayPackets::RelayEntry e;
        e.address = address;
        e.port = relay->socket.LocalEndpoint().Port();
        reply.relays.push_back(std::move(e));
    }
    return RelayPackets::BuildConfigReply(reply, type, kRelayByte);
}

bool RelayServer::LogDue(DropLog& log) {
    ++log.since;
    const auto now = Clock::now();
    if (log.last != Clock::time_point{} && now - log.last < std::chrono::seconds(1)) return false;
    log.last = now;
    return true;
}

void RelayServer::Drop(Relay& relay, const char* what, const Engine::UdpEndpoint& from) {
    m_stats.dropped.fetch_add(1, std::memory_order_relaxed);
    if (!LogDue(relay.malformed)) return;
    std::fprintf(stderr, "zorvik-relay: dropped %llu malformed datagram(s); last: %s from %s\n",
                 static_cast<unsigned long long>(relay.malformed.since), what, from.ToString().c_str());
    relay.malformed.since = 0;
}

namespace {
std::string Hex(const RelayPackets::Id& id) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : id) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}
}  // namespace

RelayServer::Clock::duration RelayServer::Expiry() const {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_options.subscriptionExpiry_s));
}

bool RelayServer::Bind(const Engine::UdpEndpoint& from, const RelayPackets::Id& client, Clock::time_point now) {
    std::unique_lock lock(m_bindingsMutex);
    if (auto owner = m_boundEndpoints.find(client); owner != m_boundEndpoints.end() && !(owner->second == from)) {
        const auto held = m_bindings.find(owner->second);
        if (held != m_bindings.end() && now - held->second.lastInfo <= Expiry()) return false;
        // That claim has lapsed: its endpoint no longer speaks for the id.
        if (held != m_bindings.end()) m_bindings.erase(held);
        m_boundEndpoints.erase(owner);
    }
    Binding& binding = m_bindings[from];
    // The same endpoint may move to another id (a client that changed its
    // id); the old id is then free.
    if (binding.client != client) {
        if (auto old = m_boundEndpoints.find(binding.client); old != m_boundEndpoints.end() && old->second == from)
            m_boundEndpoints.erase(old);
    }
    binding.client = client;
    binding.lastInfo = now;
    m_boundEndpoints[client] = from;
    return true;
}

bool RelayServer::SenderIsBound(const Engine::UdpEndpoint& from, const RelayPackets::Id& sender) const {
    std::shared_lock lock(m_bindingsMutex);
    const auto it = m_bindings.find(from);
    return it != m_bindings.end() && it->second.client == sender;
}

bool RelayServer::IsBound(const Engine::UdpEndpoint& from) const {
    std::shared_lock lock(m_bindingsMutex);
    return m_bindings.count(from) != 0;
}

std::optional<RelayPackets::Id> RelayServer::BoundClient(const Engine::UdpEndpoint& endpoint) const {
    std::shared_lock lock(m_bindingsMutex);
    const auto it = m_bindings.find(endpoint);
    if (it == m_bindings.end()) return std::nullopt;
    return it->second.client;
}

void RelayServer::SweepBindings(Clock::time_point now) {
    std::unique_lock lock(m_bindingsMutex);
    for (auto it = m_bindings.begin(); it != m_bindings.end();) {
        if (now - it->second.lastInfo > Expiry()) {
            if (auto back = m_boundEndpoints.find(it->second.client);
                back != m_boundEndpoints.end() && back->second == it->first)
                m_boundEndpoints.erase(back);
            it = m_bindings.erase(it);
        } else {
            ++it;
        }
    }
}

void RelayServer::MasterLoop() {
    std::array<std::uint8_t, kMaxDatagram_bytes> buffer{};
    const auto masterReply = ConfigReply(RelayPacketType::MasterRelayConfig);
    while (m_running.load(std::memory_order_relaxed)) {
        try {
            if (!m_master->WaitReadable(kPollTimeout_ms)) continue;
            const Handling handling(*this);
            Engine::UdpEndpoint from;
            while (auto n = m_master->ReceiveFrom(buffer, from)) {
                const std::span<const std::uint8_t> datagram(buffer.data(), *n);
                if (!RelayPackets::ParseConfigRequest(datagram)) {
                    Drop(m_masterLog, "not a configuration request", from);
                    continue;
                }
                m_master->SendTo(masterReply, from);
                m_stats.configReplies.fetch_add(1, std::memory_order_relaxed);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zorvik-relay: master: %s\n", e.what());
        }
    }
}

void RelayServer::RelayLoop(std::size_t index) {
    Relay& relay = *m_relays[index];
    std::vector<std::array<std::uint8_t, kMaxDatagram_bytes>> buffers(kBatch);
    std::vector<Engine::UdpSocket::Datagram> in(kBatch);
    std::vector<Engine::UdpSocket::Datagram> out;
    out.reserve(kBatch * 4);
    SweepExpired(index, Now());
    while (m_running.load(std::memory_order_relaxed)) {
        try {
            {
                const Handling handling(*this);
                const auto now = Now();
                if (now > relay.nextSweep.load()) SweepExpired(index, now);
                SendOffloads(index);
            }
            if (!relay.socket.WaitReadable(kPollTimeout_ms)) {
                if (m_heldCount.load(std::memory_order_relaxed) != 0) {
                    const Handling handling(*this);
                    ReleaseHeld(index);
                }
                continue;
            }
            const Handling handling(*this);
            for (;;) {
                for (std::size_t i = 0; i < kBatch; ++i) in[i] = {buffers[i], 0, {}};
                const std::size_t got = relay.socket.ReceiveBatch(in);
                if (got == 0) break;
                out.clear();
                for (std::size_t i = 0; i < got; ++i)
                    HandleRelayDatagram(index, std::span<std::uint8_t>(buffers[i].data(), in[i].length), in[i].peer, out);
                if (!out.empty()) relay.socket.SendBatch(out);
                if (got < kBatch) break;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zorvik-relay: relay %zu: %s\n", index, e.what());
        }
    }
}

void RelayServer::HandleRelayDatagram(std::size_t index, std::span<std::uint8_t> datagram,
                                      const Engine::UdpEndpoint& from, std::vector<Engine::UdpSocket::Datagram>& out) {
    Relay& relay = *m_relays[index];
    const auto trailer = RelayPackets::ReadTrailer(datagram);
    if (!trailer) return Drop(relay, "no trailer", from);
    switch (trailer->type) {
        case RelayPacketType::Data: {
            const auto tail = RelayPackets::ReadDataTail(datagram);
            if (!tail) return Drop(relay, "data packet shorter than its tail", from);
            // Receivers trust the tail's sender id: it must be the client this endpoint named.
            if (!SenderIsBound(from, tail->second)) {
                m_stats.senderDropped.fetch_add(1, std::memory_order_relaxed);
                if (LogDue(relay.forged)) {
                    std::fprintf(stderr,
                                 "zorvik-relay: dropped %llu data packet(s) whose sender is not the client of their "
                                 "endpoint; last: claiming %s from %s\n",
                                 static_cast<unsigned long long>(relay.forged.since), Hex(tail->second).c_str(),
                                 from.ToString().c_str());
                    relay.forged.since = 0;
                }
                return;
            }
            RelayPackets::SetRelayByte(datagram, kRelayByte);
            std::shared_lock lock(m_streamsMutex);
            auto it = m_streams.find(tail->first);
            if (it == m_streams.end()) return;
            if (m_faultOn.load(std::memory_order_relaxed)) {
                for (const Subscriber& s : it->second) DeliverWithFault(index, datagram, s);
                return;
            }
            for (const Subscriber& s : it->second) {
                if (s.relay == index) {
                    out.push_back({datagram, datagram.size(), s.endpoint});
                } else {
                    try {
                        m_relays[s.relay]->socket.SendTo(datagram, s.endpoint);
                    } catch (const Engine::UdpSocketException&) {
                        // A full buffer loses the packet, as UDP may.
                    }
                }
                m_stats.forwarded.fetch_add(1, std::memory_order_relaxed);
            }
            return;
        }
        case RelayPacketType::ClientInfo: {
            const auto info = RelayPackets::ParseClientInfo(datagram);
            if (!info) return Drop(relay, "malformed client information", from);
            ApplyClientInfo(index, from, *info);
            return;
        }
        case RelayPacketType::RequestRelayConfig: {
            if (!RelayPackets::ParseConfigRequest(datagram)) return Drop(relay, "malformed configuration request", from);
            // The reply is larger than the request: only for endpoints that
            // have shown they receive here, never for a forged address.
            if (!IsBound(from)) {
                m_stats.configRefused.fetch_add(1, std::memory_order_relaxed);
                return;
            }
            relay.socket.SendTo(ConfigReply(RelayPacketType::GeneralRelayConfig), from);
            m_stats.configReplies.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        default:
            // Types for other relays and tools, and types no client sends.
            return;
    }
}

RelayServer::Handling::Handling(const RelayServer& s) : server(s) { ++server.m_handling; }

RelayServer::Handling::~Handling() {
    --server.m_handling;
    server.NotifyIdleWaiters();
}

void RelayServer::NotifyIdleWaiters() const {
    { std::lock_guard lock(m_idleLock); }
    m_idleChanged.notify_all();
}

bool RelayServer::Busy() const {
    if (!m_running.load()) return false;
    // Work waiting first, the loops' count last: a loop counts itself
    // handling before it takes work, so work is either still waiting or counted.
    if (m_master->WaitReadable(0)) return true;
    for (const auto& relay : m_relays)
        if (relay->socket.WaitReadable(0)) return true;
    if (m_heldCount.load() != 0) return true;
    const auto now = Now();
    for (const auto& relay : m_relays) {
        if (now > relay->nextSweep.load()) return true;
        std::lock_guard lock(relay->offloadLock);
        if (!relay->offloads.empty()) return true;
    }
    return m_handling.load() != 0;
}

bool RelayServer::WaitIdle(Clock::time_point deadline) const {
    for (;;) {
        if (!Busy()) return true;
        const auto now = Clock::now();
        if (now >= deadline) return false;
        // Loops notify when a batch ends; a datagram's arrival is seen on the next look.
        std::unique_lock lock(m_idleLock);
        m_idleChanged.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(1)));
    }
}

void RelayServer::RequestOffload(const RelayPackets::Id& stream) {
    for (auto& relay : m_relays) {
        std::lock_guard lock(relay->offloadLock);
        relay->offloads.push_back(stream);
    }
}

void RelayServer::SendOffloads(std::size_t index) {
    Relay& relay = *m_relays[index];
    std::vector<RelayPackets::Id> streams;
    {
        std::lock_guard lock(relay.offloadLock);
        if (relay.offloads.empty()) return;
        streams.swap(relay.offloads);
    }
    std::vector<std::uint8_t> request;
    RelayPackets::AppendTrailer(request, RelayPacketType::RequestRelayOffload, kRelayByte);
    for (const auto& [endpoint, client] : relay.clients) {
        const bool publishes = std::any_of(streams.begin(), streams.end(), [&](const RelayPackets::Id& s) {
            return std::find(client.published.begin(), client.published.end(), s) != client.published.end();
        });
        if (publishes) SendOne(index, request, endpoint);
    }
}

void RelayServer::SetForwardFault(const RelayForwardFault& fault) {
    std::lock_guard lock(m_faultMutex);
    m_fault = fault;
    if (m_fault.holdBack == 0) m_fault.holdBack = 1;
    const std::size_t relays = m_options.relayPorts.size();
    if (m_faultLanes.size() != relays) m_faultLanes.resize(relays);
    for (std::size_t i = 0; i < relays; ++i)
        m_faultLanes[i].rng.seed(fault.seed * 0x9E3779B97F4A7C15ull + i);
    m_faultOn = fault.drop > 0.0 || fault.duplicate > 0.0 || fault.reorder > 0.0;
}

void RelayServer::SendOne(std::size_t relay, std::span<const std::uint8_t> bytes, const Engine::UdpEndpoint& to) {
    try {
        m_relays[relay]->socket.SendTo(bytes, to);
    } catch (const Engine::UdpSocketException&) {
        // A full buffer loses the packet, as UDP may.
    }
}

void RelayServer::DeliverWithFault(std::size_t index, std::span<const std::uint8_t> datagram, const Subscriber& to) {
    std::lock_guard lock(m_faultMutex);
    FaultLane& lane = m_faultLanes[index];
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double roll = unit(lane.rng);
    int copies = 1;
    if (roll < m_fault.drop) {
        copies = 0;
        m_stats.faultDropped.fetch_add(1, std::memory_order_relaxed);
    } else if (roll < m_fault.drop + m_fault.reorder) {
        lane.held.push_back({std::vector<std::uint8_t>(datagram.begin(), datagram.end()), to.relay, to.endpoint,
                             m_fault.holdBack});
        m_heldCount.fetch_add(1, std::memory_order_relaxed);
        m_stats.faultReordered.fetch_add(1, std::memory_order_relaxed);
        return;
    } else if (roll < m_fault.drop + m_fault.reorder + m_fault.duplicate) {
        copies = 2;
        m_stats.faultDuplicated.fetch_add(1, std::memory_order_relaxed);
    }
    for (int c = 0; c < copies; ++c) {
        SendOne(to.relay, datagram, to.endpoint);
        m_stats.forwarded.fetch_add(1, std::memory_order_relaxed);
    }
    // A delivery went out: held packets come one step nearer their turn.
    for (auto it = lane.held.begin(); it != lane.held.end();) {
        if (--it->remaining == 0) {
            SendOne(it->relay, it->bytes, it->endpoint);
            m_stats.forwarded.fetch_add(1, std::memory_order_relaxed);
            it = lane.held.erase(it);
            m_heldCount.fetch_sub(1, std::memory_order_relaxed);
        } else {
            ++it;
        }
    }
}

void RelayServer::ReleaseHeld(std::size_t index) {
    std::lock_guard lock(m_faultMutex);
    if (index >= m_faultLanes.size()) return;
    FaultLane& lane = m_faultLanes[index];
    for (const HeldPacket& h : lane.held) {
        SendOne(h.relay, h.bytes, h.endpoint);
        m_stats.forwarded.fetch_add(1, std::memory_order_relaxed);
    }
    m_heldCount.fetch_sub(lane.held.size(), std::memory_order_relaxed);
    lane.held.clear();
}

void RelayServer::ApplyClientInfo(std::size_t index, const Engine::UdpEndpoint& from,
                                  const RelayPackets::ClientInfo& info) {
    Relay& relay = *m_relays[index];
    const auto now = Now();
    if (!Bind(from, info.clientId, now)) {
        m_stats.claimsRefused.fetch_add(1, std::memory_order_relaxed);
        if (LogDue(relay.refused)) {
            std::fprintf(stderr,
                         "zorvik-relay: refused %llu client information(s) claiming an id another endpoint holds; "
                         "last: %s from %s\n",
                         static_cast<unsigned long long>(relay.refused.since), Hex(info.clientId).c_str(),
                         from.ToString().c_str());
            relay.refused.since = 0;
        }
        return;
    }
    ClientState& client = relay.clients[from];
    client.lastInfo = now;
    client.published.clear();
    for (const auto& p : info.published) client.published.push_back(p.stream);
    std::vector<RelayPackets::Id> wanted = info.subscriptions;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted == client.subscriptions) return;
    std::vector<RelayPackets::Id> removed, added;
    std::set_difference(client.subscriptions.begin(), client.subscriptions.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(removed));
    std::set_difference(wanted.begin(), wanted.end(), client.subscriptions.begin(), client.subscriptions.end(),
                        std::back_inserter(added));
    RemoveSubscriptions(index, from, removed);
    {
        std::unique_lock lock(m_streamsMutex);
        for (const auto& stream : added) m_streams[stream].push_back({index, from});
    }
    client.subscriptions = std::move(wanted);
}

void RelayServer::RemoveSubscriptions(std::size_t index, const Engine::UdpEndpoint& from,
                                      const std::vector<RelayPackets::Id>& streams) {
    if (streams.empty()) return;
    std::unique_lock lock(m_streamsMutex);
    for (const auto& stream : streams) {
        auto it = m_streams.find(stream);
        if (it == m_streams.end()) continue;
        auto& subs = it->second;
        subs.erase(std::remove_if(subs.begin(), subs.end(),
                                  [&](const Subscriber& s) { return s.relay == index && s.endpoint == from; }),
                   subs.end());
        if (subs.empty()) m_streams.erase(it);
    }
}

void RelayServer::SweepExpired(std::size_t index, Clock::time_point now) {
    Relay& relay = *m_relays[index];
    const auto expiry = Expiry();
    SweepBindings(now);
    // A client heard from after now expires after now + expiry.
    Clock::time_point next = now + expiry;
    for (auto it = relay.clients.begin(); it != relay.clients.end();) {
        if (now - it->second.lastInfo > expiry) {
            RemoveSubscriptions(index, it->first, it->second.subscriptions);
            it = relay.clients.erase(it);
        } else {
            next = std::min(next, it->second.lastInfo + expiry);
            ++it;
        }
    }
    relay.nextSweep = next;
}

}  // namespace Zorvik
