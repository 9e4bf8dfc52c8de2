/*
 * Decides which recorded packets may enter the running sessions during a playback. SetSession
 * stores the recorded session's id and its members' client ids; Check then reads a packet's sender
 * and stream id and tests them against that state, giving Drop, Wait or Inject. After Clear, Check
 * drops whatever it is given, since no session is set. The live-id queries ignore this state and
 * read the session and client-watcher registries instead.
 */
#include "recording/PlaybackFilter.h"

#include <unordered_set>

#include "foundation/GUID.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "recording/RelayRecord.h"

namespace Zorvik {

// Replaces the earlier session and members rather than adding to them. A member without a client
// id is left out, so its packets fail IsMember.
void PlaybackFilter::SetSession(const GuidData& session, const std::vector<Wire::NetSession::MemberInfo>& members) {
    m_session = session;
    m_members.clear();
    for (const Wire::NetSession::MemberInfo& m : members)
        if (m.m_clientID) m_members.insert(m.m_clientID->GetValues());
}

void PlaybackFilter::SetSession(const GuidData& session, const std::vector<GuidData>& members) {
    m_session = session;
    m_members = {members.begin(), members.end()};
}

void PlaybackFilter::Clear() {
    m_session.reset();
    m_members.clear();
}

// Being in the recorded list is necessary but not enough: the id must also differ from this
// device's own and belong to no other session. The answer can change between calls as sessions
// come and go.
bool PlaybackFilter::IsMember(const GuidData& client) const {
    if (!m_members.count(client)) return false;
    // A recorded id that is also a live one: someone crafted the file.
    if (MyClientID() && client == MyClientID()->GetValues()) return false;
    for (const auto& session : NetSessions::AllSessions()) {
        // The recorded session itself is passed over, because its members are expected there and
        // would otherwise all be refused. A session without an id is still searched.
        if (!session || (m_session && session->info.m_sessionID && session->info.m_sessionID->GetValues() == *m_session))
            continue;
        for (const Wire::NetSession::MemberInfo& m : session->info.m_members)
            if (m.m_clientID && m.m_clientID->GetValues() == client) return false;
    }
    return true;
}

bool PlaybackFilter::IsLiveSession(const GuidData& session) {
    const NetSessions::ClassState& c = NetSessions::Class();
    // These two maps are keyed by session id, so an id counts as live here even when neither
    // session list below holds an object for it.
    if (c.watchedSessions.count(session) || c.firstHosts.count(session)) return true;
    for (const NetSession* s : c.m_liveSessions)
        if (s && s->info.m_sessionID && s->info.m_sessionID->GetValues() == session) return true;
    for (const auto& s : c.m_sessions)
        if (s && s->info.m_sessionID && s->info.m_sessionID->GetValues() == session) return true;
    return false;
}

bool PlaybackFilter::IsLiveClient(const GuidData& client) {
    if (MyClientID() && client == MyClientID()->GetValues()) return true;
    if (NetClientWatcher::Class().s_allUpdates.count(client)) return true;
    const NetSessions::ClassState& c = NetSessions::Class();
    const auto memberOf = [&](const NetSession* s) {
        if (!s) return false;
        for (const Wire::NetSession::MemberInfo& m : s->info.m_members)
            if (m.m_clientID && m.m_clientID->GetValues() == client) return true;
        return false;
    };
    for (const NetSession* s : c.m_liveSessions)
        if (memberOf(s)) return true;
    for (const auto& s : c.m_sessions)
        if (memberOf(s.get())) return true;
    return false;
}

// Session ids come first, then this device's id, then members and watched clients, each id once at
// its first place. With sessions A and B, A in both lists, and this device X a member of both, the
// result is A, B, X.
std::vector<GuidData> PlaybackFilter::LiveIds() {
    std::vector<GuidData> ids;
    std::unordered_set<GuidData, GuidDataComparer, GuidDataComparer> seen;
    const auto add = [&](const GuidData& id) {
        // A default-constructed id stands for none and is left out.
        if (!(id == GuidData{}) && seen.insert(id).second) ids.push_back(id);
    };
    const NetSessions::ClassState& c = NetSessions::Class();
    std::vector<const NetSession*> sessions(c.m_liveSessions.begin(), c.m_liveSessions.end());
    for (const auto& s : c.m_sessions) sessions.push_back(s.get());
    for (const NetSession* s : sessions)
        if (s && s->info.m_sessionID) add(s->info.m_sessionID->GetValues());
    for (const auto& [id, n] : c.watchedSessions) add(id);
    for (const auto& [id, first] : c.firstHosts) add(id);
    if (MyClientID()) add(MyClientID()->GetValues());
    for (const NetSession* s : sessions)
        if (s)
            for (const Wire::NetSession::MemberInfo& m : s->info.m_members)
                if (m.m_clientID) add(m.m_clientID->GetValues());
    for (const auto& [id, watch] : NetClientWatcher::Class().s_allUpdates) add(id);
    return ids;
}

// The order matters: the sender is checked before the stream lookup, so a stranger's packet is
// dropped at once and never gets Wait.
PlaybackFilter::Verdict PlaybackFilter::Check(std::span<const std::uint8_t> packet) const {
    const auto tail = RelayPackets::ReadDataTail(packet);
    if (!tail || !m_session) return Verdict::Drop;
    const GuidData sender = ByteCursor(tail->second).Guid();
    if (!IsMember(sender)) return Verdict::Drop;
    // A stream of the recorded session that the layers record. The layers
    // make a stream's id as they meet what it carries: until then it waits.
    GUID* id = RelayRecord::RecordableStream(ByteCursor(tail->first).Guid());
    // Wait is not final: the same packet can get another verdict once the stream id exists.
    if (!id) return Verdict::Wait;
    const bool ofSession = id->m_sessionPrefixGuid && id->m_sessionPrefixGuid->GetValues() == *m_session;
    return ofSession ? Verdict::Inject : Verdict::Drop;
}

}  // namespace Zorvik
