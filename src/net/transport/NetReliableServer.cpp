/*
 * Turns handshakes into server-end channels and routes values between those channels and the
 * registered handlers. OnHandshake reads the remote id, ignores it if a channel is already held,
 * asks MakeRoom for a place, then creates the channel and records it in three maps. m_connections,
 * m_senders and m_opened share the same id object as key, so an entry must leave all of them
 * together: Forget clears the last two and the caller erases the first. Callbacks reach the server
 * through the shared cell m_self, which the destructor nulls, so channels and handlers may outlive
 * it.
 */
#include "net/transport/NetReliableServer.h"

#include <algorithm>
#include <exception>

#include "foundation/GUIDS.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelaySender.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

NetReliableServer::NetReliableServer(GUID* prefix, std::string_view streamName)
    : m_runtime(&Engine::Runtime::Get()),
      m_prefixID(prefix),
      m_streamName(streamName),
      m_self(std::make_shared<NetReliableServer*>(this)) {
    // Checked before anything is subscribed: a throwing constructor runs no destructor, so a
    // registration made earlier would stay behind.
    if (!prefix) throw std::invalid_argument("prefix");
    m_handshakeStream =
        StreamGUID::Get(m_prefixID, "ReliableFHandhake_" + m_streamName, NetReliable::kCompatibility);
    std::shared_ptr<NetReliableServer*> self = m_self;
    // The callbacks capture the cell and not the server, so a call arriving after destruction
    // finds null and does nothing.
    m_handshakeHandler = RelayNode::StreamReceiverCallback(HandlerKey(this, 1), [self](MemoryStream& packet) {
        if (*self) (*self)->OnHandshake(packet);
    });
    m_guidChangedHandler = GUID::OnGuidChangedFunc(HandlerKey(this, 2), [self] {
        if (*self) (*self)->OnGuidChanged();
    });
    RelayNode::BeginSubscribe(m_handshakeStream, m_handshakeHandler);
    m_listening = true;
    GUID::AddOnGuidChanged(m_guidChangedHandler);
}

NetReliableServer::~NetReliableServer() {
    *m_self = nullptr;
    // The lookups below depend on the current runtime, which need not be the one this server was
    // built in. Each service is looked up without being created, as it may be gone already when
    // the runtime shuts down.
    Engine::RuntimeScope scope(m_runtime);
    if (m_runtime->FindService<RelayNode::ClassState>()) Unsubscribe();
    if (m_runtime->FindService<GUID::ClassState>()) GUID::RemoveOnGuidChanged(m_guidChangedHandler);
}

void NetReliableServer::Unsubscribe() {
    if (!m_listening) return;
    // Cleared before the call, so OnHandshake ignores whatever still arrives, and a Close followed
    // by the destructor unsubscribes once.
    m_listening = false;
    RelayNode::EndSubscribe(m_handshakeStream, m_handshakeHandler);
}

void NetReliableServer::AddOnReceive(ReceiveFunc handler) {
    for (const auto& h : m_onReceive)
        if (h == handler) return;
    m_onReceive.push_back(std::move(handler));
}

void NetReliableServer::RemoveOnReceive(const ReceiveFunc& handler) {
    m_onReceive.erase(std::remove(m_onReceive.begin(), m_onReceive.end(), handler), m_onReceive.end());
}

std::optional<GuidData> NetReliableServer::SenderOf(const GUID* remote) const {
    if (!remote) return std::nullopt;
    // Found by the address of the id object, not its value: another GUID object with equal
    // contents would miss.
    const auto it = m_senders.find(remote);
    if (it == m_senders.end()) return std::nullopt;
    return it->second;
}

NetReliable* NetReliableServer::Connection(GUID* remote) const {
    if (!remote) return nullptr;
    auto it = m_connections.find(remote);
    return it == m_connections.end() ? nullptr : it->second.get();
}

bool NetReliableServer::Send(GUID* remote, const NetValue& value) {
    NetReliable* channel = Connection(remote);
    if (!channel) return false;
    channel->Send(value, NetReliable::SendMode::Normal);
    return true;
}

void NetReliableServer::SendAll(const NetValue& value) {
    // A copy: a send by loop-back may reach code that changes the dictionary.
    std::vector<std::shared_ptr<NetReliable>> channels;
    channels.reserve(m_connections.size());
    for (const auto& [remote, channel] : m_connections) channels.push_back(channel);
    // The shared pointers keep a channel alive if it is dropped during the loop. One opened
    // meanwhile does not get this value.
    for (const auto& channel : channels) channel->Send(value, NetReliable::SendMode::Normal);
}

void NetReliableServer::Close() {
    Unsubscribe();
    Connections closing;
    // Emptied before the channels close, so code reached from a Close finds no connection here.
    closing.swap(m_connections);
    // The updater keeps each channel for its final delivery period.
    for (auto& [remote, channel] : closing) channel->Close(NetReliable::kCloseOnReceive_s);
    m_senders.clear();
    m_opened.clear();
}

void NetReliableServer::DropGivenUp() {
    for (auto it = m_connections.begin(); it != m_connections.end();)
        if (it->second->RemoveMe()) {
            // Must come before the erase, which invalidates the iterator that supplies the key.
            Forget(it->first);
            it = m_connections.erase(it);
        } else
            ++it;
}

// A linear scan by value, because a received id has no id object to look up yet. The connection
// limit keeps it short.
NetReliableServer::Connections::const_iterator NetReliableServer::FindConnection(const GuidData& remote) const {
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
        if (it->first->GetValues() == remote) return it;
    return m_connections.end();
}

// One pass does one of two things: it drops the first channel found to have failed its probe, or
// it probes one candidate and returns false. With channels silent for 5, 12 and 40 s and none
// probed, the 40 s one is probed and the current handshake gains nothing. A handshake after the
// probe has expired can then take that place.
bool NetReliableServer::EvictUnanswering(const std::optional<GuidData>& of) {
    auto longest = m_connections.end();
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (of) {
            const auto sender = m_senders.find(it->first);
            if (sender == m_senders.end() || sender->second != *of) continue;
        }
        const std::shared_ptr<NetReliable>& channel = it->second;
        if (channel->FailedRoomProbe(kEvictProbe_s)) {
            Engine::Debug::LogWarning("NetReliableServer " + m_streamName + " dropped " +
                                      it->first->ToShortString() + ", which did not answer a probe, to make room");
            // The reference points into the map entry, so a copy is needed to keep the channel
            // alive past the erase. Abandon runs last, when the server no longer lists it.
            const std::shared_ptr<NetReliable> gone = channel;
            Forget(it->first);
            m_connections.erase(it);
            gone->Abandon();
            return true;
        }
        // One probe a handshake at most: a flood of them costs its sender
        // a packet for each one sent to a peer.
        if (channel->ProbingForRoom() || channel->SilentFor_s() < kEvictSilent_s) continue;
        if (longest == m_connections.end() || channel->SilentFor_s() > longest->second->SilentFor_s()) longest = it;
    }
    if (longest != m_connections.end()) longest->second->ProbeForRoom();
    return false;
}

void NetReliableServer::Forget(const GUID* remote) {
    m_senders.erase(remote);
    m_opened.erase(remote);
}

bool NetReliableServer::EvictCrowded() {
    const GuidData me = MyClientID()->GetValues();
    std::unordered_map<GuidData, std::size_t, GuidDataComparer, GuidDataComparer> held;
    for (const auto& [remote, bound] : m_senders)
        if (bound != me) ++held[bound];
    const GuidData* crowded = nullptr;
    // Starting at 1 means a sender needs two channels to be chosen, and the tie rule applies only
    // once one has been. With holdings of 3, 3 and 1, the lower id of the first two is taken.
    std::size_t most = 1;
    for (const auto& [sender, n] : held)
        // Ties go to the lower id, so the choice is the same on every run.
        if (n > most || (n == most && crowded &&
                         (sender.v1 < crowded->v1 || (sender.v1 == crowded->v1 && sender.v2 < crowded->v2)))) {
            most = n;
            crowded = &sender;
        }
    if (!crowded) return false;
    auto oldest = m_connections.end();
    std::uint64_t oldestAt = 0;
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        const auto bound = m_senders.find(it->first);
        if (bound == m_senders.end() || bound->second != *crowded) continue;
        const auto opened = m_opened.find(it->first);
        // This is an opening number, not a time, so the smallest marks the oldest channel.
        const std::uint64_t at = opened == m_opened.end() ? 0 : opened->second;
        if (oldest == m_connections.end() || at < oldestAt) {
            oldest = it;
            oldestAt = at;
        }
    }
    if (oldest == m_connections.end()) return false;
    Engine::Debug::LogWarning("NetReliableServer " + m_streamName + " closed " + oldest->first->ToShortString() +
                              " of a client holding " + std::to_string(most) + " connections, for a newcomer");
    const std::shared_ptr<NetReliable> gone = oldest->second;
    Forget(oldest->first);
    m_connections.erase(oldest);
    gone->Abandon();
    return true;
}

// Finished channels go first, so they count against nobody. The limit then depends on the sender:
// this client may fill all 64 places, a sender already holding a channel stops at 48 (64 less a
// quarter), and a newcomer may use all 64 and also displace a crowded sender's channel.
bool NetReliableServer::MakeRoom(const GuidData& sender) {
    DropGivenUp();
    // This client's own ends (loop-back) are not strangers.
    if (sender == MyClientID()->GetValues())
        return m_connections.size() < kMaxConnections || EvictUnanswering(std::nullopt);
    std::size_t fromSender = 0;
    for (const auto& [remote, bound] : m_senders)
        if (bound == sender) ++fromSender;
    if (fromSender >= kMaxConnectionsPerSender) {
        if (!EvictUnanswering(sender)) return false;
        // The dropped channel was this sender's own, so 4 becomes 3 and the limit for known
        // senders still applies below.
        --fromSender;
    }
    if (fromSender > 0) {
        // Known already: the newcomers' share stays free.
        constexpr std::size_t kKnownCap = kMaxConnections - kNewcomerShare;
        // The size is tested again because one eviction may not suffice: from 50 channels it
        // leaves 49, still not under 48.
        return m_connections.size() < kKnownCap || (EvictUnanswering(std::nullopt) && m_connections.size() < kKnownCap);
    }
    return m_connections.size() < kMaxConnections || EvictCrowded() || EvictUnanswering(std::nullopt);
}

void NetReliableServer::OnHandshake(MemoryStream& packet) {
    if (!m_listening) return;
    // Read by value: the id is interned only when it opens a channel.
    const std::size_t start = packet.Position();
    const auto bytes = packet.GetBuffer();
    // The buffer is measured from its beginning, so the read position has to be added to the id's
    // length.
    if (bytes.size() < start + GUID::Length) {
        Engine::Debug::LogWarning("NetReliableServer " + m_streamName + " dropped a handshake cut short");
        return;
    }
    const GuidData remoteValue = GUID::ArrayToVals(bytes, start);
    // The first handshake opens the channel and names its client; a later
    // one for the same channel does not re-own it.
    const std::optional<GuidData> sender = RelaySender::Of(packet, start + GUID::Length, m_handshakeStream);
    // Looked up before the missing-sender test, so a handshake naming no sender for a held channel
    // counts as foreign too: an empty optional differs from any bound id.
    if (const auto held = FindConnection(remoteValue); held != m_connections.end()) {
        const auto bound = m_senders.find(held->first);
        if (bound != m_senders.end() && sender != bound->second) LogForeignHandshake();
        return;
    }
    // A handshake naming no sender (a foreign tail, bytes past the id) opens nothing.
    if (!sender) return;
    if (!MakeRoom(*sender)) {
        // One warning covers a whole run of refusals; the next accepted handshake arms it again.
        if (!m_loggedFull)
            Engine::Debug::LogWarning(
                "NetReliableServer " + m_streamName +
                (m_connections.size() >= kMaxConnections
                     ? " has " + std::to_string(kMaxConnections) + " connections; new handshakes ignored"
                     : " ignored handshakes of a client holding " + std::to_string(kMaxConnectionsPerSender) +
                           " connections"));
        m_loggedFull = true;
        return;
    }
    m_loggedFull = false;
    GUID* remote = GUIDS<GUID>::Get(remoteValue);
    std::shared_ptr<NetReliableServer*> self = m_self;
    // The setup lambda captures locals by reference, so it must run before Create returns. The
    // receive handler inside it outlives this call and therefore captures by value.
    NetReliable::Create(m_prefixID, m_streamName, remote, [&](const std::shared_ptr<NetReliable>& channel) {
        channel->SetGiveUpTimeouts(kConnectTimeout_s, kIdleTimeout_s);
        // Only the handshake's sender may speak on the channel it opened.
        channel->SetExpectedSender(*sender);
        channel->AddOnReceive(NetReliable::ReceiveFunc(HandlerKey(this, 3), [self, remote](const NetValue& value) {
            if (!*self) return;
            // Copied so that a handler may add or remove handlers, or destroy the server, while
            // the loop runs.
            const auto handlers = (*self)->m_onReceive;
            for (const auto& h : handlers) h(value, remote);
        }));
        // Listed before it opens: a loop-back peer may be answered at once.
        m_connections.emplace(remote, channel);
        m_senders[remote] = *sender;
        m_opened[remote] = m_openedCount++;
    });
}

// The first foreign handshake is logged at once and later ones are gathered. If five more fall
// inside the interval and another follows after it, that one logs a count of 6. The public total
// is never reset.
void NetReliableServer::LogForeignHandshake() {
    ++m_foreignHandshakes;
    ++m_foreignSinceLog;
    const double now = Engine::Time::realtimeSinceStartup();
    if (m_loggedForeign && now - m_lastForeignLog_s < NetReliable::kDropLogInterval_s) return;
    Engine::Debug::LogWarning("NetReliableServer " + m_streamName + " dropped " + std::to_string(m_foreignSinceLog) +
                              " handshake(s) for a channel opened by another client");
    m_loggedForeign = true;
    m_lastForeignLog_s = now;
    m_foreignSinceLog = 0;
}

// Only this map uses the id comparer. The other two hash the pointer itself, so a changed id value
// leaves them valid.
void NetReliableServer::OnGuidChanged() { GUID::RebuildDictionary(m_connections); }

}  // namespace Zorvik
