// Host migration and session id change: the host role moving to a member
// (handed over, or taken when the host left), the new-id packet for
// spectators, and moving a session to other relays when a relay asks.
//
// Every member computes the new host and the new id itself from the same
// member list, so nothing is negotiated. New-id packet (raw, on
// StreamGUID::GetGlobal(old id hex, "2.10")): old id (16 bytes, big-endian
// halves) then new id (16 bytes); readers ignore anything after 32 bytes.

#include <algorithm>
#include <limits>

#include "foundation/LocalString.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/RelaySender.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "platform/ui/RichTextParser.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

constexpr const char* kBurstCompatibility = "2.10";

// "seed" and one decimal digit.
bool IsSeed(const std::string& seed) {
    return seed.size() == 5 && seed.compare(0, 4, "seed") == 0 && seed[4] >= '0' && seed[4] <= '9';
}

}  // namespace

GuidData NetSession::MigratedSessionID(const GUID& oldID, const GUID& newHost) {
    return GUID::StringToVals(oldID.ToString() + "_migrate_" + newHost.ToString());
}

GuidData NetSession::ChangedSessionID(const GUID& sessionID, const std::string& seed) {
    return GUID::StringToVals(sessionID.ToString() + "_change_" + seed);
}

void NetSession::ChangeSessionID(const GuidData& newValue) {
    if (!info.m_sessionID) return;
    const GuidData oldValue = info.m_sessionID->GetValues();
    if (oldValue == newValue) return;
    StreamGUID* announce = MakeSessionAnnounceStreamID();
    const GuidData oldAnnounce = announce->GetValues();
    GUID::ChangeGUIDValues(oldValue, newValue, true);
    NetSessions::RekeySession(oldValue, newValue, oldAnnounce, announce->GetValues());
}

// --- handing over ---

void NetSession::MakeHost(ClientGUID* clientID) {
    if (!AmHost()) {
        Engine::Debug::LogError("MakeHost called by a client that is not the host");
        return;
    }
    if (!GetMember(clientID)) {
        Engine::Debug::LogError("MakeHost called for a client that is not a member");
        return;
    }
    if (!m_sessionMemberComms) return;
    ChangeHostMsg msg;
    msg.newHost = clientID;
    m_sessionMemberComms->Send(NetValue(msg));
}

void NetSession::HandleChangeHostMsg(const ChangeHostMsg& msg, ClientGUID* sender) {
    // Only the host gives its role away, and only to a member that is not it.
    const MemberInfo* host = GetHost();
    if (!host || !GUID::SameValue(sender, host->m_clientID)) {
        Engine::Debug::LogWarning("Dropped host change not sent by the host");
        return;
    }
    const MemberInfo* next = GetMember(msg.newHost);
    if (!next || next->m_clientIndex == info.m_hostClientIndex) {
        Engine::Debug::LogWarning("Dropped host change naming no other member");
        return;
    }
    DoHostMigrate(false, msg.newHost);
}

// --- the migration step ---

void NetSession::DoHostMigrate(bool removeOldHost, ClientGUID* newHost) {
    const MemberInfo* me = GetMember(MyClientID());
    if (!me) {
        Engine::Debug::LogError("Trying to host migrate a session I'm not in - ignoring");
        return;
    }
    const std::int32_t old = info.m_hostClientIndex;
    if (me->m_clientIndex == old && m_sessionCommServer) StopSessionCommServer();

    const MemberInfo* next = nullptr;
    std::vector<MemberInfo> remaining;
    if (newHost) {
        next = GetMember(newHost);
    } else {
        for (const auto& m : info.m_members)
            if (m.m_clientIndex != old) remaining.push_back(m);
        for (const auto& m : remaining)
            if (!next || m.m_clientIndex < next->m_clientIndex) next = &m;
    }
    if (!next || !next->m_clientID) {
        Engine::Debug::LogError("Host migrate found no member to take over");
        return;
    }
    const std::int32_t newIndex = next->m_clientIndex;
    const bool iAmNewHost = GUID::SameValue(next->m_clientID, MyClientID());
    const std::string newHostName = next->m_displayName.value_or(std::string());

    StreamGUID* burst = StreamGUID::GetGlobal(info.m_sessionID->ToString(), kBurstCompatibility);
    std::vector<std::uint8_t> data;
    AppendId(data, info.m_sessionID->GetValues());
    const GuidData newValue = MigratedSessionID(*info.m_sessionID, *next->m_clientID);
    Engine::Debug::Log("Change session GUID....");
    ChangeSessionID(newValue);
    AppendId(data, newValue);
    BurstSendNewSession(burst, data);

    info.m_hostClientIndex = newIndex;
    if (!newHost) info.m_members = std::move(remaining);
    m_hostByMigration.reset();
    // Membership changes of the group are the new host's from here on, at
    // every member alike (this runs in the group's frame order).
    if (m_sessionMemberComms) m_sessionMemberComms->SetHostClientID(GetHost() ? GetHost()->m_clientID : nullptr);
    NetBehaviourAvatar::ShowAllNameBadges();

    if (iAmNewHost) {
        UpdateHostClockTime(true);
        Engine::Debug::Log("Host migrate - I am the new host");
        StartSessionCommServer();
        AllSessions().OnHostChanged.Raise(this, old, newIndex, removeOldHost);
        AllSessions().OnBecomeHost.Raise(this, old, newIndex, removeOldHost);
    } else {
        SessionUI::Show(Engine::RichTextParser::Escape(newHostName) + " " +
                        LocalString::Get(LocalizedStrings::Notifications_IsHost).value_or(std::string()));
        AllSessions().OnHostChanged.Raise(this, old, newIndex, removeOldHost);
    }
}

void NetSession::BurstSendNewSession(StreamGUID* guid, const std::vector<std::uint8_t>& data) {
    for (int i = 0; i < kBurstCopies; ++i) {
        MemoryStream packet;
        packet.Write(std::span<const std::uint8_t>(data));
        RelayNode::PublishRaw(guid, packet, true, true);
    }
}

void NetSession::OnSpectateHostMigrateMessage(MemoryStream& data) {
    if (!info.m_sessionID) return;
    const auto bytes = data.GetBuffer();
    if (bytes.size() < kBurstSize_bytes) {
        Engine::Debug::LogWarning("Dropped a short session id change packet");
        return;
    }
    const GuidData claimedOld = GUID::ArrayToVals(bytes, 0);
    if (!(claimedOld == info.m_sessionID->GetValues())) {
        Engine::Debug::Log("\n******Session id is not the same as my current one.");
        return;
    }
    const GuidData newValue = GUID::ArrayToVals(bytes, 16);
    // Only the member that takes over may move the session, and only to the
    // id that its taking over gives.
    StreamGUID* burst = StreamGUID::GetGlobal(info.m_sessionID->ToString(), kBurstCompatibility);
    // A packet from the network ends in the relay tail; one delivered here has none.
    const std::size_t payloadEnd = bytes.size() >= kBurstSize_bytes + RelayPackets::kDataTailSize
                                       ? bytes.size() - RelayPackets::kDataTailSize
                                       : bytes.size();
    const std::optional<GuidData> sender = RelaySender::Of(data, payloadEnd, burst);
    const MemberInfo* from = nullptr;
    if (sender)
        for (const auto& m : info.m_members)
            if (m.m_clientID && m.m_clientID->GetValues() == *sender) from = &m;
    const MemberInfo* host = GetHost();
    const bool fromHost = from && host && from->m_clientIndex == host->m_clientIndex;
    // The member the new id belongs to: the host hands over to another
    // member; anyone else may name only itself.
    const MemberInfo* named = nullptr;
    if (from && fromHost) {
        for (const auto& m : info.m_members)
            if (m.m_clientID && m.m_clientIndex != host->m_clientIndex &&
                MigratedSessionID(*info.m_sessionID, *m.m_clientID) == newValue)
                named = &m;
    } else if (from && MigratedSessionID(*info.m_sessionID, *from->m_clientID) == newValue) {
        named = from;
    }
    if (!named) {
        Engine::Debug::LogWarning("Dropped a session id change not sent by the session's new host");
        return;
    }
    const GuidData newHost = named->m_clientID->GetValues();
    if (!fromHost && !HostGone()) {
        if (!m_heldIDChange || !(m_heldIDChange->to == newValue)) {
            Engine::Debug::Log("Holding a session id change while the host is still heard");
            m_heldIDChange = HeldIDChange{info.m_sessionID->GetValues(), newValue, newHost, DateTime::Now()};
        }
        return;
    }
    m_heldIDChange.reset();
    FollowHostMigration(newValue, newHost);
}

void NetSession::FollowHostMigration(const GuidData& newID, const GuidData& newHost) {
    ChangeSessionID(newID);
    m_hostByMigration = newHost;
    // The members made it host when they moved; so does this copy, or the
    // new host's objects and values would be refused as not the host's
    // until its next announce reaches the new id.
    for (const auto& m : info.m_members)
        if (m.m_clientID && m.m_clientID->GetValues() == newHost) info.m_hostClientIndex = m.m_clientIndex;
}

bool NetSession::HostGone() const { return SecondsBetween(DateTime::Now(), m_lastReceiveTime) > kHostGone_s; }

bool NetSession::ApplyHeldSessionIDChange() {
    if (!m_heldIDChange || !HostGone()) return false;
    const HeldIDChange held = *m_heldIDChange;
    m_heldIDChange.reset();
    if (!info.m_sessionID || !(info.m_sessionID->GetValues() == held.from)) return false;
    Engine::Debug::Log("The host went silent: following the held session id change");
    FollowHostMigration(held.to, held.newHost);
    return true;
}

// --- moving to other relays ---

void NetSession::OffloadSession(const Engine::UdpEndpoint& avoidRelay) {
    if (CurrentState != State::Joined || !AmHost()) return;
    for (int i = 0; i < kOffloadSeeds; ++i) {
        const std::string seed = "seed" + std::to_string(i);
        const GuidData candidate = ChangedSessionID(*info.m_sessionID, seed);
        if (RelayConfig::instance().GetRelayNodeFromStreamGUIDPrefix(candidate.GetPrefix()) == avoidRelay) continue;
        if (m_sessionMemberComms) {
            SessionIDChangeMsg msg;
            msg.seedString = seed;
            m_sessionMemberComms->Send(NetValue(msg));
        }
        return;
    }
}

void NetSession::HandleSessionIDChange(const SessionIDChangeMsg& msg, ClientGUID* sender) {
    const MemberInfo* host = GetHost();
    if (!host || !GUID::SameValue(sender, host->m_clientID)) {
        Engine::Debug::LogWarning("Dropped session id change not sent by the host");
        return;
    }
    if (!msg.seedString || !IsSeed(*msg.seedString)) {
        Engine::Debug::LogWarning("Dropped session id change with a malformed seed");
        return;
    }
    ChangeSessionID(ChangedSessionID(*info.m_sessionID, *msg.seedString));
}

void NetSession::ForceSessionIDChange() {
    if (!info.m_sessionID) return;
    const GuidData newValue = GUID::StringToVals(info.m_sessionID->ToString() + "_another");
    Engine::Debug::Log("Change session GUID....");
    ChangeSessionID(newValue);
}

}  // namespace Zorvik
