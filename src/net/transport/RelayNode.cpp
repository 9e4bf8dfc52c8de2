/*
 * Carries stream packets over UDP between this client and the relays and, in LAN mode, directly
 * between clients. FrameUpdate, hooked in by Initialise, drives the receiving side: Poll reads the
 * sockets and queues data packets, AnswerAddressTokens replies to relays, Dispatch then calls the
 * receivers, and ClientTickRound reports this client's streams when due. PublishRaw sends at once:
 * local receivers first, then the stream's relay, then LAN subscribers. The state sits in one
 * ClassState service, with separate locks for the subscription, publish, LAN, queue and socket
 * data. Status passes and tick rounds begin once a master address has reached PostConfigInit;
 * Shutdown stops everything.
 */
#include "net/transport/RelayNode.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/Server.h"
#include "foundation/GUID.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/net/UdpSocketException.h"
#include "storage/Database.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::RelayNode, "Zorvik.RelayNode");

namespace Zorvik {

namespace Debug = Engine::Debug;
using Engine::UdpEndpoint;

namespace {
// The relay poll runs before the reliable-channel updater in EarlyUpdate.
constexpr int kPollHookOrder = -100;

// Packets carry ids as raw bytes while the tables are keyed by GuidData. Ids read from a datagram
// pass through here before a look-up, and ToId is the way back, so one stream yields one key on
// both sides.
GuidData ToGuidData(const RelayPackets::Id& id) { return ByteCursor(id).Guid(); }

RelayPackets::Id ToId(const GuidData& d) { return d.Bytes(); }

double Now() { return Engine::Time::realtimeSinceStartup(); }

// A poll reads up to kReceiveBatch datagrams with one call, into slots of
// the largest datagram UDP carries (nothing queued is ever cut short).
constexpr std::size_t kReceiveBatch = 64;
constexpr std::size_t kMaxDatagram_bytes = 65536;
// The most a frame's packet queue keeps for the next frame: ordinary
// traffic fits many times over.
constexpr std::size_t kKeptQueue_bytes = 1u << 20;
// Failed reads one poll goes past before it leaves the socket for the next.
constexpr int kMaxReadFailuresPerPoll = 64;
}  // namespace

RelayNode::ClassState::ClassState(Engine::Runtime&) {
    if (const char* port = std::getenv("ZORVIK_RELAY_CLIENT_PORT")) {
        char* end = nullptr;
        const long value = std::strtol(port, &end, 10);
        // The whole text must be a number in range: "7000x" stops strtol at the x and is refused,
        // an empty value leaves end at port, and "65536" is too large. "0" is accepted and makes
        // SendSocket try once, with a port of the system's choice. A refused value is logged and
        // leaves m_firstTrafficPort as it was.
        if (end != port && *end == '\0' && value >= 0 && value <= 65535)
            m_firstTrafficPort = static_cast<std::uint16_t>(value);
        else
            Debug::LogError("ZORVIK_RELAY_CLIENT_PORT is not a port: " + std::string(port));
    }
}

RelayNode::ClassState::~ClassState() = default;

RelayNode::ClassState& RelayNode::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

namespace {
// The tap's slot, a service of its own: made when a tap first registers, so
// it outlasts the tap's owner.
struct PacketTapSlot {
    RelayPacketTap* tap = nullptr;
};
}  // namespace

// There is one slot, so a second registration replaces the first. The slot holds a plain pointer
// and does not own the tap, which must unregister before it is destroyed.
void RelayNode::RegisterPacketTap(RelayPacketTap* tap) { Engine::Runtime::Get().Service<PacketTapSlot>().tap = tap; }

// Looks the runtime and the slot up without creating either, so a tap may unregister while there
// is no runtime. The slot is cleared only if it still holds this tap; a tap that was replaced
// earlier can't remove its successor.
void RelayNode::UnregisterPacketTap(RelayPacketTap* tap) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    PacketTapSlot* slot = runtime ? runtime->FindService<PacketTapSlot>() : nullptr;
    if (slot && slot->tap == tap) slot->tap = nullptr;
}

RelayPacketTap* RelayNode::PacketTap() {
    const PacketTapSlot* slot = Engine::Runtime::Get().FindService<PacketTapSlot>();
    return slot ? slot->tap : nullptr;
}

bool RelayNode::IsPlayingRecording() {
    const RelayPacketTap* tap = PacketTap();
    return tap && tap->IsPlayingRecording();
}

// ---------------------------------------------------------------- lifecycle

void RelayNode::Initialise() {
    // The class state and the client id are fetched even on a repeated call; the Initialised flag
    // then keeps the handler, the frame hook and the monitor from being installed twice.
    ClassState& s = Class();
    Debug::Log("RelayNode.Start");
    MyClientID();
    Debug::Log("RelayNode.Initialise");
    if (s.Initialised) return;
    s.Initialised = true;
    // The tables are keyed by id values, so they must be rebuilt when ids change. The key pair
    // (&s, 1) is what Shutdown uses to take this handler off again.
    GUID::AddOnGuidChanged(GUID::OnGuidChangedFunc(HandlerKey(&s, 1), [] { RekeyTables(); }));
    s.m_quitting = false;
    s.m_frameHook = Engine::Runtime::Get().Service<Engine::FrameLoop>().AddHook(Engine::FramePhase::EarlyUpdate,
                                                                                kPollHookOrder, [] { FrameUpdate(); });
    // Started with &s as its owner, which is the handle Shutdown passes to StopAll.
    s.m_monitor = Engine::Runtime::Get().Service<Engine::CoroutineScheduler>().Start(MonitorRelayConfig(), &s);
    Debug::Log("Started MonitorRelayConfig");
}

// FindRelayConfigURL returns once some master address is in force, so each later turn of this loop
// is a fresh look that picks up a changed address. Clearing Initialised ends the loop at its next
// test; Shutdown also stops the coroutine directly.
Engine::Coroutine RelayNode::MonitorRelayConfig() {
    while (Class().Initialised) {
        auto run = FindRelayConfigURL();
        co_await std::move(run);
        co_await Engine::WaitForSeconds(RELAY_MONITOR_INTERVAL_SECONDS);
    }
}

namespace {
// The backend's answer: the master relay's address text and whether IPv6
// relays may be used. Throws on an answer that is not the expected JSON.
std::pair<std::string, bool> ReadRelayConfiguration(const std::string& body) {
    const auto doc = nlohmann::json::parse(body);
    // A missing "relay" object throws, while a missing or null "config2-server" gives an empty
    // address, which the caller treats as no answer yet. IPv6 is switched on by the JSON string
    // "true" alone; a JSON boolean leaves it off.
    const auto& relay = doc.at("relay");
    std::string address;
    if (auto it = relay.find("config2-server"); it != relay.end() && !it->is_null()) address = it->get<std::string>();
    bool allowIPv6 = false;
    if (auto it = relay.find("enable-ipv6"); it != relay.end() && it->is_string())
        allowIPv6 = it->get<std::string>() == "true";
    return {address, allowIPv6};
}
}  // namespace

Engine::Coroutine RelayNode::FindRelayConfigURL() {
    // The request needs an open database and a settled account, so this checks once per frame
    // until both are there. The order of the tests matters: instance() is reached only after
    // exists() has said yes.
    while (!Database::OpenNow() || !Account::exists() || Account::instance()->pending())
        co_await Engine::NextFrame();
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(kConfigFetchDelay_s);
        auto request = Server::GET(Server::URL() + kConfigurationPath, true);
        co_await request->Send();
        co_await Engine::NextFrame();
        // A failed request waits kConfigFetchRetry_s here and then kConfigFetchDelay_s again at
        // the top of the loop, so the two delays add up between attempts.
        if (!Server::OK(*request)) {
            Debug::Log("ErrStr = " + Server::DescribeError(*request));
            co_await Engine::WaitForSecondsRealtime(kConfigFetchRetry_s);
            continue;
        }
        // An empty body becomes "", which the JSON parser rejects by throwing. Bad answers are
        // therefore logged here and the loop asks again after kConfigFetchDelay_s, instead of the
        // exception ending the monitor.
        try {
            const auto [address, allowIPv6] = ReadRelayConfiguration(request->response.Text().value_or(""));
            Debug::Log("FindRelayConfigURL configURL= '" + address + "' allowIPv6=" + (allowIPv6 ? "True" : "False"));
            RelayConfig& config = RelayConfig::instance();
            // Only a new, non-empty address restarts the relay work. Setting the same one again
            // would reset the timers on each monitor turn.
            if (!address.empty() && address != config.CurrentConfigServerURL()) {
                config.SetMasterConfigURL(address, allowIPv6);
                PostConfigInit();
                co_return;
            }
            // Reached when the answer brought nothing new. With an address already in force the
            // search is over; with none, the loop goes on asking until the backend names one.
            if (!config.CurrentConfigServerURL().empty()) co_return;
        } catch (const std::exception& e) {
            Debug::LogError(std::string("FindRelayConfigURL: bad relay configuration: ") + e.what());
        }
    }
}

// Sets the master directly, without asking the backend, under the same rule as FindRelayConfigURL:
// an empty or unchanged address does nothing.
void RelayNode::SetMasterRelay(const std::string& address, bool allowIPv6) {
    RelayConfig& config = RelayConfig::instance();
    if (address.empty() || address == config.CurrentConfigServerURL()) return;
    config.SetMasterConfigURL(address, allowIPv6);
    PostConfigInit();
}

// The tick and the status pass are not threads or coroutines but deadlines that FrameUpdate
// compares with the clock. Calling this again just resets those deadlines, and the "Shutting down"
// lines are log text that stops nothing.
void RelayNode::PostConfigInit() {
    ClassState& s = Class();
    if (s.m_tasksRunning) {
        Debug::Log("RelayNode: Shutting down tick routine");
        Debug::Log("RelayNode: Shutting down config update routine");
    }
    s.m_tasksRunning = true;
    const double now = Now();
    // The tick's first round comes a full round after it starts.
    s.m_tickFastPhase = false;
    // With now = 10 the first tick check falls at 10.25 while the status pass is due at once. The
    // relay list is thus asked for before the first client information goes out.
    s.m_nextTick_s = now + kTickFast_s;
    s.m_nextStatus_s = now;
    Debug::Log("RelayNode: Started tick routine");
    Debug::Log("RelayNode: Started config update routine");
}

// Rebuilds both tables from the ids their streams hold now. Until this has run, a look-up with a
// stream's new values misses the entry filed under its old ones, which would lose its subscribers
// or its mute.
void RelayNode::RekeyTables() {
    ClassState& s = Class();
    auto rekey = [](auto& table) {
        std::remove_reference_t<decltype(table)> fresh;
        for (auto& [key, info] : table) {
            // If two streams now share an id, the one met first keeps the place and the other is
            // logged and dropped with the old table. The move takes effect only when the insertion
            // succeeds.
            if (!fresh.try_emplace(info.m_stream->GetValues(), std::move(info)).second)
                Debug::LogError("Rebuilt dictionary contains duplicate key");
        }
        table.swap(fresh);
    };
    {
        std::lock_guard lock(s.m_subscriptionsLock);
        rekey(s.m_subscribedStreams);
    }
    std::lock_guard lock(s.m_publishedLock);
    rekey(s.m_allPublishedStreams);
}

void RelayNode::Shutdown() {
    ClassState& s = Class();
    // The lambda differs from the one Initialise registered, so it is the key pair that identifies
    // the handler. Both places must build it from the same values.
    GUID::RemoveOnGuidChanged(GUID::OnGuidChangedFunc(HandlerKey(&s, 1), [] {}));
    // Set before the teardown, because SendSocket and ListenerSocket return null once it is true.
    // A send made during the rest of Shutdown then can't open a socket again.
    s.m_quitting = true;
    if (s.m_monitor) {
        Debug::Log("RelayNode: Shutting down relay monitor");
        Engine::Runtime::Get().Service<Engine::CoroutineScheduler>().StopAll(&s);
        s.m_monitor = {};
    }
    if (s.m_frameHook) Engine::Runtime::Get().Service<Engine::FrameLoop>().RemoveHook(s.m_frameHook);
    s.m_frameHook = 0;
    s.m_tasksRunning = false;
    s.Initialised = false;
    CloseListener();
    {
        std::lock_guard lock(s.m_socketLock);
        s.m_sendClient.reset();
    }
    RelayConfig::Destroy();
}

// ---------------------------------------------------------------- switches

void RelayNode::EnableRelayTraffic() {
    Debug::Log("Relay traffic enabled");
    Class().enableRelayTraffic = true;
}

void RelayNode::DisableRelayTraffic() {
    Debug::Log("Relay traffic disabled");
    Class().enableRelayTraffic = false;
}

// Throws while the mode is neither IPv4 nor IPv6, since a socket can't be made without a family.
// FrameUpdate and Broadcast test for Unknown before they get this far.
int RelayNode::AddressFamily() {
    switch (Class().ipMode) {
        case IPMode::IPv4:
            return AF_INET;
        case IPMode::IPv6:
            return AF_INET6;
        default:
            throw Exception("Can't detemine address family");
    }
}

void RelayNode::RequestNewConfig() { RelayConfig::instance().RequestNewConfig(); }

// A stream missing from the publish table counts as not muted, the same reading PublishRaw uses.
bool RelayNode::IsMuted(StreamGUID* stream) {
    ClassState& s = Class();
    std::lock_guard lock(s.m_publishedLock);
    auto it = s.m_allPublishedStreams.find(stream->GetValues());
    return it != s.m_allPublishedStreams.end() && it->second.m_muted;
}

// ---------------------------------------------------------------- publishing

void RelayNode::Publish(StreamGUID* stream, const NetValue& value, bool includeOnLan) {
    MemoryStream payload;
    NetSerialize::Serialize(payload, value);
    PublishRaw(stream, payload, includeOnLan, true);
}

// An entry that is already there is left untouched, so a repeated publish keeps the mute a relay
// has set, the sent count and the first caller's lanOnly. The table stores the stream pointer, not
// a copy, and Associations and RekeyTables follow it later.
void RelayNode::AddStreamToPublishList(StreamGUID* stream, bool lanOnly) {
    if (!stream) return;
    ClassState& s = Class();
    std::lock_guard lock(s.m_publishedLock);
    s.m_allPublishedStreams.try_emplace(stream->GetValues(), PublishedStreamInfo{stream, false, 0, lanOnly});
}

void RelayNode::PurgeAdvertisedStreams() {
    ClassState& s = Class();
    std::lock_guard lock(s.m_publishedLock);
    s.m_allPublishedStreams.clear();
}

// The packet's content is what lies before the payload's cursor, not the whole buffer. Local
// receivers are served even when relay traffic is disabled; the tap, the relay and the LAN
// subscribers come after that switch. A null stream throws, whereas failures in the relay step are
// logged so that the LAN step still runs.
void RelayNode::PublishRaw(StreamGUID* stream, MemoryStream& payload, bool includeOnLan, bool localLoopBack) {
    if (!stream) throw std::invalid_argument("stream");
    ClassState& s = Class();
    const std::size_t end = payload.Position();
    const GuidData key = stream->GetValues();
    if (localLoopBack) {
        bool has = false;
        {
            std::lock_guard lock(s.m_subscriptionsLock);
            has = s.m_subscribedStreams.count(key) != 0;
        }
        if (has) {
            // Receivers get a stream of their own because each delivery rewinds it to 0. The
            // smaller of end and Length is taken, so a cursor set beyond the data can't ask for
            // bytes that don't exist: end 50 with length 40 gives 40.
            MemoryStream local(payload.GetBuffer().first(end < payload.Length() ? end : payload.Length()));
            CallReceivers(key, local);
        }
        payload.SetPosition(end);
    }
    if (!s.enableRelayTraffic) return;
    // Despite its name, includeOnLan decides whether the stream is entered in the publish table.
    // Being listed there is what lets Associations announce the stream and a relay mute it; LAN
    // delivery itself depends on EnableLANMode further down.
    if (includeOnLan) AddStreamToPublishList(stream, false);
    const auto bytes = payload.GetBuffer();
    const auto packet = RelayPackets::BuildData(bytes.first(end < bytes.size() ? end : bytes.size()), ToId(key),
                                                MyClientID()->Bytes());
    try {
        if (RelayPacketTap* tap = PacketTap()) tap->AddPacketData(packet, key);
        // Held through the send so that the iterator stays valid for the sent count.
        // InformBeforePublish leads to Associations, which takes the same lock again on this
        // thread, so the mutex has to be a recursive one.
        std::lock_guard lock(s.m_publishedLock);
        auto it = s.m_allPublishedStreams.find(key);
        const bool muted = it != s.m_allPublishedStreams.end() && it->second.m_muted;
        if (!muted) {
            const UdpEndpoint relay =
                RelayConfig::instance().GetRelayNodeFromStreamGUID(stream, static_cast<int>(Route::Direct));
            if (!RelayConfig::IsNoRelay(relay)) {
                if (it != s.m_allPublishedStreams.end()) it->second.m_sent += static_cast<std::uint32_t>(packet.size());
                ++s.publishedPackets;
                s.m_autoMessage = "SentPackets [ " + std::to_string(s.publishedPackets) + " ]";
                // Must come before the data, so that the relay has been told about this client
                // when the packet is sent.
                InformBeforePublish(relay);
                SendData(relay, packet);
            }
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("RelayNode exception : ") + e.what());
    }
    // LAN subscribers get it whether or not the relays do.
    if (s.EnableLANMode) SendToLanSubscribers(key, packet);
}

// ---------------------------------------------------------------- subscribing

void RelayNode::BeginSubscribe(StreamGUID* stream, const StreamReceiverCallback& receiver) {
    if (!stream) throw std::invalid_argument("stream");
    ClassState& s = Class();
    std::lock_guard lock(s.m_subscriptionsLock);
    SubscribedInfo& info = s.m_subscribedStreams[stream->GetValues()];
    info.m_stream = stream;
    auto list = info.m_callbacks ? std::make_shared<std::vector<StreamReceiverCallback>>(*info.m_callbacks)
                                 : std::make_shared<std::vector<StreamReceiverCallback>>();
    for (const auto& r : *list)
        if (r == receiver) return;
    list->push_back(receiver);
    info.m_callbacks = std::move(list);
    // Lets the next tick check send a round straight away rather than wait out the slow phase, so
    // the relays hear of the new stream sooner.
    s.m_hasNewSubscribers = true;
}

// Swaps in a shortened copy of the list, as BeginSubscribe does with a longer one. A delivery
// already running keeps the old list and can therefore still call the removed receiver once more.
// An unknown stream or receiver is ignored.
void RelayNode::EndSubscribe(StreamGUID* stream, const StreamReceiverCallback& receiver) {
    if (!stream) return;
    ClassState& s = Class();
    std::lock_guard lock(s.m_subscriptionsLock);
    auto it = s.m_subscribedStreams.find(stream->GetValues());
    if (it == s.m_subscribedStreams.end()) return;
    const ReceiverList& cbs = it->second.m_callbacks;
    if (cbs) {
        const auto c = std::find(cbs->begin(), cbs->end(), receiver);
        if (c == cbs->end()) return;
        auto list = std::make_shared<std::vector<StreamReceiverCallback>>(*cbs);
        list->erase(list->begin() + (c - cbs->begin()));
        it->second.m_callbacks = std::move(list);
    }
    // The entry goes with its last receiver, because Associations and BroadcastLanClientInfo
    // announce whatever streams this table holds.
    if (!it->second.m_callbacks || it->second.m_callbacks->empty()) s.m_subscribedStreams.erase(it);
}

namespace {
// Per thread: receivers run on the thread that delivers, and a nested
// delivery (a receiver's own loop-back) sets and restores it.
thread_local bool t_deliveringPlayedBack = false;
}  // namespace

bool RelayNode::DeliveringPlayedBack() { return t_deliveringPlayedBack; }

RelayNode::PlayedBackScope::PlayedBackScope(bool playedBack) : m_was(t_deliveringPlayedBack) {
    t_deliveringPlayedBack = playedBack;
}

// Puts back the earlier value, not false. A live loop-back inside a played-back delivery takes the
// flag from true to false and back to true; a plain reset would make the rest of the outer
// delivery look live.
RelayNode::PlayedBackScope::~PlayedBackScope() { t_deliveringPlayedBack = m_was; }

void RelayNode::CallReceivers(const GuidData& stream, MemoryStream& packet, bool playedBack) {
    ClassState& s = Class();
    std::lock_guard lock(s.m_subscriptionsLock);
    CallReceiversLocked(s, stream, packet, playedBack);
}

// The caller must hold m_subscriptionsLock, and it stays held while the receivers run. A receiver
// that subscribes or publishes takes it again on the same thread, so the mutex has to be
// recursive.
void RelayNode::CallReceiversLocked(ClassState& s, const GuidData& stream, MemoryStream& packet, bool playedBack) {
    const PlayedBackScope origin(playedBack);
    ReceiverList list;
    {
        auto it = s.m_subscribedStreams.find(stream);
        if (it == s.m_subscribedStreams.end() || !it->second.m_callbacks) return;
        // Sharing ownership keeps the list and its callbacks alive even if a receiver unsubscribes
        // the stream and its table entry is erased.
        list = it->second.m_callbacks;
    }
    // Receivers beyond maxReceiversPerStream stay in the list but are not called. They move up
    // when earlier ones unsubscribe.
    const std::size_t n = std::min(list->size(), maxReceiversPerStream);
    for (std::size_t i = 0; i < n; ++i) {
        const StreamReceiverCallback& receiver = (*list)[i];
        // Each receiver reads from the start, wherever the one before it stopped. One that throws
        // is logged and the rest still get the packet.
        packet.SetPosition(0);
        try {
            receiver(packet);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Stream receiver exception caught : ") + e.what());
        }
    }
}

// ---------------------------------------------------------------- sending

void RelayNode::SetStreamHeader(PacketType type, std::vector<std::uint8_t>& packet) {
    RelayPackets::AppendTrailer(packet, type);
}

void RelayNode::SendDataAndHeader(const UdpEndpoint& destination, PacketType type, std::vector<std::uint8_t>& packet) {
    SetStreamHeader(type, packet);
    SendData(destination, packet);
}

// Returns the socket used for sending and for the relays' replies, making it on first use or after
// a send error has asked for a rebind. The callers hold m_socketLock, which guards the pointer and
// keeps the socket alive while they use it. Null means quitting or that no socket could be
// created.
Engine::UdpSocket* RelayNode::SendSocket() {
    ClassState& s = Class();
    if (s.m_quitting) return nullptr;
    if (s.m_sendClient && !s.m_rebindSend) return s.m_sendClient.get();
    if (s.m_rebindSend && s.m_sendClient) {
        s.m_sendClient->Close();
        s.m_sendClient.reset();
    }
    s.m_rebindSend = false;
    const int family = AddressFamily();
    std::unique_ptr<Engine::UdpSocket> socket;
    // A fixed first port is tried upward: with 7000 the attempts are 7000, 7001 and so on,
    // kBindTries in all. Port 0 lets the system choose, so a second attempt would gain nothing.
    const int tries = s.m_firstTrafficPort == 0 ? 1 : kBindTries;
    for (int i = 0; i < tries; ++i) {
        const auto port = static_cast<std::uint16_t>(s.m_firstTrafficPort + i);
        Debug::Log("Trying to bind UDPClient on port " + std::to_string(port) + " with " +
                   (family == AF_INET6 ? "InterNetworkV6" : "InterNetwork"));
        s.BoundUDPTrafficPort = port;
        try {
            socket = std::make_unique<Engine::UdpSocket>(family);
            socket->SetBroadcast(true);
            try {
                socket->SetBufferSizes(kSocketBuffer_bytes, kSocketBuffer_bytes);
            } catch (const Engine::UdpSocketException&) {
                // The system's limits stand.
            }
            // No address reuse: a second socket on the same port would take
            // the relays' replies meant for this one.
            socket->Bind(UdpEndpoint::Any(family, port));
            Debug::Log("UDPClient successfully bound on port " + std::to_string(port));
            s.m_sendClient = std::move(socket);
            return s.m_sendClient.get();
        } catch (const std::exception& e) {
            Debug::Log("Binding Send Client failed");
            if (i == tries - 1) Debug::LogError(std::string("Binding Send Client failed") + e.what());
        }
    }
    // Unbound: the system picks a port at the first send.
    s.BoundUDPTrafficPort = 0;
    // Holds the last socket made even though its bind failed, and later calls return it without
    // trying the ports again until m_rebindSend is set. It is null if creating the socket failed
    // each time, and then the next call starts over.
    s.m_sendClient = std::move(socket);
    return s.m_sendClient.get();
}

// Errors are logged and not passed on, so callers can't tell that a packet was lost, and it is not
// sent again. A socket error marks both sockets; each is remade the next time SendSocket or
// ListenerSocket is asked for it.
void RelayNode::SendData(const UdpEndpoint& destination, std::span<const std::uint8_t> packet) {
    ClassState& s = Class();
    if (s.m_quitting) return;
    std::lock_guard lock(s.m_socketLock);
    try {
        Engine::UdpSocket* socket = SendSocket();
        if (!socket) return;
        socket->SendTo(packet, destination);
    } catch (const Engine::UdpSocketException& e) {
        s.m_rebindSend = true;
        s.m_rebindListener = true;
        Debug::LogError(std::string("Attemting Rebind after SocketException:\n") + e.what());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("RelayNode exception : ") + e.what());
    }
}

// ---------------------------------------------------------------- receiving

void RelayNode::DropMalformed(const std::string& what, const UdpEndpoint& from) {
    ClassState& s = Class();
    // Drops inside the interval are counted but not logged. If one line is logged and 40 more
    // drops follow within the interval, the next drop after it reports 41.
    ++s.m_droppedSinceLog;
    const double now = Now();
    // Rate-limited: a flood of garbage must not flood the log.
    if (now - s.m_lastDropLog_s < kDropLogInterval_s) return;
    Debug::LogWarning("RelayNode dropped " + std::to_string(s.m_droppedSinceLog) +
                      " malformed datagram(s); last: " + what + " from " + from.ToString());
    s.m_droppedSinceLog = 0;
    s.m_lastDropLog_s = now;
}

void RelayNode::ApplyMute(const RelayPackets::Datagram& datagram, const UdpEndpoint& from) {
    // Only a relay of the current list may mute this client's streams.
    if (!RelayConfig::instance().IsKnownRelay(from)) return DropMalformed("mute request from a stranger", from);
    // The request is parsed as a whole before any entry is applied, so a malformed one changes
    // nothing. Streams this client has not listed are skipped, and PublishRaw reads the flag at
    // the next packet.
    const auto entries = RelayPackets::ParseMute(datagram);
    if (!entries) return DropMalformed("malformed mute request", from);
    ClassState& s = Class();
    std::lock_guard lock(s.m_publishedLock);
    for (const auto& e : *entries) {
        auto it = s.m_allPublishedStreams.find(ToGuidData(e.stream));
        if (it != s.m_allPublishedStreams.end()) it->second.m_muted = e.muted;
    }
}

void RelayNode::HandleOffload(const UdpEndpoint& from) {
    // Only a relay of the current list may ask to move a session.
    if (!RelayConfig::instance().IsKnownRelay(from)) return DropMalformed("offload request from a stranger", from);
    ClassState& s = Class();
    if (!s.m_offloadHandler) return;
    // Called through a copy, so the handler may replace or clear m_offloadHandler while it runs
    // without destroying the function being executed.
    const OffloadHandler handler = s.m_offloadHandler;
    handler(from);
}

void RelayNode::TakeAddressToken(const RelayPackets::Datagram& datagram, const UdpEndpoint& from) {
    // Only a relay of the current list: the table holds one per relay.
    if (!RelayConfig::instance().IsKnownRelay(from)) return DropMalformed("address token from a stranger", from);
    const auto token = RelayPackets::ParseAddressToken(datagram);
    if (!token) return DropMalformed("malformed address token", from);
    ClassState& s = Class();
    // A token equal to the one held needs no answer, so a relay that repeats itself causes no
    // traffic. A changed one is stored, and the relay is noted once for AnswerAddressTokens, which
    // runs after the poll; several new tokens in one poll lead to a single reply carrying the
    // latest.
    auto& held = s.m_relayTokens[from];
    if (held == *token) return;
    held = *token;
    if (std::find(s.m_tokensToAnswer.begin(), s.m_tokensToAnswer.end(), from) == s.m_tokensToAnswer.end())
        s.m_tokensToAnswer.push_back(from);
}

void RelayNode::AnswerAddressTokens() {
    ClassState& s = Class();
    if (s.m_tokensToAnswer.empty()) return;
    std::vector<UdpEndpoint> relays;
    // The list is taken out before the traffic switch is tested, so requests that arrive while
    // traffic is disabled are not answered later. The tokens themselves stay in m_relayTokens and
    // go out with the next regular client information.
    relays.swap(s.m_tokensToAnswer);
    if (!s.enableRelayTraffic) return;
    try {
        const double now = Now();
        auto byRelay = Associations(now);
        std::vector<RelayPackets::Id> lanPeers;
        if (s.EnableLANMode) {
            std::lock_guard lock(s.m_lanClientsLock);
            for (const auto& [id, peer] : s.m_lanClients) lanPeers.push_back(ToId(id));
        }
        // Indexing creates an empty association for a relay that serves none of this client's
        // streams. It still gets its token back, with empty stream lists.
        for (const UdpEndpoint& relay : relays) SendClientInfo(relay, byRelay[relay], lanPeers, now);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Client broadcast send : ") + e.what());
    }
}

void RelayNode::HandleDatagram(std::span<const std::uint8_t> bytes, const UdpEndpoint& from) {
    std::optional<RelayPackets::Id> me;
    HandleDatagram(Class(), bytes, from, me);
}

void RelayNode::HandleDatagram(ClassState& s, std::span<const std::uint8_t> bytes, const UdpEndpoint& from,
                               std::optional<RelayPackets::Id>& me) {
    const auto read = RelayPackets::Read(bytes);
    if (!read) return DropMalformed("no trailer", from);
    const RelayPackets::Datagram& datagram = *read;
    // Counts as a sign of life before the type is looked at, so a packet that is ignored further
    // down still keeps the relays from being taken for silent.
    if (datagram.trailer.relayByte >= 1) RelayConfig::instance().SignalActivity();
    switch (datagram.trailer.type) {
        case PacketType::MasterRelayConfig:
        case PacketType::GeneralRelayConfig:
            if (RelayConfig::instance().ReceiveRelayConfig(datagram, from) && s.ipMode == IPMode::IPv6 &&
                !s.hasSignalledIPv6Working) {
                s.hasSignalledIPv6Working = true;
                Debug::LogError("NOT AN ERROR : Successfully received relay config in IPv6 mode");
            }
            return;
        case PacketType::RequestMute:
            return ApplyMute(datagram, from);
        case PacketType::RequestRelayOffload:
            return HandleOffload(from);
        case PacketType::AddressToken:
            return TakeAddressToken(datagram, from);
        case PacketType::LANClientInfo:
            if (!s.EnableLANMode) return;
            return ApplyLanClientInfo(datagram, from);
        case PacketType::Data: {
            if (!s.enableRelayTraffic) return;
            const auto tail = RelayPackets::ReadDataTail(bytes);
            if (!tail) return DropMalformed("data packet shorter than its tail", from);
            // The id is looked up at the first data packet and then kept in the caller's optional,
            // so a batch of hundreds costs one look-up.
            if (!me) me = MyClientID()->Bytes();
            // This client's own data coming back is dropped, since PublishRaw has already served
            // the local receivers. Without this test they would get such a packet twice.
            if (tail->second == *me) return;
            // The whole datagram is queued, tail included. Receivers of network packets therefore
            // see bytes after the payload that the local loop-back does not have.
            return QueueIncoming(s, bytes, ToGuidData(tail->first), false);
        }
        default:
            return;
    }
}

// Takes the stream from the packet's tail as the network path does, but without the test for this
// client's own id or the traffic switch. Packets this client sent itself can therefore be played
// back too. A packet too short for its tail is ignored.
void RelayNode::InjectPlaybackDataPacket(MemoryStream& packet) {
    const auto bytes = packet.GetBuffer();
    const auto tail = RelayPackets::ReadDataTail(bytes);
    if (!tail) return;
    QueueIncoming(bytes, ToGuidData(tail->first), true);
}

void RelayNode::QueueIncoming(std::span<const std::uint8_t> bytes, const GuidData& stream, bool playedBack) {
    QueueIncoming(Class(), bytes, stream, playedBack);
}

void RelayNode::QueueIncoming(ClassState& s, std::span<const std::uint8_t> bytes, const GuidData& stream,
                              bool playedBack) {
    std::lock_guard lock(s.m_queueLock);
    // Packets lie end to end in one byte vector and are found by offset, because growing the
    // vector may move its storage and would break pointers. Packets of 100 and 60 bytes become (0,
    // 100) and (100, 60). The entry must be added before the bytes, while size() is still the
    // packet's start.
    s.m_incomingStreamQueue.push_back({s.m_incomingBytes.size(), bytes.size(), stream, playedBack});
    s.m_incomingBytes.insert(s.m_incomingBytes.end(), bytes.begin(), bytes.end());
}

void RelayNode::PollSocket(Engine::UdpSocket& socket) {
    ClassState& s = Class();
    // The receive buffer holds one batch: kReceiveBatch slots of the largest
    // datagram each.
    if (s.m_receiveBuffer.size() < kReceiveBatch * kMaxDatagram_bytes)
        s.m_receiveBuffer = Engine::ZeroedArray<std::uint8_t>(kReceiveBatch * kMaxDatagram_bytes);
    // The slots point into the shared buffer, 64 times 65536 bytes or 4 MiB, which is allocated
    // once and reused. Slot 3 starts at 196608. The bytes are valid until the next ReceiveBatch,
    // which is why data packets are copied into the queue.
    std::array<Engine::UdpSocket::Datagram, kReceiveBatch> batch;
    for (std::size_t i = 0; i < kReceiveBatch; ++i)
        batch[i].bytes = {s.m_receiveBuffer.data() + i * kMaxDatagram_bytes, kMaxDatagram_bytes};
    // Nothing a poll handles changes this client's id: read once, not per packet.
    std::optional<RelayPackets::Id> me;
    // An unreachable peer reports as a failed read, once, and the next read
    // goes on; a socket that fails read after read is left for the next poll.
    int failures = 0;
    while (socket.IsOpen()) {
        std::size_t got = 0;
        try {
            got = socket.ReceiveBatch(batch);
        } catch (const Engine::UdpSocketException&) {
            if (++failures > kMaxReadFailuresPerPoll) break;
            continue;
        }
        for (std::size_t i = 0; i < got; ++i) {
            // Caught per datagram, so one that makes a handler throw does not cost the rest of the
            // batch.
            try {
                HandleDatagram(s, std::span<const std::uint8_t>(batch[i].bytes.data(), batch[i].length), batch[i].peer, me);
            } catch (const std::exception& e) {
                Debug::LogError(std::string("RelayNode exception : ") + e.what());
            }
        }
        // A short batch emptied the queue.
        if (got < kReceiveBatch) break;
    }
}

// Reads the traffic socket and, in LAN mode, the broadcast listener while holding m_socketLock.
// Data packets are merely queued here; stream receivers run later in Dispatch, after this lock has
// been released.
void RelayNode::Poll() {
    ClassState& s = Class();
    std::lock_guard lock(s.m_socketLock);
    Engine::UdpSocket* socket = nullptr;
    Engine::UdpSocket* listener = nullptr;
    try {
        socket = SendSocket();
        if (s.EnableLANMode) listener = ListenerSocket();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("RelayNode exception : ") + e.what());
        return;
    }
    if (socket) PollSocket(*socket);
    // A listener whose bind failed is kept but unbound, and reading it would be pointless, so it
    // is passed over.
    if (listener && listener->IsBound()) PollSocket(*listener);
}

// Delivers what Poll and the playback queued, in order of arrival. The queue lock is released
// before the receivers run, so a packet queued by a receiver waits for a later dispatch instead of
// extending this one.
void RelayNode::Dispatch() {
    ClassState& s = Class();
    // The queue taken out whole; the emptied lists of the last dispatch
    // take its place, with their room.
    std::vector<IncomingPacket> batch;
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard lock(s.m_queueLock);
        // Two swaps per list: the first fetches the empty spare, the second trades it for the full
        // queue. The queue then continues with the spare's capacity, and in steady traffic neither
        // list has to allocate.
        batch.swap(s.m_dispatchedPackets);
        batch.swap(s.m_incomingStreamQueue);
        bytes.swap(s.m_dispatchedBytes);
        bytes.swap(s.m_incomingBytes);
    }
    // The tap's slot, found once: a tap registered by a receiver goes into
    // this same slot, so it still sees the packets after its registration.
    const PacketTapSlot& taps = Engine::Runtime::Get().Service<PacketTapSlot>();
    // One stream for the batch: each packet is copied into its room.
    MemoryStream packet;
    for (const IncomingPacket& incoming : batch) {
        // Taken anew for each packet, so another thread can subscribe or unsubscribe between two
        // packets instead of waiting for the whole batch.
        std::lock_guard lock(s.m_subscriptionsLock);
        const std::span<const std::uint8_t> data(bytes.data() + incoming.at, incoming.length);
        if (RelayPacketTap* tap = taps.tap) tap->AddPacketData(data, incoming.stream);
        packet.Clear();
        packet.Write(data);
        packet.SetPosition(0);
        CallReceiversLocked(s, incoming.stream, packet, incoming.playedBack);
    }
    batch.clear();
    bytes.clear();
    // A flood of large datagrams leaves no lasting buffer behind.
    if (bytes.capacity() > kKeptQueue_bytes) return;
    // A receiver that dispatched again meanwhile may have left lists of its own.
    std::lock_guard lock(s.m_queueLock);
    // The emptied lists become the spares for the next dispatch, but only where they have more
    // room than what a nested dispatch has put there.
    if (batch.capacity() > s.m_dispatchedPackets.capacity()) s.m_dispatchedPackets.swap(batch);
    if (bytes.capacity() > s.m_dispatchedBytes.capacity()) s.m_dispatchedBytes.swap(bytes);
}

// Groups this client's streams by the relay that serves them: subscriptions on the receive route,
// published streams on the direct route. Streams published on the LAN alone, and those without a
// usable relay, are left out.
std::map<UdpEndpoint, RelayNode::RelayServerAssociations> RelayNode::Associations(double now) {
    ClassState& s = Class();
    RelayConfig& config = RelayConfig::instance();
    std::map<UdpEndpoint, RelayServerAssociations> byRelay;
    {
        std::lock_guard lock(s.m_subscriptionsLock);
        for (auto& [key, info] : s.m_subscribedStreams) {
            const UdpEndpoint relay = config.GetRelayNodeFromStreamGUID(info.m_stream, static_cast<int>(Route::Receive));
            if (!RelayConfig::IsNoRelay(relay)) byRelay[relay].m_subscriptions.push_back(info.m_stream);
        }
    }
    {
        std::lock_guard lock(s.m_publishedLock);
        for (auto& [key, info] : s.m_allPublishedStreams) {
            if (info.m_lanOnly) continue;
            const UdpEndpoint relay = config.GetRelayNodeFromStreamGUID(info.m_stream, static_cast<int>(Route::Direct));
            if (!RelayConfig::IsNoRelay(relay)) byRelay[relay].m_publishedStreams.emplace_back(info.m_stream, info.m_muted);
        }
    }
    // Relays published to within the last kRelayInUse_s get an entry even if no listed stream
    // leads to them, as with streams published without includeOnLan. Indexing byRelay makes that
    // entry, so they keep receiving client information; older relays are forgotten here.
    for (auto it = s.m_relaysInUse.begin(); it != s.m_relaysInUse.end();) {
        if (now - it->second.lastPublish_s > kRelayInUse_s) {
            it = s.m_relaysInUse.erase(it);
            continue;
        }
        byRelay[it->first];
        ++it;
    }
    return byRelay;
}

void RelayNode::SendClientInfo(const UdpEndpoint& relay, const RelayServerAssociations& assoc,
                               const std::vector<RelayPackets::Id>& lanPeers, double now) {
    ClassState& s = Class();
    RelayPackets::ClientInfo info;
    ClientGUID* me = MyClientID();
    info.clientId = me->Bytes();
    // Just the low byte of the configuration id fits the field: id 4660, which is 0x1234, goes out
    // as 0x34, or 52.
    info.configIdLow = static_cast<std::uint8_t>(RelayConfig::instance().CurrentConfigID() & 0xFF);
    info.lanPeers = lanPeers;
    // The relay's address token last: it then forwards here without the
    // budget it holds an address to that has not shown it receives.
    if (auto token = s.m_relayTokens.find(relay); token != s.m_relayTokens.end()) {
        // The token travels as the last LAN peer and counts towards the list limit. A full list
        // gives up one peer, since otherwise the token would exceed kMaxListEntries.
        if (info.lanPeers.size() >= RelayPackets::kMaxListEntries) info.lanPeers.resize(RelayPackets::kMaxListEntries - 1);
        info.lanPeers.push_back(token->second);
    }
    for (StreamGUID* stream : assoc.m_subscriptions) info.subscriptions.push_back(stream->Bytes());
    for (auto& [stream, muted] : assoc.m_publishedStreams) info.published.push_back({stream->Bytes(), muted});
    SendData(relay, RelayPackets::BuildClientInfo(info));
    // Uses find, not indexing, so that informing a relay does not mark it as published to. The
    // time and the id recorded here are what InformBeforePublish compares.
    if (auto it = s.m_relaysInUse.find(relay); it != s.m_relaysInUse.end()) {
        it->second.lastInfo_s = now;
        it->second.informedAs = me->GetValues();
    }
}

// Runs before each relay packet of PublishRaw but sends only when the relay's last information is
// older than kInfoRefresh_s or went out under another client id. After an id change the relay
// would otherwise know this client by its old id until the next tick.
void RelayNode::InformBeforePublish(const UdpEndpoint& relay) {
    ClassState& s = Class();
    const double now = Now();
    RelayInUse& use = s.m_relaysInUse[relay];
    // Must be set before Associations runs: that call erases relays with an old lastPublish_s, and
    // then neither the relay nor the record SendClientInfo updates would be found.
    use.lastPublish_s = now;
    if (now - use.lastInfo_s <= kInfoRefresh_s && use.informedAs == MyClientID()->GetValues()) return;
    try {
        auto byRelay = Associations(now);
        std::vector<RelayPackets::Id> lanPeers;
        if (s.EnableLANMode) {
            std::lock_guard lock(s.m_lanClientsLock);
            for (const auto& [id, peer] : s.m_lanClients) lanPeers.push_back(ToId(id));
        }
        SendClientInfo(relay, byRelay[relay], lanPeers, now);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Client broadcast send : ") + e.what());
    }
}

void RelayNode::ClientTickRound() {
    ClassState& s = Class();
    if (!s.enableRelayTraffic) return;
    // Comes first so that peers which have timed out are not reported to the relays in this round.
    PurgeLAN();
    try {
        RelayConfig& config = RelayConfig::instance();
        // The relays are informed only while they are online, but the LAN broadcast below does not
        // depend on that, so LAN mode works without any relay.
        if (config.IsOnline()) {
            const double now = Now();
            const auto byRelay = Associations(now);
            std::vector<RelayPackets::Id> lanPeers;
            if (s.EnableLANMode) {
                std::lock_guard lock(s.m_lanClientsLock);
                for (const auto& [id, peer] : s.m_lanClients) lanPeers.push_back(ToId(id));
            }
            for (auto& [relay, assoc] : byRelay) SendClientInfo(relay, assoc, lanPeers, now);
        }
        if (s.EnableLANMode) BroadcastLanClientInfo();
    } catch (const Exception& e) {
        if (!e.SkipLogging) Debug::LogError(std::string("Client broadcast send : ") + e.what());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Client broadcast send : ") + e.what());
    }
}

// ---------------------------------------------------------------- LAN mode

void RelayNode::SetLANModeEnabled(bool enabled) {
    ClassState& s = Class();
    if (s.EnableLANMode == enabled) return;
    // Switched off before CloseListener, because ListenerSocket tests this flag and would
    // otherwise open the listener again at the next poll.
    s.EnableLANMode = enabled;
    if (enabled) return;
    // Off: nothing of LAN mode stays, so nothing stale comes back with it.
    CloseListener();
    ClearLANClients();
    std::lock_guard lock(s.m_lanStreamsLock);
    s.m_lanStreamSubscriptions.clear();
}

void RelayNode::SetLANBroadcastTarget(const std::string& address, std::uint16_t port) {
    ClassState& s = Class();
    s.m_lanBroadcastAddress = address;
    // A new port needs a new bind, which ListenerSocket performs at the next poll. A new address
    // needs none, as Broadcast parses the text at each send; a bad address thus shows up as a
    // logged error there, not here.
    if (s.m_lanPort != port) {
        s.m_lanPort = port;
        s.m_rebindListener = true;
    }
}

// Makes the IPv4 socket that hears LAN broadcasts, whatever the relay mode is. Unlike the traffic
// socket it shares its port, so several clients on one machine can each listen. Poll calls it with
// m_socketLock held, and CloseListener takes that lock again, so the mutex has to be recursive.
Engine::UdpSocket* RelayNode::ListenerSocket() {
    ClassState& s = Class();
    if (s.m_quitting || !s.EnableLANMode) return nullptr;
    if (s.m_broadcastListenerClient && !s.m_rebindListener) return s.m_broadcastListenerClient.get();
    CloseListener();
    // Cleared before the attempt, and the socket is stored even if its bind fails. A port that
    // can't be bound is therefore logged once and not retried each frame, until something sets the
    // flag again.
    s.m_rebindListener = false;
    auto socket = std::make_unique<Engine::UdpSocket>(AF_INET);
    try {
        socket->SetBroadcast(true);
        socket->SetReuseAddress(true);
        socket->SetReusePort(true);
        try {
            socket->SetBufferSizes(kSocketBuffer_bytes, kSocketBuffer_bytes);
        } catch (const Engine::UdpSocketException&) {
            // The system's limits stand.
        }
        socket->Bind(UdpEndpoint::Any(AF_INET, s.m_lanPort));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Binding broadcast listener client failed") + e.what());
    }
    s.m_broadcastListenerClient = std::move(socket);
    return s.m_broadcastListenerClient.get();
}

void RelayNode::CloseListener() {
    ClassState& s = Class();
    std::lock_guard lock(s.m_socketLock);
    if (!s.m_broadcastListenerClient) return;
    s.m_broadcastListenerClient->Close();
    s.m_broadcastListenerClient.reset();
}

// Sends from the traffic socket, not the listener. Peers therefore see the traffic port as the
// sender, store it in ApplyLanClientInfo and send their stream packets to it, where Poll reads
// them.
void RelayNode::Broadcast(std::span<const std::uint8_t> packet) {
    ClassState& s = Class();
    if (s.m_quitting || s.ipMode == IPMode::Unknown) return;
    std::lock_guard lock(s.m_socketLock);
    try {
        Engine::UdpSocket* socket = SendSocket();
        if (!socket) return;
        const auto target = UdpEndpoint::Parse(s.m_lanBroadcastAddress, s.m_lanPort);
        if (!target) throw std::invalid_argument("bad LAN broadcast address '" + s.m_lanBroadcastAddress + "'");
        socket->SendTo(packet, *target);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("broadcast exception") + e.what());
    }
}

void RelayNode::BroadcastData(PacketType type, std::vector<std::uint8_t>& payload) {
    SetStreamHeader(type, payload);
    Broadcast(payload);
}

// Repeated in each tick round while LAN mode is on, which keeps this client's entries at its peers
// from timing out. It goes out even with no subscriptions, so that peers still learn of the
// client.
void RelayNode::BroadcastLanClientInfo() {
    ClassState& s = Class();
    RelayPackets::LanClientInfo info;
    info.clientId = MyClientID()->Bytes();
    {
        std::lock_guard lock(s.m_subscriptionsLock);
        for (const auto& [key, sub] : s.m_subscribedStreams) info.subscriptions.push_back(ToId(key));
    }
    Broadcast(RelayPackets::BuildLanClientInfo(info));
}

// Broadcasts to the whole LAN instead of to known subscribers. It does not call local receivers,
// feed the tap or look at the mute flag as PublishRaw does. Listing the stream as lanOnly keeps it
// out of what the relays are told.
void RelayNode::PublishLan(StreamGUID* stream, const NetValue& value) {
    if (!stream) throw std::invalid_argument("stream");
    ClassState& s = Class();
    if (!s.enableRelayTraffic || !s.EnableLANMode) return;
    AddStreamToPublishList(stream, true);
    MemoryStream payload;
    NetSerialize::Serialize(payload, value);
    const auto bytes = payload.GetBuffer();
    const std::size_t end = std::min(payload.Position(), bytes.size());
    Broadcast(RelayPackets::BuildData(bytes.first(end), stream->Bytes(), MyClientID()->Bytes()));
}

void RelayNode::SendToLanSubscribers(const GuidData& stream, std::span<const std::uint8_t> packet) {
    ClassState& s = Class();
    std::vector<UdpEndpoint> targets;
    {
        std::lock_guard lock(s.m_lanStreamsLock);
        auto it = s.m_lanStreamSubscriptions.find(stream);
        if (it == s.m_lanStreamSubscriptions.end()) return;
        // The endpoints are copied so that m_lanStreamsLock is free again before the sends, which
        // then hold just the socket lock. A target that fails is logged and the others still get
        // the packet.
        for (const auto& [endpoint, when] : it->second.m_subscribers) targets.push_back(endpoint);
    }
    std::lock_guard lock(s.m_socketLock);
    for (const UdpEndpoint& target : targets) {
        try {
            Engine::UdpSocket* socket = SendSocket();
            if (!socket) return;
            socket->SendTo(packet, target);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Sending to LAN failure ") + e.what());
        }
    }
}

void RelayNode::ApplyLanClientInfo(const RelayPackets::Datagram& datagram, const UdpEndpoint& from) {
    const auto info = RelayPackets::ParseLanClientInfo(datagram);
    if (!info) return DropMalformed("malformed LAN client information", from);
    // The listener also hears this client's own broadcasts. Without this test it would list itself
    // as a peer and send itself its own streams.
    if (info->clientId == MyClientID()->Bytes()) return;
    ClassState& s = Class();
    const double now = Now();
    {
        std::lock_guard lock(s.m_lanClientsLock);
        auto it = s.m_lanClients.find(ToGuidData(info->clientId));
        // A known client is refreshed even when the table is full, with its new endpoint if that
        // has changed. Only newcomers are turned away at kMaxLanPeers, so a crowd of new ids can't
        // push out peers in use.
        if (it != s.m_lanClients.end())
            it->second = {from, now};
        else if (s.m_lanClients.size() < kMaxLanPeers)
            s.m_lanClients.emplace(ToGuidData(info->clientId), LANClientInfo{from, now});
    }
    // Subscriptions are added or refreshed but not removed here. A stream missing from a peer's
    // latest list lapses in PurgeLAN when its time runs out, so unsubscribing takes effect with
    // that delay.
    std::lock_guard lock(s.m_lanStreamsLock);
    for (const auto& stream : info->subscriptions) {
        auto& subscribers = s.m_lanStreamSubscriptions[ToGuidData(stream)].m_subscribers;
        // The limit applies to new endpoints; one already present is refreshed even at the limit
        // and so does not time out.
        if (subscribers.size() < kMaxLanSubscribersPerStream || subscribers.count(from)) subscribers[from] = now;
    }
}

void RelayNode::PurgeLAN() {
    ClassState& s = Class();
    const double now = Now();
    {
        std::lock_guard lock(s.m_lanStreamsLock);
        for (auto it = s.m_lanStreamSubscriptions.begin(); it != s.m_lanStreamSubscriptions.end();) {
            // Each subscriber carries the time it was last announced, and one exactly
            // LANStreamDropoutTimeout old still stays. A stream left without subscribers is
            // erased, and erase returns the next iterator, so the loop must not advance again.
            std::erase_if(it->second.m_subscribers,
                          [&](const auto& entry) { return now - entry.second > LANStreamDropoutTimeout; });
            it = it->second.m_subscribers.empty() ? s.m_lanStreamSubscriptions.erase(it) : std::next(it);
        }
    }
    std::lock_guard lock(s.m_lanClientsLock);
    std::erase_if(s.m_lanClients, [&](const auto& entry) { return now - entry.second.lastSeen > LANClientDropoutTimeout; });
}

std::optional<UdpEndpoint> RelayNode::GetEndPointForLanClientGUID(const GuidData& client) {
    ClassState& s = Class();
    std::lock_guard lock(s.m_lanClientsLock);
    auto it = s.m_lanClients.find(client);
    if (it == s.m_lanClients.end()) return std::nullopt;
    return it->second.endPoint;
}

void RelayNode::ClearLANClients() {
    ClassState& s = Class();
    std::lock_guard lock(s.m_lanClientsLock);
    s.m_lanClients.clear();
}

// Counts the entries held, which may include some already past their timeout until the next
// PurgeLAN removes them.
std::size_t RelayNode::LANSubscriberCount(const GuidData& stream) {
    ClassState& s = Class();
    std::lock_guard lock(s.m_lanStreamsLock);
    auto it = s.m_lanStreamSubscriptions.find(stream);
    return it == s.m_lanStreamSubscriptions.end() ? 0 : it->second.m_subscribers.size();
}

// One frame's work, in a fixed order: the status pass, reading, token answers, delivery, and last
// the tick, so a subscription made by a receiver in this frame already counts. The time is read
// once, so slow receivers do not shift the deadlines computed from it.
void RelayNode::FrameUpdate() {
    ClassState& s = Class();
    const double now = Now();
    // The pass itself says when it wants to run again: at 20.0 s, a result of 1.0 sets the next
    // one for 21.0 s.
    if (s.m_tasksRunning && now >= s.m_nextStatus_s)
        s.m_nextStatus_s = now + RelayConfig::instance().UpdateRelayStatusPass(now);
    if (s.ipMode != IPMode::Unknown) {
        Poll();
        AnswerAddressTokens();
        Dispatch();
    }
    if (s.m_tasksRunning && now >= s.m_nextTick_s) {
        // A round follows 0.25 s of waiting when a subscription was added in
        // it, else 0.25 s plus 0.75 s.
        if (!s.m_tickFastPhase && !s.m_hasNewSubscribers) {
            // Starting at 10.0 s with no new subscriber, the check at 10.25 lands here and the
            // round follows at 11.0. With a subscriber added by 10.25 the round runs then instead.
            // One added during the slow phase waits for that phase to end.
            s.m_tickFastPhase = true;
            s.m_nextTick_s = now + kTickSlow_s;
        } else {
            try {
                ClientTickRound();
            } catch (const std::exception& e) {
                Debug::LogError(std::string("Client tick thread : ") + e.what());
            }
            // Reset even if the round threw, so a failing round is tried again after a normal wait
            // and not in each frame.
            s.m_hasNewSubscribers = false;
            s.m_tickFastPhase = false;
            s.m_nextTick_s = now + kTickFast_s;
        }
    }
}

}  // namespace Zorvik
