#include "net/sessions/NetClientWatcher.h"

#include <algorithm>
#include <exception>

#include "foundation/GUID.h"
#include "foundation/HandlerKey.h"
#include "net/transport/RelaySender.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

namespace {

// Keyed by the watched id's values, so a fresh handler unsubscribes the first.
RelayNode::StreamReceiverCallback Receiver(const GuidData& client) {
    return RelayNode::StreamReceiverCallback(
        HandlerKey(&NetClientWatcher::Class(), static_cast<std::uintptr_t>(client.v1 ^ (client.v2 * 31))),
        [client](MemoryStream& packet) { NetClientWatcher::OnReceive(client, packet); });
}

}  // namespace

NetClientWatcher::ClassState& NetClientWatcher::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

void NetClientWatcher::WatchClient(ClientGUID* clientID) {
    if (!clientID || clientID->isNull()) return;
    ClassState& c = Class();
    const GuidData key = clientID->GetValues();
    if (c.s_allUpdates.count(key)) return;
    ClientWatch watch;
    watch.client = clientID;
    watch.stream = NetClient::GetClientUpdateStreamID(clientID);
    StreamGUID* stream = watch.stream;
    c.s_allUpdates.emplace(key, std::move(watch));
    RelayNode::BeginSubscribe(stream, Receiver(key));
}

void NetClientWatcher::UnwatchClient(const ClientGUID* clientID) {
    if (!clientID) return;
    ClassState& c = Class();
    const auto it = c.s_allUpdates.find(clientID->GetValues());
    if (it == c.s_allUpdates.end()) return;
    RelayNode::EndSubscribe(it->second.stream, Receiver(it->first));
    auto removed = c.s_allUpdates.extract(it);
    if (c.m_showing) c.m_removedWhileShowing.push_back(std::move(removed));
}

void NetClientWatcher::UnwatchAll() {
    ClassState& c = Class();
    for (const auto& [key, watch] : c.s_allUpdates) RelayNode::EndSubscribe(watch.stream, Receiver(key));
    if (!c.m_showing) {
        c.s_allUpdates.clear();
        return;
    }
    while (!c.s_allUpdates.empty()) c.m_removedWhileShowing.push_back(c.s_allUpdates.extract(c.s_allUpdates.begin()));
}

bool NetClientWatcher::IsWatching(const ClientGUID* clientID) {
    return clientID && Class().s_allUpdates.count(clientID->GetValues()) != 0;
}

const NetClientWatcher::LiveClientUpdateV2* NetClientWatcher::GetLiveClientInfo(const ClientGUID* clientID) {
    return clientID ? GetLiveClientInfo(clientID->GetValues()) : nullptr;
}

const NetClientWatcher::LiveClientUpdateV2* NetClientWatcher::GetLiveClientInfo(const GuidData& client) {
    ClassState& c = Class();
    const auto it = c.s_allUpdates.find(client);
    if (it == c.s_allUpdates.end() || !it->second.info.latestUpdate) return nullptr;
    return &*it->second.info.latestUpdate;
}

void NetClientWatcher::RemoveOnReceiveLiveClientInfo(const ReceiveHandler& h) {
    auto& v = Class().OnReceiveLiveClientInfo;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

void NetClientWatcher::OnReceive(const GuidData& client, MemoryStream& packet) {
    ClassState& c = Class();
    const auto it = c.s_allUpdates.find(client);
    if (it == c.s_allUpdates.end()) return;
    // Ids a dropped record brought are not kept (declared first: outlives the record's use).
    GUID::Tentative tentative;
    LiveClientUpdateV2& incoming = c.m_incoming;
    bool read = false;
    try {
        read = NetSerialize::DeserializeInto(packet, incoming);
    } catch (const std::exception&) {
        // Unreadable: stored and announced as none.
    }
    // Anyone may publish on a client's presence stream; only that client
    // speaks for it. Only what a recording plays back skips the check (it was
    // checked when it came live), never a record that arrives live meanwhile.
    if (read && !RelayNode::DeliveringPlayedBack()) {
        const auto sender = RelaySender::Of(packet, packet.Position(), it->second.stream);
        if (!sender || *sender != client) {
            Engine::Debug::LogWarning("Dropped presence record not sent by " + it->second.client->ToString());
            incoming = {};  // its ids go with the scope
            return;
        }
    }
    auto& latest = it->second.info.latestUpdate;
    if (!read) {
        incoming = {};
        latest.reset();
    } else {
        if (latest)
            std::swap(*latest, incoming);
        else
            latest.emplace(std::move(incoming));
        tentative.Keep();
    }
    it->second.info.lastestUpdateTime = Engine::Time::unscaledTime();
    ClientGUID* id = it->second.client;
    // A listener may unwatch: the record stays until every listener has seen it.
    const LiveClientUpdateV2* shown = latest ? &*latest : nullptr;
    struct Showing {
        ClassState& c;
        explicit Showing(ClassState& state) : c(state) { ++c.m_showing; }
        ~Showing() {
            if (--c.m_showing == 0) c.m_removedWhileShowing.clear();
        }
    } showing(c);
    const auto listeners = c.OnReceiveLiveClientInfo;
    for (const auto& h : listeners) h(id, shown);
}

}  // namespace Zorvik
