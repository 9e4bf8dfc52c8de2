/*
 * Runs UDP threads that share one server state: one for the master socket, one for an optional
 * heartbeat socket and one per relay port. Relay threads turn client information into
 * subscriptions in m_streams and forward data datagrams to the subscribers found there. Heartbeats
 * shape the master's relay list through UpdateMasterList and SetList; a relay with a remote master
 * sends heartbeats and takes the list from the answers. Relay 0's thread also does the periodic
 * fleet work. Start finishes its setup before it starts a thread, and Stop joins the threads
 * before it closes the sockets.
 */
#include "net/relayserver/RelayServer.h"

#include "platform/engine/ZeroedArray.h"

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
// Bounds one receive round, so that a loop comes back to its timed work and its running flag even
// under steady traffic.
constexpr std::size_t kBatch = 64;
// A UDP length field has 16 bits, so no datagram is cut to fit this buffer.
constexpr std::size_t kMaxDatagram_bytes = 65536;
// Socket buffers sized for bursts from many publishers at once.
constexpr int kSocketBuffer_bytes = 4 * 1024 * 1024;

// Throws when the text is not a numeric address that parses. Start also calls it with port 0, just
// to learn the address family.
Engine::UdpEndpoint BindEndpoint(const std::string& address, std::uint16_t port) {
    auto e = Engine::UdpEndpoint::Parse(address, port);
    if (!e) throw std::invalid_argument("Bad bind address '" + address + "'");
    return *e;
}
}  // namespace

// The checks read m_options because options has already been moved from. A server with neither a
// master nor a relay port would have nothing to run, so it is refused here rather than in Start.
RelayServer::RelayServer(RelayServerOptions options) : m_options(std::move(options)) {
    if (m_options.relayPorts.empty() && !m_options.master)
        throw std::invalid_argument("A master or at least one relay port is needed");
    if (m_options.relayPorts.size() > RelayPackets::kMaxListEntries)
        throw std::invalid_argument("At most 255 relays fit in a relay list");
}

RelayServer::~RelayServer() { Stop(); }

// Sockets are bound first, then the lists are reset, then the flag is set, then the threads start.
// If a bind throws, m_running is still false and no thread exists. A call while running does
// nothing.
void RelayServer::Start() {
    if (m_running) return;
    // The sockets share the family of the bind address, so it is worked out once from that
    // address.
    const auto family = BindEndpoint(m_options.bindAddress, 0).Family();
    if (m_options.master) {
        m_master = std::make_unique<Engine::UdpSocket>(family);
        m_master->Bind(BindEndpoint(m_options.bindAddress, m_options.masterPort));
        if (m_options.heartbeatPort) {
            m_heartbeat = std::make_unique<Engine::UdpSocket>(family);
            m_heartbeat->Bind(BindEndpoint(m_options.bindAddress, *m_options.heartbeatPort));
        }
    }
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
    // Built once the relay sockets are bound, because RelayEndpoint reads the port a socket really
    // has; with port 0 in the options the system has chosen it by then. Nothing changes this
    // vector while the threads run, so they read it without a lock.
    m_ownRelays.clear();
    for (std::size_t i = 0; i < m_relays.size(); ++i) m_ownRelays.push_back(RelayEndpoint(i));
    {
        // What an earlier run learned is forgotten, so that ConfigReply falls back to this
        // process's own relays until a list is set.
        std::unique_lock lock(m_listMutex);
        m_haveList = false;
        m_list.clear();
        m_olderConfigLows.clear();
    }
    if (m_options.master) {
        std::lock_guard lock(m_fleetMutex);
        m_remote.clear();
        m_nextConfigId = m_options.configId;
        m_masterReply.clear();
    }
    // Done before the threads start, so that the first configuration request already finds
    // m_masterReply filled. With configId 7 in the options, this first list gets 7 and the next
    // change gets 8.
    if (m_options.master) UpdateMasterList(Now());
    // The clock's zero lies in the past, so relay 0 sends its first heartbeat on its first round.
    m_nextFleetTick = Clock::time_point{};
    m_running = true;
    // Registers three callbacks: whether work is waiting, a wait until none is, and a sum of
    // counters that grows while datagrams are being handled.
    m_realWork = Engine::RealWork::Process().Add(
        "relay server", {[this] { return Busy(); }, [this](Clock::time_point deadline) { return WaitIdle(deadline); },
                         // Datagrams taken and sent on: a relay busy with a flood is moving.
                         [this] {
                             return m_stats.received.load() + m_stats.forwarded.load() + m_stats.configReplies.load() +
                                    m_stats.heartbeatsTaken.load();
                         }});
    if (m_master) m_masterThread = std::thread([this] { MasterLoop(); });
    if (m_heartbeat) m_heartbeatThread = std::thread([this] { HeartbeatLoop(); });
    for (std::size_t i = 0; i < m_relays.size(); ++i) m_relays[i]->thread = std::thread([this, i] { RelayLoop(i); });
}

// The exchange lets one caller through; a second call, or one without a Start, returns at once.
// The destructor can therefore call it unconditionally.
void RelayServer::Stop() {
    if (!m_running.exchange(false)) return;
    m_realWork.Reset();
    // The loops look at the flag after a socket wait of at most kPollTimeout_ms, so a join takes
    // about 20 ms plus the round in progress. The joins come before the closes, so no loop is left
    // using a closed socket.
    if (m_masterThread.joinable()) m_masterThread.join();
    if (m_heartbeatThread.joinable()) m_heartbeatThread.join();
    for (auto& relay : m_relays)
        if (relay->thread.joinable()) relay->thread.join();
    if (m_master) m_master->Close();
    if (m_heartbeat) m_heartbeat->Close();
    for (auto& relay : m_relays) relay->socket.Close();
    // Touched without a lock: relay 0's thread, which otherwise owns it, has been joined.
    m_upstream.clear();
    m_upstreamCount = 0;
    {
        // Packets still held or delayed by the fault settings are discarded, not sent. The
        // counters go to zero with them, or Busy would report work after the next Start.
        std::lock_guard faultLock(m_faultMutex);
        for (auto& lane : m_faultLanes) lane.held.clear();
        m_heldCount = 0;
        for (auto& lane : m_faultLanes) lane.delayed.clear();
        m_delayedCount = 0;
    }
    std::unique_lock lock(m_streamsMutex);
    m_streams.clear();
}

// Reads the port from the socket, so it is the real one when the options asked for port 0. Without
// a master it is 0.
std::uint16_t RelayServer::MasterPort() const { return m_master ? m_master->LocalEndpoint().Port() : 0; }

std::uint16_t RelayServer::HeartbeatPort() const { return m_heartbeat ? m_heartbeat->LocalEndpoint().Port() : 0; }

std::string RelayServer::AdvertisedAddress() const {
    if (!m_options.advertiseAddress.empty()) return m_options.advertiseAddress;
    return m_options.bindAddress == "0.0.0.0" ? "127.0.0.1" : m_options.bindAddress;
}

// Joins the advertised address to the port actually bound. This is how a relay appears in lists,
// and IsOwnRelay compares against exactly these values.
Engine::UdpEndpoint RelayServer::RelayEndpoint(std::size_t index) const {
    const auto e = Engine::UdpEndpoint::Parse(AdvertisedAddress(), RelayPort(index));
    if (!e) throw std::invalid_argument("Bad advertised address '" + AdvertisedAddress() + "'");
    return *e;
}

std::vector<Engine::UdpEndpoint> RelayServer::RelayList() const {
    std::shared_lock lock(m_listMutex);
    return m_list;
}

std::int32_t RelayServer::ConfigId() const {
    std::shared_lock lock(m_listMutex);
    return m_listConfigId;
}

std::size_t RelayServer::UpstreamCount() const { return m_upstreamCount.load(); }

// A snapshot taken piece by piece: the list, the streams and the counters are read one after
// another, not under one lock, so under traffic the figures can be slightly out of step.
RelayFleetPackets::Metrics RelayServer::Metrics() const {
    RelayFleetPackets::Metrics m;
    m.role = m_master ? (m_relays.empty() ? RelayFleetPackets::Role::Master : RelayFleetPackets::Role::Both)
                      : RelayFleetPackets::Role::Relay;
    {
        std::shared_lock lock(m_listMutex);
        m.configId = m_listConfigId;
        m.relaysListed = static_cast<std::uint32_t>(m_list.size());
    }
    // Read from the atomic count, not from the clients table, which belongs to the relay's own
    // thread.
    for (const auto& relay : m_relays) m.clients += static_cast<std::uint32_t>(relay->clientCount.load());
    {
        std::shared_lock lock(m_streamsMutex);
        m.streams = static_cast<std::uint32_t>(m_streams.size());
    }
    m.upstream = static_cast<std::uint32_t>(m_upstreamCount.load());
    m.received = m_stats.received.load();
    m.forwarded = m_stats.forwarded.load();
    m.crossForwarded = m_stats.crossForwarded.load();
    m.fromRelays = m_stats.fromRelays.load();
    m.senderDropped = m_stats.senderDropped.load();
    return m;
}

// The other fields come from Metrics; the token is the asker's. A failed send is swallowed, so a
// metrics request cannot end the caller's batch with that exception.
void RelayServer::AnswerMetrics(Engine::UdpSocket& socket, const Engine::UdpEndpoint& to, std::uint32_t token) {
    auto m = Metrics();
    m.token = token;
    try {
        socket.SendTo(RelayFleetPackets::BuildMetrics(m), to);
    } catch (const Engine::UdpSocketException&) {
        // As UDP may.
    }
}

// An index out of range throws, since the vector is read with at().
std::uint16_t RelayServer::RelayPort(std::size_t index) const { return m_relays.at(index)->socket.LocalEndpoint().Port(); }

Engine::UdpEndpoint RelayServer::MasterEndpoint() const { return m_master ? m_master->LocalEndpoint() : Engine::UdpEndpoint{}; }

// Counts relay peers along with local clients. An unknown stream gives 0, the same as one whose
// last subscriber left, because empty entries are erased.
std::size_t RelayServer::SubscriberCount(const RelayPackets::Id& stream) const {
    std::shared_lock lock(m_streamsMutex);
    auto it = m_streams.find(stream);
    return it == m_streams.end() ? 0 : it->second.size();
}

namespace {
// Turns endpoints into the entries of a configuration reply, keeping their order. The order
// matters: SendUpstream finds a stream's owner by position in the list.
std::vector<std::uint8_t> ListReply(const std::vector<Engine::UdpEndpoint>& list, std::int32_t configId,
                                    RelayPacketType type) {
    RelayPackets::ConfigReply reply;
    reply.configId = configId;
    for (const auto& endpoint : list) {
        RelayPackets::RelayEntry e;
        const std::string text = endpoint.ToString();
        e.address = text.substr(0, text.rfind(':'));
        e.port = endpoint.Port();
        reply.relays.push_back(std::move(e));
    }
    return RelayPackets::BuildConfigReply(reply, type, kRelayByte);
}

// Reads the last four bytes of the id, byte 12 highest: 00 00 01 02 gives 258. SendUpstream takes
// this modulo the list size, so relays holding the same list in the same order agree on a stream's
// owner.
std::uint32_t Prefix(const RelayPackets::Id& id) {
    return (std::uint32_t{id[12]} << 24) | (std::uint32_t{id[13]} << 16) | (std::uint32_t{id[14]} << 8) | id[15];
}
}  // namespace

std::vector<std::uint8_t> RelayServer::ConfigReply(RelayPacketType type) const {
    {
        std::shared_lock lock(m_listMutex);
        if (m_haveList) return ListReply(m_list, m_listConfigId, type);
    }
    // No list from a master yet: this process's own relays.
    return ListReply(m_ownRelays, m_options.configId, type);
}

// Counts the event and says whether a log line may be written, at most one per second. The caller
// prints log.since and then zeroes it. After a line, 500 more events within the second stay
// silent; the first one after it makes the count 501 and is logged with that number.
bool RelayServer::LogDue(DropLog& log) {
    ++log.since;
    const auto now = Clock::now();
    if (log.last != Clock::time_point{} && now - log.last < std::chrono::seconds(1)) return false;
    log.last = now;
    return true;
}

// Counts a datagram that could not be read and logs it at a limited rate. The log state has no
// lock: the master loop, the heartbeat loop and the relay threads pass a Relay of their own.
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

// Ties an endpoint to the client id it names, first come first served. m_bindings maps endpoint to
// id and m_boundEndpoints id to endpoint; they must stay mirror images. With an expiry of 30 s, an
// id that endpoint A last named at 0 is refused to B at 10, and goes to B at 31 if A stayed
// silent. False means nothing was changed.
bool RelayServer::Bind(const Engine::UdpEndpoint& from, const RelayPackets::Id& client, Clock::time_point now) {
    std::unique_lock lock(m_bindingsMutex);
    if (auto owner = m_boundEndpoints.find(client); owner != m_boundEndpoints.end() && !(owner->second == from)) {
        const auto held = m_bindings.find(owner->second);
        if (held != m_bindings.end() && now - held->second.lastInfo <= Expiry()) return false;
        // That claim has lapsed: its endpoint no longer speaks for the id.
        if (held != m_bindings.end()) m_bindings.erase(held);
        m_boundEndpoints.erase(owner);
    }
    // Creates the entry for an endpoint seen for the first time; for a known one this is a
    // renewal.
    Binding& binding = m_bindings[from];
    // The same endpoint may move to another id (a client that changed its
    // id); the old id is then free.
    if (binding.client != client) {
        // The old id is released only while it still points at this endpoint; otherwise another
        // endpoint's claim to it would be lost.
        if (auto old = m_boundEndpoints.find(binding.client); old != m_boundEndpoints.end() && old->second == from)
            m_boundEndpoints.erase(old);
    }
    binding.client = client;
    binding.lastInfo = now;
    m_boundEndpoints[client] = from;
    return true;
}

// Does not look at the binding's age: a lapsed one still counts until SweepBindings removes it or
// another endpoint claims the id.
bool RelayServer::SenderIsBound(const Engine::UdpEndpoint& from, const RelayPackets::Id& sender) const {
    std::shared_lock lock(m_bindingsMutex);
    const auto it = m_bindings.find(from);
    return it != m_bindings.end() && it->second.client == sender;
}

bool RelayServer::IsBound(const Engine::UdpEndpoint& from) const {
    std::shared_lock lock(m_bindingsMutex);
    return m_bindings.count(from) != 0;
}

// Returns a copy of the id, since the entry may change as soon as the lock is released.
std::optional<RelayPackets::Id> RelayServer::BoundClient(const Engine::UdpEndpoint& endpoint) const {
    std::shared_lock lock(m_bindingsMutex);
    const auto it = m_bindings.find(endpoint);
    if (it == m_bindings.end()) return std::nullopt;
    return it->second.client;
}

// Drops bindings not renewed within the expiry. The table is shared by the relay threads and each
// of them calls this in its own sweep, hence the exclusive lock; a second sweep soon after finds
// little to do.
void RelayServer::SweepBindings(Clock::time_point now) {
    std::unique_lock lock(m_bindingsMutex);
    for (auto it = m_bindings.begin(); it != m_bindings.end();) {
        if (now - it->second.lastInfo > Expiry()) {
            // The reverse entry goes only if it still names this endpoint.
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
    while (m_running.load(std::memory_order_relaxed)) {
        // The try sits inside the loop, so an exception costs the rest of this round and the
        // thread lives on.
        try {
            const bool readable = m_master->WaitReadable(kPollTimeout_ms);
            // Constructed before the first receive: Busy relies on a datagram being either still
            // in the socket or covered by this count.
            const Handling handling(*this);
            if (readable) {
                Engine::UdpEndpoint from;
                // A batch at a time: the list's liveness is kept however much waits.
                for (std::size_t i = 0; i < kBatch; ++i) {
                    const auto n = m_master->ReceiveFrom(buffer, from);
                    if (!n) break;
                    // Credited before the datagram is handled, because the answer is paid for out
                    // of what this address has sent.
                    m_masterLog.budget.Received(from, *n, Now());
                    HandleMasterDatagram(std::span<const std::uint8_t>(buffer.data(), *n), from);
                }
            }
            // Runs after the wait even when nothing came, so silent relays leave the list without
            // traffic to prompt it.
            UpdateMasterList(Now());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zorvik-relay: master: %s\n", e.what());
        }
    }
}

// Serves the separate heartbeat socket in the manner of MasterLoop, but takes heartbeats and
// metrics requests only. It has its own log state, as the two threads run side by side.
void RelayServer::HeartbeatLoop() {
    std::array<std::uint8_t, kMaxDatagram_bytes> buffer{};
    while (m_running.load(std::memory_order_relaxed)) {
        try {
            const bool readable = m_heartbeat->WaitReadable(kPollTimeout_ms);
            const Handling handling(*this);
            if (readable) {
                Engine::UdpEndpoint from;
                for (std::size_t i = 0; i < kBatch; ++i) {
                    const auto n = m_heartbeat->ReceiveFrom(buffer, from);
                    if (!n) break;
                    const auto datagram = std::span<const std::uint8_t>(buffer.data(), *n);
                    const auto trailer = RelayPackets::ReadTrailer(datagram);
                    if (trailer && trailer->type == RelayPacketType::RelayHeartBeatToMaster) {
                        HandleHeartbeat(datagram, from, *m_heartbeat, m_heartbeatLog);
                    } else if (trailer && trailer->type == RelayPacketType::RequestLiveRelayMetrics) {
                        // Never larger than the request: no reflection.
                        if (const auto token = RelayFleetPackets::ParseMetricsRequest(datagram))
                            AnswerMetrics(*m_heartbeat, from, *token);
                    } else {
                        Drop(m_heartbeatLog, "not a heartbeat", from);
                    }
                }
            }
            // Both loops may find the same relay overdue; m_masterListUpdate inside makes the
            // second one wait and then see nothing changed.
            UpdateMasterList(Now());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zorvik-relay: heartbeats: %s\n", e.what());
        }
    }
}

// Sorts what reaches the master port: heartbeats, metrics requests, and configuration requests as
// the last possibility. What fits none of them is dropped with a log line.
void RelayServer::HandleMasterDatagram(std::span<const std::uint8_t> datagram, const Engine::UdpEndpoint& from) {
    const auto trailer = RelayPackets::ReadTrailer(datagram);
    if (trailer && trailer->type == RelayPacketType::RelayHeartBeatToMaster)
        return HandleHeartbeat(datagram, from, *m_master, m_masterLog);
    if (trailer && trailer->type == RelayPacketType::RequestLiveRelayMetrics) {
        if (const auto token = RelayFleetPackets::ParseMetricsRequest(datagram)) AnswerMetrics(*m_master, from, *token);
        return;
    }
    if (!RelayPackets::ParseConfigRequest(datagram)) return Drop(m_masterLog, "not a configuration request", from);
    std::vector<std::uint8_t> reply;
    {
        // Copied out under the lock so that the send happens without it; UpdateMasterList may
        // replace the reply meanwhile.
        std::lock_guard lock(m_fleetMutex);
        reply = m_masterReply;
    }
    // Anyone may ask, from any address it claims: never more than three
    // times what that address sent.
    if (!m_masterLog.budget.Spend(from, reply.size())) {
        m_stats.repliesWithheld.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // An exception here is caught in MasterLoop and ends the current batch, so the reply is
    // counted only after the send returned.
    m_master->SendTo(reply, from);
    m_stats.configReplies.fetch_add(1, std::memory_order_relaxed);
}

// Takes one relay's heartbeat into m_remote, or refuses it with a counted, rate-limited log line.
// The checks run from form to source address, then key or configuration, ports, room in the list
// and sequence, and the table is not touched before they pass. An accepted relay gets the current
// list as its answer, on the socket it used.
void RelayServer::HandleHeartbeat(std::span<const std::uint8_t> datagram, const Engine::UdpEndpoint& from,
                                  Engine::UdpSocket& socket, Relay& log) {
    const auto key = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(m_options.fleetKey.data()),
                                                   m_options.fleetKey.size());
    bool macValid = false;
    const auto beat = RelayFleetPackets::ParseHeartbeat(datagram, key, macValid);
    if (!beat) return Drop(log, "malformed heartbeat", from);
    const auto refuse = [&](const char* why) {
        m_stats.heartbeatsRefused.fetch_add(1, std::memory_order_relaxed);
        if (!LogDue(log.refused)) return;
        std::fprintf(stderr, "zorvik-relay: refused %llu heartbeat(s); last: %s from %s\n",
                     static_cast<unsigned long long>(log.refused.since), why, from.ToString().c_str());
        log.refused.since = 0;
    };
    // Whether an endpoint stands in the options' relay list, which decides admission when no key
    // is set and the place in the list in either case.
    const auto configured = [&](const Engine::UdpEndpoint& e) {
        return std::find(m_options.relays.begin(), m_options.relays.end(), e) != m_options.relays.end();
    };
    // A relay speaks for the endpoints of its own address only, and sends
    // from the first of them.
    const auto self = Engine::UdpEndpoint::Parse(beat->address, from.Port());
    if (!self || !(*self == from)) return refuse("not sent from the address it names");
    const bool isConfigured = configured(from);
    // With a fleet key the MAC decides, and a relay missing from the options may join. Without
    // one, the sender must be a configured relay, since macValid stays false for an empty key.
    if (!key.empty() ? !macValid : !isConfigured) return refuse(key.empty() ? "not a configured relay" : "bad MAC");
    std::vector<Engine::UdpEndpoint> endpoints;
    // Collects the endpoints the relay offers. Skipped are those that do not parse, this process's
    // own relays, duplicates and, without a key, ports that are not configured; skipping one does
    // not refuse the rest.
    for (std::uint16_t port : beat->ports) {
        const auto e = Engine::UdpEndpoint::Parse(beat->address, port);
        if (!e || (isConfigured && key.empty() && !configured(*e)) || IsOwnRelay(*e)) continue;
        if (std::find(endpoints.begin(), endpoints.end(), *e) == endpoints.end()) endpoints.push_back(*e);
    }
    // Ensures that the key used for m_remote is itself one of the listed endpoints.
    if (std::find(endpoints.begin(), endpoints.end(), from) == endpoints.end())
        return refuse("its ports do not include the one it sent from");
    const auto now = Now();
    {
        std::lock_guard lock(m_fleetMutex);
        auto it = m_remote.find(from);
        if (it == m_remote.end()) {
            // A newcomer must fit as a whole. With maxRelays 10, one own relay and 7 remote
            // endpoints, a relay offering 3 would make 11 and is refused.
            std::size_t listed = m_ownRelays.size();
            for (const auto& [_, r] : m_remote) listed += r.endpoints.size();
            if (listed + endpoints.size() > m_options.maxRelays) return refuse("the list is full");
            it = m_remote.emplace(from, RemoteRelay{}).first;
        } else if (beat->sequence <= it->second.sequence) {
            return refuse("an old heartbeat again");
        }
        RemoteRelay& r = it->second;
        // Empty endpoints mean the entry was just created, since accepted heartbeats carry at
        // least the sender's own.
        if (r.endpoints.empty())
            std::fprintf(stderr, "zorvik-relay: relay %s joined the list\n", from.ToString().c_str());
        r.endpoints = std::move(endpoints);
        r.lastHeartbeat = now;
        r.sequence = beat->sequence;
        r.configured = isConfigured;
        // The position in the options, or one past the end for other relays. With three configured
        // relays these get 0, 1 and 2 and a stranger gets 3, which sorts it behind them.
        r.order = isConfigured ? static_cast<std::size_t>(
                                     std::find(m_options.relays.begin(), m_options.relays.end(), from) -
                                     m_options.relays.begin())
                               : m_options.relays.size();
        r.load = *beat;
        // Remembered so that UpdateMasterList sends later changes from the socket this relay talks
        // to; a relay ignores lists from sources it does not know as its master.
        r.viaHeartbeatSocket = m_heartbeat && &socket == m_heartbeat.get();
    }
    m_stats.heartbeatsTaken.fetch_add(1, std::memory_order_relaxed);
    // Called before the reply is read, so a relay that has just joined finds itself in the answer.
    // m_fleetMutex was released above because this method takes it itself.
    UpdateMasterList(now);
    std::vector<std::uint8_t> reply;
    {
        std::lock_guard lock(m_fleetMutex);
        reply = m_masterReply;
    }
    socket.SendTo(reply, from);
}

// Rebuilds the list from the own relays and the remote ones still alive, and publishes it if it
// differs from the current one. An unchanged list uses up no configuration id and sends nothing.
void RelayServer::UpdateMasterList(Clock::time_point now) {
    const auto liveness =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_options.relayLiveness_s));
    std::vector<Engine::UdpEndpoint> list = m_ownRelays;
    std::int32_t configId = 0;
    std::vector<std::pair<Engine::UdpEndpoint, Engine::UdpSocket*>> tell;
    std::vector<std::uint8_t> reply;
    bool first = false;
    // Held to the end, past SetList and the sends, so that two threads cannot publish their lists
    // in the wrong order. Locks are taken in the order m_masterListUpdate, m_fleetMutex,
    // m_listMutex; another order elsewhere could deadlock.
    const std::lock_guard updating(m_masterListUpdate);
    {
        std::lock_guard lock(m_fleetMutex);
        auto next = Clock::time_point::max();
        std::vector<const std::pair<const Engine::UdpEndpoint, RemoteRelay>*> live;
        for (auto it = m_remote.begin(); it != m_remote.end();) {
            // Strictly greater: a relay is still listed at the exact end of its liveness, matching
            // the strict test against m_nextListCheck in Busy.
            if (now - it->second.lastHeartbeat > liveness) {
                std::fprintf(stderr, "zorvik-relay: relay %s left the list: no heartbeat for %.1f s\n",
                             it->first.ToString().c_str(),
                             std::chrono::duration<double>(now - it->second.lastHeartbeat).count());
                m_stats.relaysLeft.fetch_add(1, std::memory_order_relaxed);
                it = m_remote.erase(it);
                continue;
            }
            next = std::min(next, it->second.lastHeartbeat + liveness);
            live.push_back(&*it);
            ++it;
        }
        // The earliest moment a relay can fall out of the list. Without remote relays it is the
        // far end of the clock, and Busy sees nothing due.
        m_nextListCheck = next;
        // Configured relays in their order, then the others by address.
        std::sort(live.begin(), live.end(), [](const auto* a, const auto* b) {
            // A fixed order is needed because m_remote's own iteration order must not show in the
            // list: a mere reshuffle would count as a new list and move streams to other owners.
            if (a->second.order != b->second.order) return a->second.order < b->second.order;
            return a->first < b->first;
        });
        for (const auto* r : live) list.insert(list.end(), r->second.endpoints.begin(), r->second.endpoints.end());
        {
            std::shared_lock listLock(m_listMutex);
            // Compared in order and not as a set, because position decides ownership. Returning
            // here also leaves m_masterReply as it was.
            if (m_haveList && list == m_list) return;
            first = !m_haveList;
        }
        configId = m_nextConfigId++;
        m_masterReply = ListReply(list, configId, RelayPacketType::MasterRelayConfig);
        reply = m_masterReply;
        // Recipients and their sockets are gathered under the lock, and the sending follows after
        // it is released.
        for (const auto& [from, r] : m_remote)
            tell.emplace_back(from, r.viaHeartbeatSocket ? m_heartbeat.get() : m_master.get());
    }
    if (!first)
        std::fprintf(stderr, "zorvik-relay: list %d has %zu relay(s)\n", static_cast<int>(configId), list.size());
    // Called once m_fleetMutex is free. The list is moved away here, so the log line above had to
    // read its size first.
    SetList(std::move(list), configId);
    // The relays hear of a change at once, not at their next heartbeat.
    for (const auto& [to, socket] : tell) {
        try {
            socket->SendTo(reply, to);
        } catch (const Engine::UdpSocketException&) {
            // Their next heartbeat's answer carries it.
        }
    }
}

// Installs a list, whether made by this process's master or received from a remote one, and notes
// what must follow from it: the prepared reply, the ids now outdated and whether other relays
// exist.
void RelayServer::SetList(std::vector<Engine::UdpEndpoint> list, std::int32_t configId) {
    bool others = false;
    // Worked out before the list is moved into m_list below.
    for (const auto& e : list) others = others || !IsOwnRelay(e);
    {
        std::unique_lock lock(m_listMutex);
        // Stamped even when the list turns out to be the same, since hearing it again shows that
        // the master is still there. HoldsOlderList depends on this time.
        m_listHeard = Now();
        if (m_haveList && configId == m_listConfigId && list == m_list) return;
        // Clients report just the low byte of their list's id, so low bytes are what is kept.
        // Going through ids 254, 255 and 256 leaves 254 and 255 as older and 0 as current. A
        // repeated byte moves to the end, and beyond eight the oldest is forgotten.
        if (m_haveList && configId != m_listConfigId) {
            const auto low = static_cast<std::uint8_t>(m_listConfigId & 0xFF);
            m_olderConfigLows.erase(std::remove(m_olderConfigLows.begin(), m_olderConfigLows.end(), low),
                                    m_olderConfigLows.end());
            m_olderConfigLows.push_back(low);
            if (m_olderConfigLows.size() > 8) m_olderConfigLows.erase(m_olderConfigLows.begin());
        }
        // Low bytes come round after 256 lists; without this, a client holding the current list
        // could be taken for one on an older list.
        const auto newLow = static_cast<std::uint8_t>(configId & 0xFF);
        m_olderConfigLows.erase(std::remove(m_olderConfigLows.begin(), m_olderConfigLows.end(), newLow),
                                m_olderConfigLows.end());
        m_list = std::move(list);
        m_listConfigId = configId;
        m_haveList = true;
        // Built once per list, so that ApplyClientInfo just copies it for each client it updates.
        m_listReply = ListReply(m_list, configId, RelayPacketType::GeneralRelayConfig);
    }
    // Read without the list's lock when subscriptions change, to decide whether the upstream set
    // needs sending again.
    m_fleetHasOthers = others;
    // Streams may have other relays now.
    if (!m_relays.empty()) m_upstreamDirty = true;
}

// Accepts a list only when this process has no master of its own and the datagram comes from the
// configured master or its heartbeat endpoint. Other sources are ignored without a log line.
void RelayServer::TakeMasterReply(std::span<const std::uint8_t> datagram, const Engine::UdpEndpoint& from) {
    if (m_options.master || !m_options.masterRelay) return;
    if (!(from == *m_options.masterRelay) && !(m_options.masterHeartbeat && from == *m_options.masterHeartbeat)) return;
    const auto reply = RelayPackets::ParseConfigReply(datagram);
    if (!reply) return;
    std::vector<Engine::UdpEndpoint> list;
    for (const auto& entry : reply->relays) list.push_back(*Engine::UdpEndpoint::Parse(entry.address, entry.port));
    SetList(std::move(list), reply->configId);
}

bool RelayServer::IsOwnRelay(const Engine::UdpEndpoint& e) const {
    return std::find(m_ownRelays.begin(), m_ownRelays.end(), e) != m_ownRelays.end();
}

// Tells relays from clients by source endpoint, which decides how their data and client
// information are read. Configured relays count even before a list has arrived; the own relays of
// this process do not count as peers.
bool RelayServer::IsRelayPeer(const Engine::UdpEndpoint& from) const {
    if (IsOwnRelay(from)) return false;
    if (std::find(m_options.relays.begin(), m_options.relays.end(), from) != m_options.relays.end()) return true;
    std::shared_lock lock(m_listMutex);
    return std::find(m_list.begin(), m_list.end(), from) != m_list.end();
}

// Whether a client's low byte belongs to a list known to have been replaced. After lists 6, 7 and
// 8, a client reporting 6 is outdated, while 9 is unknown here and may be newer, so it is left
// alone.
bool RelayServer::HoldsOlderList(std::uint8_t configIdLow) const {
    std::shared_lock lock(m_listMutex);
    if (!m_haveList || configIdLow == static_cast<std::uint8_t>(m_listConfigId & 0xFF)) return false;
    // A relay whose master went quiet may itself hold an old list.
    const auto liveness =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_options.relayLiveness_s));
    // Without word from its master for the liveness period, a relay stops correcting clients. A
    // process with its own master needs no such test.
    if (!m_options.master && Now() - m_listHeard > liveness) return false;
    return std::find(m_olderConfigLows.begin(), m_olderConfigLows.end(), configIdLow) != m_olderConfigLows.end();
}

// Periodic fleet work, called by relay 0's thread alone, which is why m_lastBeat, m_lastSequence
// and m_upstream have no lock. It sends a heartbeat when the interval has passed, and the upstream
// subscriptions then or as soon as they changed.
void RelayServer::FleetTick(Clock::time_point now) {
    const bool due = now >= m_nextFleetTick.load();
    if (!due && !m_upstreamDirty.load()) return;
    // Cleared before the sets are computed: a change made while SendUpstream runs raises the flag
    // again and is picked up next round. Clearing it afterwards could lose that change.
    m_upstreamDirty = false;
    if (!due) return SendUpstream();
    m_nextFleetTick = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_options.heartbeat_s));
    if (!m_options.master && m_options.masterRelay) {
        RelayFleetPackets::Heartbeat beat;
        beat.configId = ConfigId();
        beat.address = AdvertisedAddress();
        for (std::size_t i = 0; i < m_relays.size(); ++i) beat.ports.push_back(RelayPort(i));
        const auto m = Metrics();
        beat.clients = m.clients;
        beat.streams = m.streams;
        const double elapsed = std::chrono::duration<double>(now - m_lastBeat).count();
        // The exchange stores the present total as the next starting point and yields the
        // datagrams received since the last heartbeat.
        const std::uint64_t received = m.received - m_receivedAtBeat.exchange(m.received);
        // A rate per second: 5000 datagrams over 2.5 s give 2000. The first heartbeat has no
        // earlier time to measure from and reports 0.
        beat.load = m_lastBeat == Clock::time_point{} || elapsed <= 0
                        ? 0
                        : static_cast<std::uint32_t>(static_cast<double>(received) / elapsed);
        m_lastBeat = now;
        // Taken from the wall clock and not the steady one, so that the sequence normally goes on
        // growing after this process restarts; the master refuses a number that is not larger than
        // the last.
        beat.sequence = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::system_clock::now().time_since_epoch())
                                                       .count());
        // If the wall clock stepped back or has not moved by a millisecond, the last number plus
        // one is used.
        if (beat.sequence <= m_lastSequence) beat.sequence = m_lastSequence + 1;
        m_lastSequence = beat.sequence;
        const auto key = std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(m_options.fleetKey.data()), m_options.fleetKey.size());
        // Sent from relay 0's socket on purpose: the master demands that the source port be among
        // the ports listed in the heartbeat.
        SendOne(0, RelayFleetPackets::BuildHeartbeat(beat, key),
                m_options.masterHeartbeat ? *m_options.masterHeartbeat : *m_options.masterRelay);
        m_stats.heartbeatsSent.fetch_add(1, std::memory_order_relaxed);
    }
    // Sent on each tick even if nothing changed, because the owner expires subscriptions that are
    // not renewed.
    SendUpstream();
}

// Subscribes this process, at the relays that own them, to the streams its local clients want.
// Owners get their full set each time, not a difference, so a lost packet is made good by a later
// tick.
void RelayServer::SendUpstream() {
    std::vector<Engine::UdpEndpoint> list;
    {
        std::shared_lock lock(m_listMutex);
        if (!m_haveList) return;
        // Copied, so that neither the stream scan nor the sends hold the list's lock.
        list = m_list;
    }
    std::unordered_map<Engine::UdpEndpoint, std::vector<RelayPackets::Id>, Zorvik::EndpointHash> want;
    std::size_t total = 0;
    // Also guards the modulo below against an empty list.
    if (!list.empty()) {
        std::shared_lock lock(m_streamsMutex);
        for (const auto& [stream, subs] : m_streams) {
            // Only local clients' subscriptions go on: never a relay's, so no loop.
            const bool local = std::any_of(subs.begin(), subs.end(), [](const Subscriber& s) { return !s.relayPeer; });
            if (!local) continue;
            // With a prefix of 258 and four relays, the owner is entry 2.
            const Engine::UdpEndpoint& owner = list[Prefix(stream) % list.size()];
            // Streams owned here need no upstream. Past the cap further streams are left out; the
            // owner cuts a set longer than its own cap as well.
            if (IsOwnRelay(owner) || total >= m_options.maxRelaySubscriptions) continue;
            want[owner].push_back(stream);
            ++total;
        }
    }
    for (auto& [owner, streams] : want) std::sort(streams.begin(), streams.end());
    const auto send = [&](const Engine::UdpEndpoint& owner, const std::vector<RelayPackets::Id>& streams) {
        // Pages of a full list each; a shorter page (maybe empty) ends the set.
        std::size_t at = 0;
        std::uint8_t page = 0;
        for (;;) {
            RelayPackets::ClientInfo info;
            info.configIdLow = page++;
            // An owner that asked this relay to show its address finds its token as the last LAN
            // peer. No token yet is no obstacle: the owner then sends one, which marks the set for
            // sending again.
            if (const auto token = m_upstreamTokens.find(owner); token != m_upstreamTokens.end())
                info.lanPeers.push_back(token->second);
            // With 255 entries to a page, 600 streams go as 255, 255 and 90, and 510 as 255, 255
            // and an empty page. The short last page is what tells ApplyPeerInfo that the set is
            // complete.
            const std::size_t n = std::min(RelayPackets::kMaxListEntries, streams.size() - at);
            info.subscriptions.assign(streams.begin() + static_cast<long>(at), streams.begin() + static_cast<long>(at + n));
            at += n;
            SendOne(0, RelayPackets::BuildClientInfo(info), owner);
            if (n < RelayPackets::kMaxListEntries) break;
        }
    };
    for (const auto& [owner, streams] : want) send(owner, streams);
    // Relays no longer needed hear an empty set: the subscription ends there now.
    for (const auto& [owner, streams] : m_upstream)
        if (!want.count(owner)) send(owner, {});
    // Kept for the next call, which compares against it to find owners that are no longer needed.
    m_upstream = std::move(want);
    m_upstreamCount = total;
}

// The life of one relay port: timed work first, then a short wait, then batches of datagrams until
// the socket is drained. The relay's clients table, its buffers and its log state belong to this
// thread.
void RelayServer::RelayLoop(std::size_t index) {
    Relay& relay = *m_relays[index];
    // Pages are taken only where datagrams land.
    Engine::ZeroedArray<std::array<std::uint8_t, kMaxDatagram_bytes>> buffers(kBatch);
    std::vector<Engine::UdpSocket::Datagram> in(kBatch);
    std::vector<Engine::UdpSocket::Datagram> out;
    out.reserve(kBatch * 4);
    // Sets nextSweep before the loop starts, so that the first round does not find a sweep
    // overdue.
    SweepExpired(index, Now());
    while (m_running.load(std::memory_order_relaxed)) {
        try {
            {
                // The scope ends before the wait, so a relay that merely waits for datagrams does
                // not count as busy.
                const Handling handling(*this);
                const auto now = Now();
                if (now > relay.nextSweep.load()) SweepExpired(index, now);
                SendOffloads(index);
                if (index == 0) FleetTick(now);
            }
            if (m_delayedCount.load(std::memory_order_relaxed) != 0) {
                const Handling handling(*this);
                ReleaseDue(index);
            }
            // Delayed copies fall due as the relay's clock moves, and held
            // ones go once nothing more comes (the harness waits for both
            // before each frame): look again soon.
            const bool faultsInHand = m_delayedCount.load(std::memory_order_relaxed) != 0 ||
                                      m_heldCount.load(std::memory_order_relaxed) != 0;
            const int wait_ms = faultsInHand ? 1 : kPollTimeout_ms;
            if (!relay.socket.WaitReadable(wait_ms)) {
                // Held packets go out only when the socket had nothing to read, so they cannot
                // wait forever for later deliveries to push them out.
                if (m_heldCount.load(std::memory_order_relaxed) != 0) {
                    const Handling handling(*this);
                    ReleaseHeld(index);
                }
                continue;
            }
            const Handling handling(*this);
            for (;;) {
                // Set up anew each round, since the receive fills in length and peer, and the
                // buffer offered must again be the full one.
                for (std::size_t i = 0; i < kBatch; ++i) in[i] = {buffers[i], 0, {}};
                const std::size_t got = relay.socket.ReceiveBatch(in);
                if (got == 0) break;
                m_stats.received.fetch_add(got, std::memory_order_relaxed);
                const auto now = Now();
                // The whole batch is credited before any of it is handled, so an answer to the
                // first datagram can draw on those behind it.
                for (std::size_t i = 0; i < got; ++i) relay.budget.Received(in[i].peer, in[i].length, now);
                out.clear();
                for (std::size_t i = 0; i < got; ++i)
                    HandleRelayDatagram(index, std::span<std::uint8_t>(buffers[i].data(), in[i].length), in[i].peer, out);
                // The queued entries point into buffers instead of owning their bytes, so they
                // must be sent before the next receive overwrites them.
                if (!out.empty()) relay.socket.SendBatch(out);
                for (const auto& [to, token] : relay.metricsAsked) AnswerMetrics(relay.socket, to, token);
                relay.metricsAsked.clear();
                // A batch that is not full means the socket has been emptied, so the loop goes
                // back to waiting.
                if (got < kBatch) break;
                // However much waits, the relay's own clock comes first: a
                // heartbeat or a sweep that is due goes out before more is read.
                const auto after = Now();
                if ((index == 0 && after >= m_nextFleetTick.load()) || after > relay.nextSweep.load()) break;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zorvik-relay: relay %zu: %s\n", index, e.what());
        }
    }
}

// Handles one datagram by its trailer's type. Deliveries that leave through this relay's own
// socket are appended to out for the caller to send in one batch; other answers are sent directly
// or noted in the relay. The datagram is changed in place when it is forwarded.
void RelayServer::HandleRelayDatagram(std::size_t index, std::span<std::uint8_t> datagram,
                                      const Engine::UdpEndpoint& from, std::vector<Engine::UdpSocket::Datagram>& out) {
    Relay& relay = *m_relays[index];
    const auto trailer = RelayPackets::ReadTrailer(datagram);
    if (!trailer) return Drop(relay, "no trailer", from);
    switch (trailer->type) {
        case RelayPacketType::Data: {
            // The tail holds the stream id first and the sender's client id second.
            const auto tail = RelayPackets::ReadDataTail(datagram);
            if (!tail) return Drop(relay, "data packet shorter than its tail", from);
            // Receivers trust the tail's sender id: it must be the client this
            // endpoint named, or a relay of the list forwarded it (and checked it).
            const bool fromRelay = !SenderIsBound(from, tail->second) && IsRelayPeer(from);
            // A peer relay has bound no sender id here, so it is recognised by its endpoint. The
            // sender test comes first: an endpoint that is bound to this very id counts as a
            // client.
            if (fromRelay) {
                m_stats.fromRelays.fetch_add(1, std::memory_order_relaxed);
            } else if (!SenderIsBound(from, tail->second)) {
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
            // Written before the first delivery, because the subscribers share this one buffer.
            RelayPackets::SetRelayByte(datagram, kRelayByte);
            // Held in shared mode through the deliveries: relay threads can forward at the same
            // time, while a change of subscriptions waits.
            std::shared_lock lock(m_streamsMutex);
            auto it = m_streams.find(tail->first);
            if (it == m_streams.end()) return;
            if (m_faultOn.load(std::memory_order_relaxed)) {
                // Same rule and same budget as the normal path below, but deliveries go one by one
                // through the fault lane instead of into the batch.
                for (const Subscriber& s : it->second)
                    if (!(fromRelay && s.relayPeer) && MaySend(s, datagram.size())) DeliverWithFault(index, datagram, s);
                return;
            }
            for (const Subscriber& s : it->second) {
                // What came from a relay goes to clients only: never back or on.
                if (s.relayPeer && fromRelay) continue;
                if (!MaySend(s, datagram.size())) continue;
                if (s.relayPeer) m_stats.crossForwarded.fetch_add(1, std::memory_order_relaxed);
                // A subscriber must hear from the relay it subscribed at. If that is this one, the
                // packet joins the batch; otherwise it leaves at once through the other relay's
                // socket.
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
            // Relays and clients send the same packet with a different meaning: for a relay the
            // configuration byte is a page number, so the two must not be mixed up.
            if (IsRelayPeer(from)) return ApplyPeerInfo(index, from, *info);
            ApplyClientInfo(index, from, *info);
            return;
        }
        case RelayPacketType::MasterRelayConfig:
        case RelayPacketType::GeneralRelayConfig:
            return TakeMasterReply(datagram, from);
        case RelayPacketType::AddressToken: {
            // A relay this one subscribes at asks it to show its address:
            // the next set it sends there echoes the token, at once.
            if (index != 0 || !IsRelayPeer(from)) return;
            const auto token = RelayPackets::ParseAddressToken(datagram);
            if (!token) return Drop(relay, "malformed address token", from);
            // Keeps the table within the number of relays. Emptying it costs little, as an owner
            // that still needs a token sends a new one.
            if (m_upstreamTokens.size() >= m_options.maxRelays && !m_upstreamTokens.count(from)) m_upstreamTokens.clear();
            m_upstreamTokens[from] = *token;
            // Makes the next FleetTick send the sets again, with the token, without waiting for
            // the heartbeat interval.
            m_upstreamDirty = true;
            return;
        }
        case RelayPacketType::RequestLiveRelayMetrics:
            // After the batch's own sends: the answer then also says that
            // everything sent here before it has been forwarded.
            if (const auto token = RelayFleetPackets::ParseMetricsRequest(datagram))
                relay.metricsAsked.emplace_back(from, *token);
            return;
        // Answered for endpoints with a binding, and then within the budget of what they have
        // sent. Both refusals are silent toward the asker and show up in separate counters.
        case RelayPacketType::RequestRelayConfig: {
            if (!RelayPackets::ParseConfigRequest(datagram)) return Drop(relay, "malformed configuration request", from);
            // The reply is larger than the request: only for endpoints that
            // have shown they receive here, never for a forged address.
            if (!IsBound(from)) {
                m_stats.configRefused.fetch_add(1, std::memory_order_relaxed);
                return;
            }
            const auto reply = ConfigReply(RelayPacketType::GeneralRelayConfig);
            // Binding proves nothing of the address: a forged one can bind.
            if (!relay.budget.Spend(from, reply.size())) {
                m_stats.repliesWithheld.fetch_add(1, std::memory_order_relaxed);
                return;
            }
            relay.socket.SendTo(reply, from);
            m_stats.configReplies.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        default:
            // Types for other relays and tools, and types no client sends.
            return;
    }
}

// The count goes up before any work is taken and down after it is finished; Busy reads it last.
RelayServer::Handling::Handling(const RelayServer& s) : server(s) { ++server.m_handling; }

// Lowered before the waiters are woken, so that a woken one sees the new count.
RelayServer::Handling::~Handling() {
    --server.m_handling;
    server.NotifyIdleWaiters();
}

// The lock is passed through, holding nothing, so that a waiter already past taking it is truly
// asleep when the notification comes.
void RelayServer::NotifyIdleWaiters() const {
    { std::lock_guard lock(m_idleLock); }
    m_idleChanged.notify_all();
}

// Whether datagrams or timed work are waiting or being handled. It looks at the sockets without
// reading them, then at the fault lanes, the due times and the offload queues. The loops sleep up
// to 20 ms, so work that is due counts as busy before a thread has noticed it.
bool RelayServer::Busy() const {
    if (!m_running.load()) return false;
    // Work waiting first, the loops' count last: a loop counts itself
    // handling before it takes work, so work is either still waiting or counted.
    if (m_master && m_master->WaitReadable(0)) return true;
    if (m_heartbeat && m_heartbeat->WaitReadable(0)) return true;
    for (const auto& relay : m_relays)
        if (relay->socket.WaitReadable(0)) return true;
    if (m_heldCount.load() != 0) return true;
    // Delayed packets count once their time has come; one due later does not keep the server busy.
    if (m_delayedCount.load() != 0 && AnyDelayedDue()) return true;
    const auto now = Now();
    if (m_master && now > m_nextListCheck.load()) return true;
    if (!m_relays.empty()) {
        // The tick comes round at each interval in any relay, but counts as work only if it has
        // something to send: a heartbeat to a remote master, or subscriptions at other relays.
        const bool fleetWork = (!m_options.master && m_options.masterRelay) || m_upstreamCount.load() != 0 ||
                               m_fleetHasOthers.load();
        if (fleetWork && (m_upstreamDirty.load() || now >= m_nextFleetTick.load())) return true;
    }
    for (const auto& relay : m_relays) {
        // The same strict comparison as in RelayLoop; a looser one here would report a sweep the
        // loop does not yet see as due.
        if (now > relay->nextSweep.load()) return true;
        std::lock_guard lock(relay->offloadLock);
        if (!relay->offloads.empty()) return true;
    }
    return m_handling.load() != 0;
}

// Polls Busy until it is false, which gives true, or the deadline passes, which gives false. Busy
// is asked before the deadline, so an idle server gives true even if the deadline is already past.
bool RelayServer::WaitIdle(Clock::time_point deadline) const {
    for (;;) {
        if (!Busy()) return true;
        const auto now = Clock::now();
        if (now >= deadline) return false;
        // Loops notify when a batch ends; a datagram's arrival is seen on the next look.
        std::unique_lock lock(m_idleLock);
        // Capped at 1 ms, because a notification sent between the Busy call and this wait would be
        // missed.
        m_idleChanged.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(1)));
    }
}

// Queues the stream at each relay, since a relay's clients table may be read by its own thread
// alone. The packets go out when those threads reach SendOffloads.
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
        // The queue is emptied by the swap under the lock, so requests arriving during the sends
        // are kept for the next round.
        streams.swap(relay.offloads);
    }
    std::vector<std::uint8_t> request;
    // The packet is a trailer with an empty body; it does not name the stream.
    RelayPackets::AppendTrailer(request, RelayPacketType::RequestRelayOffload, kRelayByte);
    for (const auto& [endpoint, client] : relay.clients) {
        // A client publishing several of the requested streams still gets one packet.
        const bool publishes = std::any_of(streams.begin(), streams.end(), [&c = client](const RelayPackets::Id& s) {
            return std::find(c.published.begin(), c.published.end(), s) != c.published.end();
        });
        // A few bytes, but to a shown address or within what it sent.
        if (publishes && (client.validated || relay.budget.Spend(endpoint, request.size())))
            SendOne(index, request, endpoint);
    }
}

// May be called before Start, as the number of lanes comes from the options and not from the
// sockets. It also seeds the lanes afresh, so the same settings and the same order of packets in a
// lane give the same decisions.
void RelayServer::SetForwardFault(const RelayForwardFault& fault) {
    std::lock_guard lock(m_faultMutex);
    m_fault = fault;
    // DeliverWithFault lowers the counter before comparing it with zero, so a start at 0 would
    // miss the match.
    if (m_fault.holdBack == 0) m_fault.holdBack = 1;
    const std::size_t relays = m_options.relayPorts.size();
    if (m_faultLanes.size() != relays) m_faultLanes.resize(relays);
    // Each lane gets its own seed, so the threads' interleaving does not change what a given lane
    // draws.
    for (std::size_t i = 0; i < relays; ++i)
        m_faultLanes[i].rng.seed(fault.seed * 0x9E3779B97F4A7C15ull + i);
    // While this is false, the forwarding path skips the fault lock altogether. It is set after
    // the lanes exist, because DeliverWithFault indexes them without a check.
    m_faultOn = fault.drop > 0.0 || fault.duplicate > 0.0 || fault.reorder > 0.0 || fault.delay_s > 0.0 ||
                fault.jitter_s > 0.0;
}

// Sends through the given relay's socket and swallows a socket failure, so callers looping over
// many recipients go on with the next one.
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
    // One roll is split into adjoining bands. With drop 0.1, reorder 0.2 and duplicate 0.1, a roll
    // of 0.05 drops, 0.25 holds back, 0.35 sends twice and 0.7 sends once.
    const double roll = unit(lane.rng);
    int copies = 1;
    if (roll < m_fault.drop) {
        copies = 0;
        m_stats.faultDropped.fetch_add(1, std::memory_order_relaxed);
    } else if (roll < m_fault.drop + m_fault.reorder) {
        // The bytes are copied, since the receive buffer is reused long before the packet leaves.
        // The return skips the countdown below, so a packet being held moves neither itself nor
        // the others forward.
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
        SendFaulted(lane, to.relay, datagram, to.endpoint);
        m_stats.forwarded.fetch_add(1, std::memory_order_relaxed);
    }
    // A delivery went out: held packets come one step nearer their turn.
    for (auto it = lane.held.begin(); it != lane.held.end();) {
        // With holdBack 2, a held packet leaves after the second later packet of this lane that is
        // not held itself. A dropped one counts as a step too.
        if (--it->remaining == 0) {
            SendFaulted(lane, it->relay, it->bytes, it->endpoint);
            m_stats.forwarded.fetch_add(1, std::memory_order_relaxed);
            it = lane.held.erase(it);
            m_heldCount.fetch_sub(1, std::memory_order_relaxed);
        } else {
            ++it;
        }
    }
}

// Sends at once, or queues a copy when a delay or jitter is set. The caller holds m_faultMutex,
// which guards both the lane and m_fault.
void RelayServer::SendFaulted(FaultLane& lane, std::size_t relay, std::span<const std::uint8_t> bytes,
                              const Engine::UdpEndpoint& to) {
    if (m_fault.delay_s <= 0.0 && m_fault.jitter_s <= 0.0) {
        SendOne(relay, bytes, to);
        return;
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // A delay of 0.05 s with jitter 0.02 s and a roll of 0.5 gives 0.06 s. Jitter only adds, so
    // packets with different rolls can overtake one another.
    const double wait_s = m_fault.delay_s + m_fault.jitter_s * unit(lane.rng);
    const auto due = Now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait_s));
    lane.delayed.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), relay, to, due});
    m_delayedCount.fetch_add(1, std::memory_order_relaxed);
}

// Sends the delayed packets of one lane whose time has come. They were counted as forwarded when
// they were queued, so the counter is left alone here.
void RelayServer::ReleaseDue(std::size_t index) {
    std::lock_guard lock(m_faultMutex);
    // There are no lanes until SetForwardFault has been called.
    if (index >= m_faultLanes.size()) return;
    FaultLane& lane = m_faultLanes[index];
    const auto now = Now();
    // In order of their time, so that equal delays keep their order.
    std::stable_sort(lane.delayed.begin(), lane.delayed.end(),
                     [](const DelayedPacket& a, const DelayedPacket& b) { return a.due < b.due; });
    std::size_t sent = 0;
    while (sent < lane.delayed.size() && lane.delayed[sent].due <= now) {
        SendOne(lane.delayed[sent].relay, lane.delayed[sent].bytes, lane.delayed[sent].endpoint);
        ++sent;
    }
    lane.delayed.erase(lane.delayed.begin(), lane.delayed.begin() + static_cast<std::ptrdiff_t>(sent));
    // Lowered after the sends, so that Busy does not see the lane empty while a due packet is
    // still on its way out.
    m_delayedCount.fetch_sub(sent, std::memory_order_relaxed);
}

bool RelayServer::AnyDelayedDue() const {
    std::lock_guard lock(m_faultMutex);
    const auto now = Now();
    for (const FaultLane& lane : m_faultLanes)
        for (const DelayedPacket& d : lane.delayed)
            if (d.due <= now) return true;
    return false;
}

// Sends what is left in a lane once the traffic has paused. These packets skip the delay settings
// and are counted as forwarded here, since holding them back did not count them.
void RelayServer::ReleaseHeld(std::size_t index) {
    std::lock_guard lock(m_faultMutex);
    if (index >= m_faultLanes.size()) return;
    FaultLane& lane = m_faultLanes[index];
    for (const HeldPacket& h : lane.held) {
        SendOne(h.relay, h.bytes, h.endpoint);
        m_stats.forwarded.fetch_add(1, std::memory_order_relaxed);
    }
    // Takes the size before the clear; afterwards it would be zero and the counter would stay up.
    m_heldCount.fetch_sub(lane.held.size(), std::memory_order_relaxed);
    lane.held.clear();
}

// Takes a client's information as its full present state: the streams it publishes and those it
// wants replace what was known. The order matters: room, claim to the id, proof of address, then
// subscriptions.
void RelayServer::ApplyClientInfo(std::size_t index, const Engine::UdpEndpoint& from,
                                  const RelayPackets::ClientInfo& info) {
    Relay& relay = *m_relays[index];
    const auto now = Now();
    // Known clients are renewed even when the table is full. The test stands before Bind, so a
    // client turned away leaves no binding behind.
    if (relay.clients.size() >= m_options.maxClients && !relay.clients.count(from)) {
        m_stats.capRefused.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // On refusal the relay's table is untouched: neither the expiry nor the subscriptions of an
    // existing entry for this endpoint are renewed.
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
    relay.clientCount = relay.clients.size();
    client.lastInfo = now;
    // Comes before the subscriptions are added below, because new entries copy client.validated,
    // while ValidateAddress itself updates the existing ones.
    ValidateAddress(index, from, info, client, now);
    client.published.clear();
    for (const auto& p : info.published) client.published.push_back(p.stream);
    // A client on an older list maps streams to relays that may be gone.
    if (HoldsOlderList(info.configIdLow) && now - client.lastListPush >= std::chrono::seconds(1)) {
        std::vector<std::uint8_t> list;
        {
            std::shared_lock lock(m_listMutex);
            list = m_listReply;
        }
        // Within what the endpoint sent here, or at a later information.
        if (relay.budget.Spend(from, list.size())) {
            // The time is noted only when the list was really sent, so a push the budget withheld
            // is tried again with the next information instead of waiting out the second.
            client.lastListPush = now;
            SendOne(index, list, from);
            m_stats.listsPushed.fetch_add(1, std::memory_order_relaxed);
        } else {
            m_stats.repliesWithheld.fetch_add(1, std::memory_order_relaxed);
        }
    }
    // Sorted and freed of duplicates: set_difference needs sorted ranges, and a stream named twice
    // would otherwise be delivered twice.
    std::vector<RelayPackets::Id> wanted = info.subscriptions;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // The usual case, a mere renewal, ends here without the exclusive lock on the streams.
    if (wanted == client.subscriptions) return;
    std::vector<RelayPackets::Id> removed, added;
    // With {A, B} held and {B, C} wanted, A is removed and C added. B's entry stays in place, so
    // its delivery is not interrupted.
    std::set_difference(client.subscriptions.begin(), client.subscriptions.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(removed));
    std::set_difference(wanted.begin(), wanted.end(), client.subscriptions.begin(), client.subscriptions.end(),
                        std::back_inserter(added));
    // Takes m_streamsMutex itself, so it must be called before the scope below locks it.
    RemoveSubscriptions(index, from, removed);
    {
        std::unique_lock lock(m_streamsMutex);
        for (const auto& stream : added) m_streams[stream].push_back({index, from, false, client.validated});
    }
    if (!added.empty() && m_fleetHasOthers.load()) m_upstreamDirty = true;
    // Moved last, as both differences are computed from the old set.
    client.subscriptions = std::move(wanted);
}

// The counterpart of ApplyClientInfo for another relay. There is no Bind, since a relay forwards
// for many senders and speaks for no id of its own. The set may span several packets and takes
// effect when its last page arrives.
void RelayServer::ApplyPeerInfo(std::size_t index, const Engine::UdpEndpoint& from,
                                const RelayPackets::ClientInfo& info) {
    Relay& relay = *m_relays[index];
    if (relay.clients.size() >= m_options.maxClients && !relay.clients.count(from)) {
        m_stats.capRefused.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    ClientState& peer = relay.clients[from];
    relay.clientCount = relay.clients.size();
    peer.relayPeer = true;
    peer.lastInfo = Now();
    // A relay's address can be forged like a client's: it shows it the same way.
    ValidateAddress(index, from, info, peer, peer.lastInfo);
    // A relay's set comes in pages of full lists, numbered in the byte a
    // client puts its configuration id in; a shorter page ends it.
    if (info.configIdLow == 0) peer.pending.clear();
    for (const auto& stream : info.subscriptions) {
        // Beyond the cap the remaining streams are ignored, and the set then ends with what
        // fitted.
        if (peer.pending.size() >= m_options.maxRelaySubscriptions) break;
        peer.pending.push_back(stream);
    }
    // A full page means that more follow, so the set in force stays until a shorter page comes.
    // Renewal has already happened above, with each page.
    if (info.subscriptions.size() == RelayPackets::kMaxListEntries) return;
    std::vector<RelayPackets::Id> wanted;
    // Leaves pending empty for the next set.
    wanted.swap(peer.pending);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted == peer.subscriptions) return;
    std::vector<RelayPackets::Id> removed, added;
    std::set_difference(peer.subscriptions.begin(), peer.subscriptions.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(removed));
    std::set_difference(wanted.begin(), wanted.end(), peer.subscriptions.begin(), peer.subscriptions.end(),
                        std::back_inserter(added));
    RemoveSubscriptions(index, from, removed);
    {
        std::unique_lock lock(m_streamsMutex);
        // The true marks the entry as a relay's. HandleRelayDatagram then gives it no data that
        // came from a relay, and SendUpstream does not count it as a local subscriber, which keeps
        // streams from circling.
        for (const auto& stream : added) m_streams[stream].push_back({index, from, true, peer.validated});
    }
    peer.subscriptions = std::move(wanted);
}

// Decides whether this endpoint has shown that it receives at its address. A valid echoed token
// settles it for as long as the entry and the id last; otherwise a fresh token is sent, if the
// budget allows. The caller must not hold m_streamsMutex, which is taken here.
void RelayServer::ValidateAddress(std::size_t index, const Engine::UdpEndpoint& from,
                                  const RelayPackets::ClientInfo& info, ClientState& client, Clock::time_point now) {
    if (client.validated && client.validatedAs == info.clientId) return;
    // The token rides as the last LAN peer entry (a relay reads no other).
    const bool echoed = !info.lanPeers.empty() && m_tokens.Check(info.lanPeers.back(), from, info.clientId, now);
    // Remembered so that the subscriptions are rewritten only on a change.
    const bool was = client.validated;
    // Another id from a shown endpoint shows its address anew.
    client.validated = echoed;
    client.validatedAs = info.clientId;
    if (echoed) {
        m_stats.addressesValidated.fetch_add(1, std::memory_order_relaxed);
    } else {
        // Smaller than any client information, so always within budget;
        // spent all the same, so nothing adds up past three times.
        const auto packet = RelayPackets::BuildAddressToken(m_tokens.Issue(from, info.clientId, now), kRelayByte);
        if (m_relays[index]->budget.Spend(from, packet.size())) {
            SendOne(index, packet, from);
            m_stats.tokensSent.fetch_add(1, std::memory_order_relaxed);
        }
    }
    // While an endpoint stays unproven, each of its informations ends here, without the exclusive
    // lock.
    if (was == client.validated) return;
    // Its subscriptions so far take the new state.
    std::unique_lock lock(m_streamsMutex);
    // Subscribers carry their own copy of the flag, so that MaySend need not look into another
    // thread's clients table. The copies have to be brought up to date here.
    for (const auto& stream : client.subscriptions) {
        const auto it = m_streams.find(stream);
        if (it == m_streams.end()) continue;
        for (Subscriber& s : it->second)
            if (s.relay == index && s.endpoint == from) s.validated = client.validated;
    }
}

// Lets a delivery through to a proven address, or charges it to what the endpoint has sent. A true
// answer may have spent budget, so it is to be asked once per delivery. The budget is that of the
// subscriber's relay, where its datagrams arrive, and not that of the relay now forwarding.
bool RelayServer::MaySend(const Subscriber& s, std::size_t bytes) {
    if (s.validated) return true;
    if (m_relays[s.relay]->budget.Spend(s.endpoint, bytes)) return true;
    m_stats.forwardWithheld.fetch_add(1, std::memory_order_relaxed);
    return false;
}

// Takes one endpoint, as subscribed at one relay, off the given streams. Streams it is not
// subscribed to are passed over.
void RelayServer::RemoveSubscriptions(std::size_t index, const Engine::UdpEndpoint& from,
                                      const std::vector<RelayPackets::Id>& streams) {
    if (streams.empty()) return;
    std::unique_lock lock(m_streamsMutex);
    for (const auto& stream : streams) {
        auto it = m_streams.find(stream);
        if (it == m_streams.end()) continue;
        auto& subs = it->second;
        // Both relay and endpoint must match, since the same endpoint may have subscribed at
        // another relay of this process as well.
        subs.erase(std::remove_if(subs.begin(), subs.end(),
                                  [&](const Subscriber& s) { return s.relay == index && s.endpoint == from; }),
                   subs.end());
        // Erased when empty, so that the stream count in Metrics covers streams with subscribers
        // and lookups of abandoned ones end early.
        if (subs.empty()) m_streams.erase(it);
    }
    // The last local subscriber of a stream held elsewhere may have gone.
    if (m_fleetHasOthers.load()) m_upstreamDirty = true;
}

// Removes clients and peers not heard from within the expiry, and works out when the next sweep is
// worthwhile, so the table is not walked on every round.
void RelayServer::SweepExpired(std::size_t index, Clock::time_point now) {
    Relay& relay = *m_relays[index];
    const auto expiry = Expiry();
    SweepBindings(now);
    // A client heard from after now expires after now + expiry.
    Clock::time_point next = now + expiry;
    for (auto it = relay.clients.begin(); it != relay.clients.end();) {
        if (now - it->second.lastInfo > expiry) {
            // The subscriptions go first, while the entry that names them still exists; erasing
            // the client alone would leave data flowing to it.
            RemoveSubscriptions(index, it->first, it->second.subscriptions);
            it = relay.clients.erase(it);
            relay.clientCount = relay.clients.size();
        } else {
            next = std::min(next, it->second.lastInfo + expiry);
            ++it;
        }
    }
    // With an expiry of 30 s and a sweep at 100, clients last heard at 80 and 95 put the next
    // sweep at 110. A client that renews meanwhile just makes that sweep find nothing.
    relay.nextSweep = next;
}

}  // namespace Zorvik
