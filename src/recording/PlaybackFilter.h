#pragma once
// What of a recording the player may hand to the relay client. Recordings
// come from other users: a packet goes in only when its tail names as sender
// a member of the recorded session (as its session block lists them) who is
// no client known live (this client, or a member of any other known
// session), on a recordable stream of the recorded session; keys go in only
// for such members. A member's packet on a stream the layers have not made
// yet (an object's field stream before the object list naming it is
// dispatched) waits. Main thread.

#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "foundation/GuidData.h"
#include "net/transport/SessionMessages.h"

namespace Zorvik {

class PlaybackFilter {
public:
    enum class Verdict { Inject, Wait, Drop };

    // The recorded session and the members its session block names.
    void SetSession(const GuidData& session, const std::vector<Wire::NetSession::MemberInfo>& members);
    void SetSession(const GuidData& session, const std::vector<GuidData>& members);
    void Clear();
    bool HasSession() const { return m_session.has_value(); }

    bool IsMember(const GuidData& client) const;
    Verdict Check(std::span<const std::uint8_t> packet) const;

    // What this client holds live, which a recording must not name: the
    // sessions it knows, watches or waits for the first record of, and this
    // client, the members of those sessions and the clients whose presence
    // it follows.
    static bool IsLiveSession(const GuidData& session);
    static bool IsLiveClient(const GuidData& client);
    // All of them, sessions first.
    static std::vector<GuidData> LiveIds();

private:
    std::optional<GuidData> m_session;
    std::unordered_set<GuidData, GuidDataComparer, GuidDataComparer> m_members;
};

}  // namespace Zorvik
