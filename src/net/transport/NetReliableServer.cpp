#include "net/transport/NetReliableServer.h"

#include <algorithm>
#include <exception>

#include "foundation/GUIDS.h"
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
    if (!prefix) throw std::invalid_argument("prefix");
    m_handshakeStream =
        StreamGUID::Get(m_prefixID, "ReliableFHandhake_" + m_streamName, NetReliable::kCompatibility);
    std::shared_ptr<NetReliableServer*> self = m_self;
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
    Engine::RuntimeScope scope(m_runtime);
    if (m_runtime->FindService<RelayNode::ClassState>()) Unsubscribe();
    if (m_runtime->FindService<GUID::ClassState>()) GUID::RemoveOnGuidChanged(m_guidChangedHandler);
}

void NetReliableServer::Unsubscribe() {
    if (!m_listening) return;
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
    for (const auto& channel : channels) channel->Send(value, NetReliable::SendMode::Normal);
}

void NetReliableServer::Close() {
    Unsubscribe();
    Connections closing;
    closing.swap(m_connections);
    // The updater keeps each channel for its final delivery period.
    for (auto& [remote, channel] : closing) channel->Close(NetReliable::kCloseOnReceive_s);
    m_senders.clear();
}

void NetReliableServer::DropGivenUp() {
    for (auto it = m_connections.begin(); it != m_connections.end();)
        if (it->second->RemoveMe()) {
            m_senders.erase(it->first);
            it = m_connections.erase(it);
        } else
            ++it;
}

bool NetReliableServer::EvictSilentLongest() {
    auto longest = m_connections.end();
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
        if (longest == m_connections.end() || it->second->SilentFor_s() > longest->second->SilentFor_s())
            longest = it;
    if (longest == m_connections.end() || longest->second->SilentFor_s() < kEvictSilent_s) return false;
    Engine::Debug::LogWarning("NetReliableServer " + m_streamName + " dropped " +
                              longest->first->ToShortString() + ", silent for " +
                              std::to_string(static_cast<int>(longest->second->SilentFor_s())) +
                              " s, to make room");
    const std::shared_ptr<NetReliable> channel = longest->second;
    m_senders.erase(longest->first);
    m_connections.erase(longest);
    channel->Abandon();
    return true;
}

void NetReliableServer::OnHandshake(MemoryStream& packet) {
    if (!m_listening) return;
    GUID* remote = nullptr;
    const std::size_t start = packet.Position();
    try {
        remote = GUIDS<GUID>::ReadFrom(packet);
    } catch (const std::out_of_range&) {
        Engine::Debug::LogWarning("NetReliableServer " + m_streamName + " dropped a handshake cut short");
        return;
    }
    // The first handshake opens the channel and names its client; a later
    // one for the same channel does not re-own it.
    const std::optional<GuidData> sender = RelaySender::Of(packet, start + 16, m_handshakeStream);
    if (m_connections.count(remote)) {
        const auto bound = m_senders.find(remote);
        if (bound != m_senders.end() && sender != bound->second) LogForeignHandshake();
        return;
    }
    if (m_connections.size() >= kMaxConnections) DropGivenUp();
    if (m_connections.size() >= kMaxConnections && !EvictSilentLongest()) {
        if (!m_loggedFull)
            Engine::Debug::LogWarning("NetReliableServer " + m_streamName + " has " +
                                      std::to_string(kMaxConnections) + " connections; new handshakes ignored");
        m_loggedFull = true;
        return;
    }
    m_loggedFull = false;
    std::shared_ptr<NetReliableServer*> self = m_self;
    NetReliable::Create(m_prefixID, m_streamName, remote, [&](const std::shared_ptr<NetReliable>& channel) {
        channel->SetGiveUpTimeouts(kConnectTimeout_s, kIdleTimeout_s);
        // Only the handshake's sender may speak on the channel it opened.
        if (sender) channel->SetExpectedSender(*sender);
        channel->AddOnReceive(NetReliable::ReceiveFunc(HandlerKey(this, 3), [self, remote](const NetValue& value) {
            if (!*self) return;
            const auto handlers = (*self)->m_onReceive;
            for (const auto& h : handlers) h(value, remote);
        }));
        // Listed before it opens: a loop-back peer may be answered at once.
        m_connections.emplace(remote, channel);
        if (sender)
            m_senders[remote] = *sender;
        else
            m_senders.erase(remote);
    });
}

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

void NetReliableServer::OnGuidChanged() { GUID::RebuildDictionary(m_connections); }

}  // namespace Zorvik
