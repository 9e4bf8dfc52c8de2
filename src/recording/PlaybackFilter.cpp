#include "recording/PlaybackFilter.h"

#include "foundation/GUID.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "recording/RelayRecord.h"

namespace Zorvik {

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

bool PlaybackFilter::IsMember(const GuidData& client) const {
    if (!m_members.count(client)) return false;
    // A recorded id that is also a live one: someone crafted the file.
    if (MyClientID() && client == MyClientID()->GetValues()) return false;
    for (const auto& session : NetSessions::AllSessions()) {
        if (!session || (m_session && session->info.m_sessionID && session->info.m_sessionID->GetValues() == *m_session))
            continue;
        for (const Wire::NetSession::MemberInfo& m : session->info.m_members)
            if (m.m_clientID && m.m_clientID->GetValues() == client) return false;
    }
    return true;
}

PlaybackFilter::Verdict PlaybackFilter::Check(std::span<const std::uint8_t> packet) const {
    const auto tail = RelayPackets::ReadDataTail(packet);
    if (!tail || !m_session) return Verdict::Drop;
    const GuidData sender = ByteCursor(tail->second).Guid();
    if (!IsMember(sender)) return Verdict::Drop;
    // A stream of the recorded session that the layers record. The layers
    // make a stream's id as they meet what it carries: until then it waits.
    GUID* id = RelayRecord::RecordableStream(ByteCursor(tail->first).Guid());
    if (!id) return Verdict::Wait;
    const bool ofSession = id->m_sessionPrefixGuid && id->m_sessionPrefixGuid->GetValues() == *m_session;
    return ofSession ? Verdict::Inject : Verdict::Drop;
}

}  // namespace Zorvik
