// Spectators of a session: the host's list of spectators it admitted, the
// pings by which every spectator is counted and every spectator follows its
// host, the rate cap that keeps open spectators' pings near twenty, and the
// checks on each announce that tell members they are watched and send
// spectators away when the host's mode no longer lets them watch.
//
// List packet (raw, on the session's "Spectator" stream): count (int32 LE),
// per spectator client id (16 bytes, big-endian halves) and account id (7-bit
// length, UTF-8), then the session id (16 bytes). Only the host writes it;
// a list, a host ping or a spectator ping is taken only from the client it
// speaks for.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "foundation/LocalString.h"
#include "foundation/GUID.h"
#include "foundation/StrongRandom.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "net/sessions/SessionRecorder.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/RelaySender.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetSerializers.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Debug.h"
#include "backend/Features.h"

namespace Zorvik {

namespace {

// One of the arguments from which all three spectator streams are derived, together with the
// session id and the stream's name. Host and spectators must agree on it to meet on the same
// stream.
constexpr const char* kSpectatorStreamCompatibility = "2.10";
// Account ids in a list packet; the backend's are far shorter.
constexpr std::uint32_t kMaxListAccountBytes = 256;

// Second half of the HandlerKey for this session's readers: 20 for the list, 21 for spectator
// pings, 22 for host pings. Each reader needs its own number, or ending one subscription could
// match another.
enum HandlerSlot : std::uintptr_t { kListReader = 20, kPingReader, kHostPingReader };

// This client's own setting, which is what counts while it hosts. What a session's host announced
// is read with SpectateFlags instead, and the two can differ.
std::int32_t Mode() { return NetSessions::Class().m_spectableModeValue; }

bool Has(std::int32_t flags, NetSessions::SpectateModes flag) { return (flags & flag) != 0; }

// Reads the mode a session announces in its payload. An empty result means the record carries no
// such integer, which callers keep apart from a mode with no flags set.
std::optional<std::int32_t> SpectateFlags(const NetSession::Info& info) {
    return NetSession::PayloadInt(info, "Spectate");
}

// Seconds since t. Receive times are stamped with the local clock when a packet arrives, so ages
// don't depend on another machine's clock.
double AgeOf(const DateTime& t) { return NetSession::SecondsBetween(DateTime::Now(), t); }

// %g drops trailing zeros, so a cap of 0.2 is logged as "0.2" and not as "0.200000".
std::string CapText(float cap) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(cap));
    return text;
}

// A null id is written as sixteen zero bytes, so the fields after it keep their place in the
// packet.
void WriteId(BinaryWriter& w, const GUID* id) {
    const std::array<std::uint8_t, 16> bytes = id ? id->Bytes() : std::array<std::uint8_t, 16>{};
    w.WriteBytes(bytes);
}

GuidData ReadId(BinaryReader& r) {
    const auto bytes = r.ReadBytes(16);
    return GUID::ArrayToVals(bytes, 0);
}

}  // namespace

// --- predicates and counts ---

bool NetSession::IsOpenSpectate() const {
    // A session without a mode in its payload is neither open nor private, so a false here does
    // not imply that IsPrivateSpectate is true.
    const auto flags = SpectateFlags(info);
    return flags && Has(*flags, NetSessions::AllowSpectate) && !Has(*flags, NetSessions::PermissionSpectate);
}

bool NetSession::IsPrivateSpectate() const {
    const auto flags = SpectateFlags(info);
    return flags && Has(*flags, NetSessions::AllowSpectate) && Has(*flags, NetSessions::PermissionSpectate);
}

// Counts by this client's own mode, so the result is 0 while that mode lacks AllowSpectate,
// whatever the two tables hold. In permission mode only the admitted spectators count. Otherwise
// the public estimate is added: 20 public pingers at a cap of 0.2 with 3 admitted spectators give
// 100 + 3 = 103.
int NetSession::GetSpectatorCount() const {
    if (!Features::IsEnabled(Feature::Spectate) || !Has(Mode(), NetSessions::AllowSpectate)) return 0;
    const int permitted = static_cast<int>(m_SpectateMembers.size());
    if (Has(Mode(), NetSessions::PermissionSpectate)) return permitted;
    return PublicSpectatorCount() + permitted;
}

// Scales the pingers up to the spectators they stand for. At a cap of 0.2 about one in five pings,
// so 20 entries mean about 20 / 0.2 = 100 spectators. Rounding up keeps a fraction from being
// lost, and a cap of zero or less is replaced by 1 to avoid dividing by it.
int NetSession::PublicSpectatorCount() const {
    if (m_publicSpectators.empty()) return 0;
    const float cap = m_currentRateCap > 0 ? m_currentRateCap : 1.0f;
    return static_cast<int>(std::ceil(static_cast<double>(m_publicSpectators.size()) / cap));
}

// The returned pointer leads into m_SpectateMembers. Don't keep it across a purge, a removal or a
// newly received list, each of which can destroy the record.
const NetSession::SpectateMemberInfo* NetSession::GetSpectator(const ClientGUID* clientID) const {
    if (!clientID || !Features::IsEnabled(Feature::Spectate)) return nullptr;
    const auto it = m_SpectateMembers.find(clientID->GetValues());
    return it == m_SpectateMembers.end() ? nullptr : &it->second;
}

// Admitting a spectator again replaces its record. Stamping the last ping with the current time
// gives a newcomer the full purge timeout to send its first ping; otherwise PurgeOldSpectators
// could drop it at once.
void NetSession::AddSpectator(ClientGUID* guid, const std::string& accountID) {
    if (!guid || !Features::IsEnabled(Feature::Spectate)) return;
    SpectateMemberInfo record;
    record.m_clientID = guid;
    record.m_accountID = accountID;
    record.m_lastPing = DateTime::Now();
    m_SpectateMembers[guid->GetValues()] = std::move(record);
}

// Goes by the client id alone; the account id is ignored. An unknown or null client changes
// nothing.
void NetSession::RemoveSpectator(ClientGUID* guid, const std::string&) {
    if (guid) m_SpectateMembers.erase(guid->GetValues());
}

// Suspensions are counted, so several callers can hold one at a time and each must release its own
// with EnableSpectateForSession. The count goes up first because the setter looks at it.
void NetSession::DisableSpectateForSession() {
    ++NetSessions::Class().spectateSuspensions;
    NetSessions::m_spectableMode(Mode() | NetSessions::Suspended);
}

// Releases one hold. The flag is cleared here, but the setter puts Suspended back while other
// holds remain: with two holds, the first call leaves the mode suspended and the second lifts it.
// The check for zero keeps the count from going negative.
void NetSession::EnableSpectateForSession() {
    std::int32_t& holds = NetSessions::Class().spectateSuspensions;
    if (holds == 0) {
        Engine::Debug::LogWarning("Spectating resumed by a caller that held no suspension");
        return;
    }
    --holds;
    NetSessions::m_spectableMode(Mode() & ~static_cast<std::int32_t>(NetSessions::Suspended));
}

// --- streams ---

StreamGUID* NetSession::GetSessionSpectatorListStream() {
    // The three streams are derived from the current session id on each call, so the result
    // changes when the session gets a new id. Code that must later end a subscription needs the
    // stream it began with.
    return StreamGUID::Get(info.m_sessionID, kSpectatorListName, kSpectatorStreamCompatibility);
}

StreamGUID* NetSession::GetSessionSpectatorPingStream() {
    return StreamGUID::Get(info.m_sessionID, kSpectatorPingName, kSpectatorStreamCompatibility);
}

StreamGUID* NetSession::GetSessionSpectatorHostPingStream() {
    return StreamGUID::Get(info.m_sessionID, kHostPingName, kSpectatorStreamCompatibility);
}

namespace {

// Builds the callback for one slot. It holds a weak reference, so a packet that arrives after the
// session has gone is ignored rather than read into a dead object. For EndSubscribe the same key
// and slot are passed with an empty reference and no method, since that callback only has to
// identify the subscription.
RelayNode::StreamReceiverCallback Reader(NetSession* key, HandlerSlot slot, std::weak_ptr<NetSession*> self,
                                         void (NetSession::*read)(MemoryStream&)) {
    return RelayNode::StreamReceiverCallback(HandlerKey(key, slot), [self, read](MemoryStream& data) {
        if (auto s = self.lock(); s && *s) ((*s)->*read)(data);
    });
}

}  // namespace

void NetSession::SubscribeSpectatorList() {
    if (!info.m_sessionID) return;
    // The stream is set before the host returns below, because UpdateSpectateList publishes on it.
    // m_listSubscribed stays false for a host, so the client can still subscribe if it later loses
    // that role.
    if (!m_spectatorStream) m_spectatorStream = GetSessionSpectatorListStream();
    // The host writes the list; it never reads one.
    if (m_listSubscribed || AmHost()) return;
    m_listSubscribed = true;
    RelayNode::BeginSubscribe(m_spectatorStream,
                              Reader(this, kListReader, m_self, &NetSession::ReceiveSessionSpectateList));
}

void NetSession::SubscribeSpectatorPings() {
    if (m_pingsSubscribed || !info.m_sessionID) return;
    m_pingsSubscribed = true;
    RelayNode::BeginSubscribe(GetSessionSpectatorPingStream(),
                              Reader(this, kPingReader, m_self, &NetSession::ReceiveSpectatePings));
}

// m_spectatorHostPings doubles as the mark that the subscription exists. PingSpectatedSession can
// therefore call this on every beat without subscribing twice.
void NetSession::SubscribeToSpectateHost() {
    if (m_spectatorHostPings || !info.m_sessionID) return;
    m_spectatorHostPings = GetSessionSpectatorHostPingStream();
    RelayNode::BeginSubscribe(m_spectatorHostPings,
                              Reader(this, kHostPingReader, m_self, &NetSession::ReceiveHostSpectatePings));
    // Starts the silence clock at the moment of subscribing. Without it, the age check in
    // PingSpectatedSession would measure from an old time and could leave before the host had a
    // chance to ping.
    m_hostPingInfo.m_recTime = DateTime::Now();
}

// Ends whichever of the three subscriptions are open and can be called again without effect. The
// ping stream isn't stored but derived again from the session id, so call this before that id
// changes; the list and host ping streams are the stored ones.
void NetSession::EndSpectatorSubscriptions() {
    if (m_listSubscribed && m_spectatorStream)
        RelayNode::EndSubscribe(m_spectatorStream, Reader(this, kListReader, {}, nullptr));
    m_listSubscribed = false;
    if (m_pingsSubscribed && info.m_sessionID)
        RelayNode::EndSubscribe(GetSessionSpectatorPingStream(), Reader(this, kPingReader, {}, nullptr));
    m_pingsSubscribed = false;
    if (m_spectatorHostPings)
        RelayNode::EndSubscribe(m_spectatorHostPings, Reader(this, kHostPingReader, {}, nullptr));
    m_spectatorHostPings = nullptr;
}

// --- the list ---

void NetSession::UpdateSpectateList() {
    if (!Features::IsEnabled(Feature::Spectate)) return;
    if (!Has(Mode(), NetSessions::AllowSpectate) && !Has(Mode(), NetSessions::FriendsOnly)) return;
    if (!AmHost() || !info.m_sessionID) return;
    MemoryStream packet;
    BinaryWriter w(packet);
    // The count comes first because the reader loops by it. Two spectators with 10-byte account
    // ids make 4 + 2 * (16 + 1 + 10) + 16 = 74 bytes.
    w.WriteInt32(static_cast<std::int32_t>(m_SpectateMembers.size()));
    for (const auto& [key, spectator] : m_SpectateMembers) {
        WriteId(w, spectator.m_clientID);
        // A spectator without an account id is written with length 0, so a reader can't tell a
        // missing id from an empty one.
        const std::string account = spectator.m_accountID.value_or(std::string());
        NetSerializers::Write7BitEncoded(static_cast<std::uint32_t>(account.size()), w);
        w.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(account.data()), account.size()));
    }
    // The trailing session id lets a receiver notice that the list belongs to a session id other
    // than the one it holds.
    WriteId(w, info.m_sessionID);
    // Sets the stream (the host reads no list) and hears the pings.
    SubscribeSpectatorList();
    SubscribeSpectatorPings();
    // Sent up to the write position.
    RelayNode::PublishRaw(m_spectatorStream, packet, true, false);
}

void NetSession::ReceiveSessionSpectateList(MemoryStream& data) {
    // After a host change the new host may still hold this reader.
    if (AmHost()) return;
    // Anyone may publish on the list's stream: its ids are kept only once it
    // proved to be the host's (declared first: outlives what holds them).
    GUID::Tentative tentative;
    // The packet is parsed into a local table, and m_SpectateMembers is replaced only after the
    // whole packet was read and its sender checked. A list that fails halfway leaves the old one
    // as it was.
    std::unordered_map<GuidData, SpectateMemberInfo, GuidDataComparer, GuidDataComparer> listed;
    GuidData listedSession{};
    try {
        BinaryReader r(data);
        const std::int32_t count = r.ReadInt32();
        // Checked before the loop, so a forged or damaged count can't drive a long run of reads.
        if (count < 0 || count > kMaxListedSpectators) throw std::runtime_error("bad spectator count");
        const DateTime now = DateTime::Now();
        for (std::int32_t i = 0; i < count; ++i) {
            ClientGUID* client = ClientGUID::FromBytes(r.ReadBytes(16));
            const std::uint32_t length = NetSerializers::Read7BitEncoded(r);
            // One account id over the limit drops the whole list, not just that entry. The length
            // is checked before the bytes are read.
            if (length > kMaxListAccountBytes) throw std::runtime_error("account id too long");
            const auto bytes = r.ReadBytes(length);
            SpectateMemberInfo record;
            record.m_clientID = client;
            record.m_accountID = std::string(bytes.begin(), bytes.end());
            record.m_lastPing = now;
            // If a client is listed twice, the later entry wins.
            listed[client->GetValues()] = std::move(record);
        }
        listedSession = ReadId(r);
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Dropped unreadable spectator list: ") + e.what());
        return;
    }
    const MemberInfo* host = GetHost();
    // Done after parsing because data.Position() must stand at the end of the list's content. The
    // sender also has to match the host this client already knows, not one named by the packet.
    const std::optional<GuidData> sender = RelaySender::Of(data, data.Position(), m_spectatorStream);
    if (!host || !host->m_clientID || !sender || !(*sender == host->m_clientID->GetValues())) {
        Engine::Debug::LogWarning("Dropped spectator list not sent by the session's host");
        return;
    }
    tentative.Keep();
    m_SpectateMembers = std::move(listed);
    // The list came from the right host but for another session id, for instance around a change
    // of id. Its entries must not count for this session, so the table ends up empty.
    if (!info.m_sessionID || !(listedSession == info.m_sessionID->GetValues())) {
        Engine::Debug::Log("session Id doesnt match current session, clearing spectate list");
        m_SpectateMembers.clear();
    }
}

// --- pings ---

void NetSession::PingSpectatedSession() {
    if (!Features::IsEnabled(Feature::Orbiq2) || !info.m_sessionID) return;
    if (ExperienceSession::GetIsSpectator()) {
        SpectatePingInfo ping;
        ping.m_clientID = MyClientID();
        ping.m_recTime = DateTime::Now();
        bool send = true;
        // An admitted spectator pings on every beat, outside the rate cap, because the host keeps
        // its entry alive by these pings.
        if (m_privateSpectate) {
            ping.m_rateCap = 1.0f;
            ping.m_permissionAccepted = true;
        } else {
            // Repeats the cap last heard from the host. The host discards public entries whose cap
            // isn't its current one, so the ping must carry it. Whether to ping at all was drawn
            // in ReceiveHostSpectatePings.
            ping.m_rateCap = m_hostPingInfo.m_rateCap;
            ping.m_permissionAccepted = false;
            send = m_publicSpectatePinger;
        }
        if (send) RelayNode::Publish(GetSessionSpectatorPingStream(), NetValue(ping), true);
        // Must come before the age check below, since a new subscription resets the time that
        // check reads.
        SubscribeToSpectateHost();
        const bool sameSession =
            !m_hostPingInfo.m_sessionID || GUID::SameValue(m_hostPingInfo.m_sessionID, info.m_sessionID);
        // A last host ping that named another session id doesn't count as silence of this one, and
        // a recording being played has no live host to wait for.
        if (AgeOf(m_hostPingInfo.m_recTime) > m_offlineTimeout && sameSession && !SessionRecorder::Playing()) {
            Engine::Debug::LogWarning("Host hasnt been heard from in over 10 seconds. Leaving spectate");
            QuitSpectating(LocalizedStrings::Menu_SpectateNotAvailable);
        }
    }
    if ((Has(Mode(), NetSessions::AllowSpectate) || Has(Mode(), NetSessions::FriendsOnly)) && AmHost()) {
        // Purging comes first so the cap is worked out from spectators still heard, and the host
        // ping sent afterwards carries the new cap.
        PurgeOldSpectators();
        CalculateRateCap();
        SpectatePingHostInfo ping;
        ping.m_clientID = MyClientID();
        ping.m_sessionID = info.m_sessionID;
        ping.m_recTime = DateTime::Now();
        ping.m_rateCap = m_currentRateCap;
        RelayNode::Publish(GetSessionSpectatorHostPingStream(), NetValue(ping), true);
    }
}

void NetSession::ReceiveSpectatePings(MemoryStream& data) {
    // Kept only for a ping in its sender's own name (declared first:
    // outlives the ping and the value).
    GUID::Tentative tentative;
    SpectatePingInfo ping;
    try {
        const NetValue value = NetSerialize::Deserialize(data);
        const SpectatePingInfo* read = value.As<SpectatePingInfo>();
        if (!read || !read->m_clientID) return;
        ping = *read;
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Dropped unreadable spectator ping: ") + e.what());
        return;
    }
    // A ping counts only the client that sent it.
    const std::optional<GuidData> sender = RelaySender::Of(data, data.Position(), GetSessionSpectatorPingStream());
    if (!sender || !(*sender == ping.m_clientID->GetValues())) {
        Engine::Debug::LogWarning("Dropped spectator ping sent in another client's name");
        return;
    }
    tentative.Keep();
    // The receive time replaces whatever time the sender wrote, so a wrong clock can't make an
    // entry look fresh or old.
    ping.m_recTime = DateTime::Now();
    const GuidData key = ping.m_clientID->GetValues();
    if (!ping.m_permissionAccepted) {
        auto it = m_publicSpectators.find(key);
        // A known pinger only has its time refreshed; the stored cap stays that of its first ping.
        // After a cap change the next ping therefore removes the old entry, and the one after it
        // enters the client again with the new cap.
        if (it != m_publicSpectators.end())
            it->second.m_recTime = ping.m_recTime;
        else
            it = m_publicSpectators.emplace(key, ping).first;
        // Only pingers that use the current cap are counted.
        if (it->second.m_rateCap != m_currentRateCap) m_publicSpectators.erase(it);
        return;
    }
    // A ping that claims permission refreshes an admitted spectator but doesn't add one. Entries
    // come from AddSpectator or a received list.
    if (const auto it = m_SpectateMembers.find(key); it != m_SpectateMembers.end()) it->second.m_lastPing = ping.m_recTime;
}

void NetSession::ReceiveHostSpectatePings(MemoryStream& data) {
    // Kept only for the session host's ping (declared first: outlives it).
    GUID::Tentative tentative;
    SpectatePingHostInfo ping;
    try {
        const NetValue value = NetSerialize::Deserialize(data);
        const SpectatePingHostInfo* read = value.As<SpectatePingHostInfo>();
        if (!read) return;
        ping = *read;
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Dropped unreadable host ping: ") + e.what());
        return;
    }
    const MemberInfo* host = GetHost();
    const std::optional<GuidData> sender =
        RelaySender::Of(data, data.Position(), GetSessionSpectatorHostPingStream());
    // Both the sender and the client id inside the ping must be the host's.
    if (!host || !host->m_clientID || !sender || !(*sender == host->m_clientID->GetValues()) ||
        !GUID::SameValue(ping.m_clientID, host->m_clientID)) {
        Engine::Debug::LogWarning("Dropped host ping not sent by the session's host");
        return;
    }
    tentative.Keep();
    ping.m_recTime = DateTime::Now();
    // The draw is repeated only when the cap changes, so the same clients go on pinging between
    // changes. The draw runs from 0 to 1: with a cap of 0.2 about one client in five becomes a
    // pinger, and with a cap of 1 every draw passes.
    if (ping.m_rateCap != m_hostPingInfo.m_rateCap) {
        const double draw =
            static_cast<double>(StrongRandom::GetInt(StrongRandom::kMaxRange)) / (StrongRandom::kMaxRange - 1);
        m_publicSpectatePinger = draw <= ping.m_rateCap;
    } else if (ping.m_rateCap == 1.0f) {
        // Covers a cap of 1 that equals the stored one, where no draw takes place: everyone pings.
        m_publicSpectatePinger = true;
    }
    m_hostPingInfo = ping;
}

// With AllowSpectate off both tables are emptied at once, even if FriendsOnly is set. Otherwise an
// entry goes once its last ping is older than the purge timeout.
void NetSession::PurgeOldSpectators() {
    if (!Has(Mode(), NetSessions::AllowSpectate)) {
        m_publicSpectators.clear();
        m_SpectateMembers.clear();
    }
    std::erase_if(m_publicSpectators,
                  [](const auto& entry) { return AgeOf(entry.second.m_recTime) > SPECTATOR_PURGE_TIMEOUT; });
    std::erase_if(m_SpectateMembers,
                  [](const auto& entry) { return AgeOf(entry.second.m_lastPing) > SPECTATOR_PURGE_TIMEOUT; });
}

void NetSession::CalculateRateCap() {
    const std::size_t pingers = m_publicSpectators.size();
    // Judged on the estimate, not on the pingers: a cap below 1 leaves about
    // twenty pingers, which must not lift the cap again while the spectators
    // it stands for are still there.
    const double estimate = std::ceil(static_cast<double>(pingers) / m_currentRateCap);
    // Small audiences need no cap. This return comes before the time check, so the cap goes back
    // to 1 without waiting for the hold to run out.
    if (estimate < static_cast<double>(kRateCapFrom)) {
        m_currentRateCap = 1.0f;
        return;
    }
    const DateTime now = DateTime::Now();
    // After a change the cap is held for rateCapExpiryTime. Entries made under the old cap are
    // still in the table just after a change, and dividing them by the new cap would give far too
    // high an estimate: 100 old entries at 0.2 would read as 500.
    if (now.Ticks() < m_rateCapUpdateTime.Ticks()) return;
    Engine::Debug::Log("\nUpdatingRate CAP");
    m_rateCapUpdateTime =
        DateTime(now.Ticks() + static_cast<std::int64_t>(rateCapExpiryTime * DateTime::kTicksPerSecond),
                 DateTimeKind::Local);
    Engine::Debug::Log("Old Rate Cap = " + CapText(m_currentRateCap));
    // The cap is the target divided by the estimate. With a target of 20 and an estimate of 100 it
    // becomes 1 / (100 / 20) = 0.2.
    m_currentRateCap = static_cast<float>(1.0 / (estimate / targettedPingMax));
    Engine::Debug::Log("New Rate Cap = " + CapText(m_currentRateCap));
}

// --- checks on an announce of the active session ---

void NetSession::QuitSpectating(LocalizedStrings message) {
    if (SessionRecorder::Playing()) return;
    LeaveSession::QuitRemoteSession([message] {
        SessionUI::Dialog(DialogBoxParams(message).WithButtons(DialogButtons::OK));
    });
    // Host pings are for spectators only.
    if (m_spectatorHostPings)
        RelayNode::EndSubscribe(m_spectatorHostPings, Reader(this, kHostPingReader, {}, nullptr));
    m_spectatorHostPings = nullptr;
}

// Compares the record this client holds with the incoming one, so it must run before the incoming
// record replaces info; afterwards both would be equal and no change would be seen. Members get
// notices, while non-members may be sent away.
void NetSession::SpectateChecksOnAnnounce(const Info& incoming) {
    const std::optional<std::int32_t> received = SpectateFlags(incoming);
    const std::optional<std::int32_t> own = SpectateFlags(info);
    const bool member = GetMember(MyClientID()) != nullptr;

    if (received && Has(*received, NetSessions::AllowSpectate)) {
        std::int32_t before = 1;
        if (own)
            before = *own;
        else
            Engine::Debug::LogWarning("Netsession -  'Spectate' not found in info.. for session :" +
                                      (info.m_sessionID ? info.m_sessionID->ToString() : std::string()));
        if (member) {
            const auto ownCount = NetSession::PayloadInt(info, "Spectators");
            const auto receivedCount = NetSession::PayloadInt(incoming, "Spectators");
            if (ownCount && receivedCount) {
                // Only the crossing to or from zero is reported: 0 to 3 shows the first notice, 3
                // to 0 the second, and 3 to 5 neither.
                if (*ownCount == 0 && *receivedCount > 0) SessionUI::Show(LocalizedStrings::Menu_BeingSpectated);
                if (*ownCount > 0 && *receivedCount == 0)
                    SessionUI::Show(LocalizedStrings::Menu_NotBeingSpectated);
            }
            if (!Has(before, NetSessions::AllowSpectate))
                SessionUI::Show(LocalizedStrings::Menu_ConfirmSpectateEnabled);
        }
    }

    // Members stay whatever the mode says. Without a mode on both sides there is nothing to
    // compare.
    if (member || !own || !received) return;
    const std::int32_t a = *own;
    const std::int32_t f = *received;
    std::optional<LocalizedStrings> leave;
    // An unchanged mode can still forbid watching, for example when this client arrived while
    // spectating was already suspended.
    if (a == f) {
        if (Has(a, NetSessions::Suspended) || !Has(a, NetSessions::AllowSpectate))
            leave = LocalizedStrings::Menu_SpectateNotAvailable;
    } else if (Has(a, NetSessions::AllowSpectate)) {
        // The checks in this branch run one after another and each may overwrite the message, so
        // the last that applies decides what the user reads.
        if (!Has(f, NetSessions::AllowSpectate) || Has(f, NetSessions::Suspended)) {
            Engine::Debug::Log("SPECTATE NO LONGER ALLOWED - Not Allowed Spectate / Suspended");
            leave = LocalizedStrings::Menu_SpectateNotAvailable;
        }
        // A spectator the host admitted may stay when the mode turns to permission; a public one
        // may not.
        if (Has(f, NetSessions::PermissionSpectate) && !m_privateSpectate) {
            Engine::Debug::Log("SPECTATE NO LONGER ALLOWED - Permissions is now enabled");
            leave = LocalizedStrings::Menu_SpectatePreferencesChanged;
        }
        if (Has(f, NetSessions::FriendsOnly)) {
            const MemberInfo* host = GetHost();
            const std::string hostAccount = host && host->m_accountID ? *host->m_accountID : std::string();
            if (!NetClient::IsFriend(hostAccount)) {
                Engine::Debug::Log("I am no longer friends with the host, leaving spectate");
                leave = LocalizedStrings::Menu_SpectatePreferencesChanged;
            }
        }
    }
    if (!leave) return;
    NetSession* active = NetObjects::ActiveSession();
    Engine::Debug::Log("Netsession.ReceiveAnnounce - Session (" +
                       (active && active->info.m_sessionID ? active->info.m_sessionID->ToString() : std::string()) +
                       ") should quit ");
    // While an experience is loading, the decision is dropped and not queued. A later announce has
    // to reach it again.
    if (const auto catalogue = ExperienceCatalogue::Installed(); catalogue && catalogue->IsLoading()) {
        Engine::Debug::LogWarning("Unable to quit session because state isnt Joined ( we are still loading)");
        return;
    }
    QuitSpectating(*leave);
}

}  // namespace Zorvik
