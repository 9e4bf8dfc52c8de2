// Spectators on one client: the host's count in each spectate mode, the rate
// cap that keeps about twenty open spectators pinging, the purge of silent
// spectators, whose pings and lists are taken, and what an announce of the
// spectated session makes members see and spectators do. Packets from other
// clients are built with their relay tail, as the relay delivers them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "experiences/ExperienceWorld.h"
#include "foundation/LocalString.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/Endpoint.h"
#include "net/transport/RelayNode.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetSerializers.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayPackets.h"
#include "people/Friends.h"
#include "recording/RelayRecord.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "backend/Features.h"
#include "support/DialogAnswers.h"
#include "ui/panes/DialogBox.h"
#include "ui/bubbles/NodeUI.h"
#include "support/NotificationDriver.h"
#include "support/BoxAnswers.h"
#include "ui/panes/VRBox.h"
#include "support/Playback.h"

namespace {

using namespace Zorvik;
using ZorvikTest::ExperienceWorld;
using ZorvikTest::RemoteSession;
using Modes = NetSessions::SpectateModes;

// An id without text gives an empty string instead of failing, so a comparison that uses such an
// id runs against an empty string.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// A packet as the relay delivers it: the payload, then the stream and the sender.
MemoryStream Delivered(const std::vector<std::uint8_t>& payload, StreamGUID* stream, const ClientGUID* sender) {
    // The sender goes into the tail apart from any client id named in the payload. That separation
    // lets a test build a ping that claims one client and comes from another.
    return MemoryStream(RelayPackets::BuildData(payload, stream->Bytes(), sender->Bytes()));
}

// Gives the payload alone, without a relay tail. Delivered adds the stream and sender, so a ping
// is built by chaining the two.
std::vector<std::uint8_t> Bytes(const NetValue& value) {
    MemoryStream m;
    NetSerialize::Serialize(m, value);
    return m.ToArray();
}

// The list packet: count, (client id, account id) pairs, session id.
std::vector<std::uint8_t> ListPacket(const std::vector<std::pair<ClientGUID*, std::string>>& spectators,
                                     const GUID* session) {
    MemoryStream m;
    BinaryWriter w(m);
    // The count comes first and the session id last. A test can therefore spoil the count through
    // the first four bytes, or the session id by trimming the end, and leave the entries between
    // them intact.
    w.WriteInt32(static_cast<std::int32_t>(spectators.size()));
    for (const auto& [client, account] : spectators) {
        w.WriteBytes(client->Bytes());
        // The account text is preceded by its length in bytes and has no terminator. "MEACCT" is
        // written as the single byte 6 followed by its six characters; a length of 128 or more
        // would take a second length byte.
        NetSerializers::Write7BitEncoded(static_cast<std::uint32_t>(account.size()), w);
        w.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(account.data()), account.size()));
    }
    w.WriteBytes(session->Bytes());
    return m.ToArray();
}

// Drives the local client as host through the session's receive methods, with simulated time moved
// by Advance. Pings and lists are handed straight to the receiver under test, so a test decides
// exactly who sent what and when.
class SpectatorsTest : public ::testing::Test {
protected:
    SpectatorsTest() {
        // Capture has to be on before a test acts, because many checks read what the session
        // logged through LogContains.
        w.h.Log().SetCapture(true);
        auto* go = Engine::GameObject::Create("Features");
        Engine::Object::DontDestroyOnLoad(go);
        // Spectate must be among the enabled features: without it the host's count reads 0
        // whatever its mode, as the case named "feature off" shows.
        go->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::Spectate, Feature::Orbiq2};
        auto* people = Engine::GameObject::Create("People");
        Engine::Object::DontDestroyOnLoad(people);
        friends = people->AddComponent<Friends>();
        ZorvikTest::AddDialogHost();
        // One frame passes after the components are added and before the local session is picked
        // up, so the tests begin with the features, friends and dialog host already in place.
        w.h.StepFrames(1);
        host = NetSessions::LocalSession();
    }

    // An open spectator's ping at the cap it heard.
    void OpenPing(ClientGUID* from, float cap) {
        // m_permissionAccepted keeps its default here, and that is what sets this ping apart from
        // PermittedPing. The sender is the named client itself, so the ping passes the check on
        // who sent it.
        NetSession::SpectatePingInfo ping;
        ping.m_clientID = from;
        ping.m_rateCap = cap;
        MemoryStream m = Delivered(Bytes(NetValue(ping)), host->GetSessionSpectatorPingStream(), from);
        host->ReceiveSpectatePings(m);
    }
    // Without a sender the client speaks for itself. Passing another client as sender produces a
    // ping in someone else's name, which the session is expected to drop.
    void PermittedPing(NetSession& session, ClientGUID* from, const ClientGUID* sender = nullptr) {
        NetSession::SpectatePingInfo ping;
        ping.m_clientID = from;
        ping.m_rateCap = 1;
        ping.m_permissionAccepted = true;
        MemoryStream m =
            Delivered(Bytes(NetValue(ping)), session.GetSessionSpectatorPingStream(), sender ? sender : from);
        session.ReceiveSpectatePings(m);
    }
    // The caller has to keep the returned ids if the same clients are to ping again: a second call
    // makes new ids even for the same tag.
    std::vector<ClientGUID*> Clients(int n, const std::string& tag) {
        std::vector<ClientGUID*> out;
        for (int i = 0; i < n; ++i) out.push_back(ClientGUID::MakeNew(tag + std::to_string(i)));
        return out;
    }
    // The host's heartbeat share of the ping cycle.
    void HostTick() { host->PingSpectatedSession(); }
    // Adding 0.5 rounds to the nearest frame count, since dividing by 0.1 can land just under a
    // whole number: 0.3 / 0.1 is slightly less than 3 and would be cut to 2. Advance(2) runs 20
    // frames.
    void Advance(double seconds) { w.h.StepFrames(static_cast<int>(seconds / 0.1 + 0.5), 0.1); }
    std::vector<std::string> DialogTexts() {
        std::vector<std::string> out;
        for (auto* d : ZorvikTest::OpenDialogs()) out.push_back(d->text());
        return out;
    }
    static bool Contains(const std::vector<std::string>& all, const std::string& text) {
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    // The world is declared first and is ready when the constructor body runs. The two pointers
    // below own nothing: friends belongs to its game object, and host is the session that
    // LocalSession returned.
    ExperienceWorld w;
    Friends* friends = nullptr;
    NetSession* host = nullptr;
};

TEST_F(SpectatorsTest, TheHostsCountFollowsItsModeAndTheFeature) {
    // Permitted spectators are entered in the host's table directly, while open ones become known
    // through their pings. Five pings at cap 1 stand for 5 / 1 = 5 open spectators, which with the
    // two permitted gives the 7 expected below.
    for (ClientGUID* c : Clients(2, "permitted")) host->AddSpectator(c, "acct");
    for (ClientGUID* c : Clients(5, "open")) OpenPing(c, 1);
    struct Case {
        const char* name;
        // NoSpectate is part of each mode below, so it does not forbid anything by its presence.
        // Whether spectators are let in depends on AllowSpectate being added to it.
        std::int32_t mode;
        bool feature;
        int count;
    };
    const std::vector<Case> cases{
        {"spectating off", Modes::NoSpectate, true, 0},
        {"open: open estimate plus permitted", Modes::NoSpectate | Modes::AllowSpectate, true, 7},
        {"permission: permitted only", Modes::NoSpectate | Modes::AllowSpectate | Modes::PermissionSpectate, true, 2},
        {"feature off", Modes::NoSpectate | Modes::AllowSpectate, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetSessions::m_spectableMode(c.mode);
        // The feature set is written for each case, in both directions, so that no case depends on
        // what the one before it left behind.
        Features::instance()->enabledFeatures =
            c.feature ? std::set<Feature>{Feature::Spectate, Feature::Orbiq2} : std::set<Feature>{Feature::Orbiq2};
        // No host tick runs between the cases, so both tables stay as they were filled. The mode
        // and the feature are applied when the count is read: the first case gives 0 and the
        // second still finds all 7.
        EXPECT_EQ(host->GetSpectatorCount(), c.count);
    }
}

TEST_F(SpectatorsTest, AHostThatDoesNotAllowSpectatingPublishesNoListAndNoPings) {
    NetSessions::m_spectableMode(Modes::NoSpectate);
    host->UpdateSpectateList();
    HostTick();
    // The list stream is created on demand by UpdateSpectateList, so a null pointer shows that the
    // call stopped before publishing anything.
    EXPECT_EQ(host->m_spectatorStream, nullptr);
    EXPECT_FALSE(w.h.LogContains("\nUpdatingRate CAP"));

    NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate);
    // The same call on the same session now makes the stream, which shows that the mode alone held
    // it back above.
    host->UpdateSpectateList();
    EXPECT_NE(host->m_spectatorStream, nullptr);
}

TEST_F(SpectatorsTest, TheRateCapKeepsAboutTwentyPingersAndTheEstimateAtTheTotal) {
    NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate);
    const auto first = Clients(20, "a");
    const auto more = Clients(20, "b");
    // Twenty pings at cap 1 give an estimate of 20 / 1 = 20. The cap aims at twenty pingers, and
    // 20 / 20 = 1, so the tick leaves it where it is.
    for (ClientGUID* c : first) OpenPing(c, 1);
    HostTick();
    EXPECT_FLOAT_EQ(host->m_currentRateCap, 1.0f);
    EXPECT_EQ(host->GetSpectatorCount(), 20);

    // The first twenty are still counted, so forty pingers at cap 1 make an estimate of 40, and
    // the new cap is 20 / 40 = 0.5.
    for (ClientGUID* c : more) OpenPing(c, 1);
    HostTick();
    EXPECT_FLOAT_EQ(host->m_currentRateCap, 0.5f);
    EXPECT_TRUE(w.h.LogContains("Old Rate Cap = 1"));
    EXPECT_TRUE(w.h.LogContains("New Rate Cap = 0.5"));

    // Half of them draw to go on pinging at the new cap; the others fall
    // silent and are purged. Twenty pingers at 0.5 stand for all forty, and
    // the cap holds.
    for (int round = 0; round < 6; ++round) {
        // Six rounds of 2 s make 12 s, which is past the 10 s purge time for the second group. The
        // first group pings in each round and stays.
        Advance(2);
        for (ClientGUID* c : first) OpenPing(c, 0.5f);
        HostTick();
    }
    // The table holds the pingers while the count scales them up by the cap they heard: 20 / 0.5 =
    // 40. A cap worked out from that is 20 / 40 = 0.5 again, so it does not drift as the others
    // fall silent.
    EXPECT_EQ(host->m_publicSpectators.size(), 20u);
    EXPECT_FLOAT_EQ(host->m_currentRateCap, 0.5f);
    EXPECT_EQ(host->GetSpectatorCount(), 40);

    // Forty more arrive: the cap is worked out again only 30 s after the
    // last time.
    const auto late = Clients(40, "c");
    // Now 60 clients ping at 0.5, and the estimate is 60 / 0.5 = 120 at once. The estimate follows
    // the pings immediately; the cap is what has to wait.
    for (ClientGUID* c : late) OpenPing(c, 0.5f);
    HostTick();
    EXPECT_FLOAT_EQ(host->m_currentRateCap, 0.5f);
    EXPECT_EQ(host->GetSpectatorCount(), 120);
    int rounds = 0;
    // The loop ends as soon as the cap moves. The limit of 30 rounds keeps a cap that never
    // changes from hanging the test, and the check on rounds then fails instead.
    while (host->m_currentRateCap == 0.5f && rounds < 30) {
        Advance(2);
        ++rounds;
        // Both groups have to ping in each round. Either would otherwise be purged after 10 s, and
        // the estimate would fall below 120 before the cap is worked out again.
        for (ClientGUID* c : first) OpenPing(c, 0.5f);
        for (ClientGUID* c : late) OpenPing(c, 0.5f);
        HostTick();
    }
    // 12 s went by before the arrivals; the next change waits for the rest of the 30.
    EXPECT_EQ(rounds, 9);
    // The 12 s before the arrivals and nine rounds of 2 s add up to 30 s. The estimate is still
    // 120, and 20 / 120 = 1/6.
    EXPECT_FLOAT_EQ(host->m_currentRateCap, 1.0f / 6.0f);
}

TEST_F(SpectatorsTest, SpectatorsThatStopPingingArePurgedAfterTenSeconds) {
    NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate);
    ClientGUID* permitted = ClientGUID::MakeNew("permitted");
    ClientGUID* quiet = ClientGUID::MakeNew("quiet");
    ClientGUID* open = ClientGUID::MakeNew("open");
    ClientGUID* silent = ClientGUID::MakeNew("silent");
    // There are two pairs, one permitted and one open, and one client of each pair goes on
    // pinging. This covers the purge in both tables, m_SpectateMembers and m_publicSpectators.
    host->AddSpectator(permitted, "p");
    host->AddSpectator(quiet, "q");
    OpenPing(open, 1);
    OpenPing(silent, 1);
    // Six rounds of 2 s take the two silent clients to 12 s since they were last heard, while the
    // others were heard in the same round as the last tick.
    for (int i = 0; i < 6; ++i) {
        Advance(2);
        PermittedPing(*host, permitted);
        OpenPing(open, 1);
        HostTick();
    }
    EXPECT_NE(host->GetSpectator(permitted), nullptr);
    EXPECT_EQ(host->GetSpectator(quiet), nullptr);
    // Open spectators are keyed by the value of their id, not by the pointer, hence GetValues in
    // the lookup.
    EXPECT_TRUE(host->m_publicSpectators.count(open->GetValues()));
    EXPECT_FALSE(host->m_publicSpectators.count(silent->GetValues()));

    // Spectating turned off empties both tables at the next tick.
    NetSessions::m_spectableMode(Modes::NoSpectate | Modes::FriendsOnly);
    HostTick();
    EXPECT_TRUE(host->m_SpectateMembers.empty());
    EXPECT_TRUE(host->m_publicSpectators.empty());
}

TEST_F(SpectatorsTest, PingsCountOnlyTheClientThatSentThem) {
    NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate);
    ClientGUID* spectator = ClientGUID::MakeNew("spectator");
    ClientGUID* forger = ClientGUID::MakeNew("forger");
    host->AddSpectator(spectator, "s");
    // The spectator is 8 s old when the forged ping arrives and 11 s old at the tick. A forged
    // ping taken as its own would make it 3 s old there and keep it listed, so its absence proves
    // the ping did not count.
    Advance(8);
    // Pings in another client's name neither add open spectators nor keep a
    // permitted one alive.
    NetSession::SpectatePingInfo ping;
    // The id claimed here belongs to nobody in the tables. Taken at its word, the ping would add a
    // new open spectator, the second harm checked besides keeping a permitted one alive.
    ping.m_clientID = ClientGUID::MakeNew("claimed");
    ping.m_rateCap = 1;
    MemoryStream forged = Delivered(Bytes(NetValue(ping)), host->GetSessionSpectatorPingStream(), forger);
    host->ReceiveSpectatePings(forged);
    PermittedPing(*host, spectator, forger);
    Advance(3);
    HostTick();
    EXPECT_TRUE(host->m_publicSpectators.empty());
    EXPECT_EQ(host->GetSpectator(spectator), nullptr);
    EXPECT_TRUE(w.h.LogContains("Dropped spectator ping sent in another client's name"));
}

TEST_F(SpectatorsTest, AListIsTakenOnlyFromTheHostAndOnlyForThisSession) {
    auto watched = RemoteSession("Lounge", false);
    const ClientGUID* hostID = watched->GetHost()->m_clientID;
    ClientGUID* me = Zorvik::MyClientID();
    ClientGUID* other = ClientGUID::MakeNew("other");
    StreamGUID* stream = watched->GetSessionSpectatorListStream();
    // The session is subscribed to its spectator list before any packet is handed to it.
    watched->SubscribeSpectatorList();
    // Calls the receiver directly with a sender of the test's choosing, so the packets below can
    // differ in the sender alone or in the contents alone.
    auto receive = [&](const std::vector<std::uint8_t>& packet, const ClientGUID* sender) {
        MemoryStream m = Delivered(packet, stream, sender);
        watched->ReceiveSessionSpectateList(m);
    };

    receive(ListPacket({{me, "MEACCT"}, {other, "OTHER"}}, watched->info.m_sessionID), hostID);
    // This has to be an ASSERT: the next line reads through the pointer, and a list that was not
    // taken would leave it null.
    ASSERT_NE(watched->GetSpectator(me), nullptr);
    EXPECT_EQ(watched->GetSpectator(me)->m_accountID, std::optional<std::string>("MEACCT"));
    EXPECT_NE(watched->GetSpectator(other), nullptr);

    // Anyone else writing the list, even in the host's words, changes nothing.
    receive(ListPacket({{other, "OTHER"}}, watched->info.m_sessionID), other);
    // The refused packet leaves this client out, so finding it still listed shows that the table
    // was not replaced.
    EXPECT_NE(watched->GetSpectator(me), nullptr);
    EXPECT_TRUE(w.h.LogContains("Dropped spectator list not sent by the session's host"));

    // A list for another session leaves none.
    SessionGUID* elsewhere = SessionGUID::MakeNew();
    receive(ListPacket({{me, "MEACCT"}}, elsewhere), hostID);
    EXPECT_TRUE(watched->m_SpectateMembers.empty());
    EXPECT_TRUE(w.h.LogContains("session Id doesnt match current session, clearing spectate list"));

    // A cut or absurd packet is dropped whole.
    receive(ListPacket({{me, "MEACCT"}}, watched->info.m_sessionID), hostID);
    // A good list has just put this client back, so a dropped packet can be told from one that
    // cleared the table. Five bytes off the end shorten the session id and leave the entry for the
    // other client whole, yet that entry must not be taken.
    std::vector<std::uint8_t> cut = ListPacket({{other, "OTHER"}}, watched->info.m_sessionID);
    cut.resize(cut.size() - 5);
    receive(cut, hostID);
    std::vector<std::uint8_t> huge = ListPacket({}, watched->info.m_sessionID);
    // Index 3 is the last byte of the four-byte count. The packet now claims spectators but
    // carries none, so a reader that trusted the count would run past the entries into the session
    // id.
    huge[3] = 0x7f;
    receive(huge, hostID);
    EXPECT_NE(watched->GetSpectator(me), nullptr);
    // Exactly the one entry from the last good list remains: neither packet added a spectator, and
    // neither cleared the table on its way to being dropped.
    EXPECT_EQ(watched->m_SpectateMembers.size(), 1u);
}

TEST_F(SpectatorsTest, TheHostNeverReadsItsOwnListStream) {
    NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate | Modes::PermissionSpectate);
    ClientGUID* admitted = ClientGUID::MakeNew("admitted");
    host->AddSpectator(admitted, "A");
    host->UpdateSpectateList();
    ClientGUID* intruder = ClientGUID::MakeNew("intruder");
    // A list written by someone else on the host's own stream: the host is
    // the list's author and keeps its own.
    MemoryStream m = Delivered(ListPacket({{intruder, "I"}}, host->info.m_sessionID),
                               host->GetSessionSpectatorListStream(), intruder);
    // The packet names the host's own session, so a mismatched session id is not what keeps it
    // out. Had it been taken, the intruder would have replaced the admitted spectator.
    host->ReceiveSessionSpectateList(m);
    EXPECT_NE(host->GetSpectator(admitted), nullptr);
    EXPECT_EQ(host->GetSpectator(intruder), nullptr);
}

TEST_F(SpectatorsTest, HostPingsAreTakenOnlyFromTheHostAndSetWhetherAnOpenSpectatorPings) {
    auto watched = RemoteSession("Lounge", false);
    ClientGUID* hostID = watched->GetHost()->m_clientID;
    // The payload names the host and the session in each call, so the forged ping differs from a
    // true one in its relay sender and nothing else.
    auto hostPing = [&](float cap, const ClientGUID* sender) {
        NetSession::SpectatePingHostInfo ping;
        ping.m_clientID = hostID;
        ping.m_sessionID = watched->info.m_sessionID;
        ping.m_rateCap = cap;
        MemoryStream m = Delivered(Bytes(NetValue(ping)), watched->GetSessionSpectatorHostPingStream(), sender);
        watched->ReceiveHostSpectatePings(m);
    };
    hostPing(0.0f, ClientGUID::MakeNew("forger"));
    EXPECT_TRUE(watched->m_publicSpectatePinger);
    // A watched session starts out pinging with a cap of 1. The forged cap of 0 would change both
    // values, so finding them untouched shows the ping was refused whole.
    EXPECT_FLOAT_EQ(watched->m_hostPingInfo.m_rateCap, 1.0f);

    hostPing(0.0f, hostID);  // a new cap nobody can pass
    EXPECT_FALSE(watched->m_publicSpectatePinger);
    hostPing(0.0f, hostID);  // the same cap: the choice stays
    EXPECT_FALSE(watched->m_publicSpectatePinger);
    // The cap is a share of spectators: at 0 no draw succeeds and at 1 each one does. These two
    // values make the outcome certain although the choice is a draw.
    hostPing(1.0f, hostID);  // back to everyone
    EXPECT_TRUE(watched->m_publicSpectatePinger);
}

TEST_F(SpectatorsTest, ASpectatorLeavesASilentHostUnlessARecordingPlays) {
    auto watched = RemoteSession("Lounge", false);
    // The mode is set to open before joining, so that the host's silence is the one reason left to
    // leave.
    watched->info.m_payload["Spectate"] = NetValue(std::int32_t{Modes::NoSpectate | Modes::AllowSpectate});
    ASSERT_TRUE(w.layer->JoinSession(watched.get(), NetObjects::JoinMode::Spectator));

    // Playback lasts as long as this object does, so resetting the pointer below is what ends it.
    auto playing = std::make_unique<ZorvikTest::Playback>();
    // Ten rounds of 2 s give 20 s of silence, twice the limit, and the spectator still stays while
    // the recording plays.
    for (int i = 0; i < 10; ++i) {
        watched->PingSpectatedSession();
        Advance(2);
    }
    EXPECT_FALSE(w.h.LogContains("Host hasnt been heard from in over 10 seconds. Leaving spectate"));
    playing.reset();

    // No time passes after the playback ends: the first cycle without it leaves at once, so the
    // end of a recording brings no new waiting period.
    watched->PingSpectatedSession();
    EXPECT_TRUE(w.h.LogContains("Host hasnt been heard from in over 10 seconds. Leaving spectate"));
    // The log line is written during the ping cycle itself, but the active session and the dialog
    // are checked after the world has settled.
    w.Settle();
    EXPECT_NE(NetObjects::ActiveSession(), watched.get());
    EXPECT_TRUE(Contains(DialogTexts(), Text(LocalizedStrings::Menu_SpectateNotAvailable)));
}

// What one announce of the spectated session does to a spectator: the old
// flags a (this client's copy) and the new f (the record).
TEST_F(SpectatorsTest, AnAnnounceSendsASpectatorAwayOnlyWhenTheNewModeShutsItOut) {
    constexpr std::int32_t Open = Modes::NoSpectate | Modes::AllowSpectate;
    // Here permitted becomes m_privateSpectate, the mark of a spectator the host let in. An empty
    // leave means the spectator stays; otherwise it holds the text of the dialog that tells it why
    // it left.
    struct Case {
        const char* name;
        std::int32_t a, f;
        bool permitted, hostIsFriend;
        std::optional<LocalizedStrings> leave;
    };
    // Being suspended or turned off gives "not available"; a permission or friends rule gives
    // "preferences changed", and that one wins when both apply. The rules for permission and
    // friends count only if the old mode allowed spectating, so the last case stays despite its
    // new permission flag.
    const std::vector<Case> cases{
        {"unchanged open", Open, Open, false, false, std::nullopt},
        {"host suspended", Open, Open | Modes::Suspended, false, false, LocalizedStrings::Menu_SpectateNotAvailable},
        {"still suspended", Open | Modes::Suspended, Open | Modes::Suspended, false, false,
         LocalizedStrings::Menu_SpectateNotAvailable},
        {"turned off", Open, Modes::NoSpectate, false, false, LocalizedStrings::Menu_SpectateNotAvailable},
        {"permission on", Open, Open | Modes::PermissionSpectate, false, false,
         LocalizedStrings::Menu_SpectatePreferencesChanged},
        {"permission on, permitted", Open, Open | Modes::PermissionSpectate, true, false, std::nullopt},
        {"friends only, not a friend", Open, Open | Modes::FriendsOnly, false, false,
         LocalizedStrings::Menu_SpectatePreferencesChanged},
        {"friends only, a friend", Open, Open | Modes::FriendsOnly, false, true, std::nullopt},
        {"suspended and permission: the last reason", Open, Open | Modes::Suspended | Modes::PermissionSpectate, false,
         false, LocalizedStrings::Menu_SpectatePreferencesChanged},
        {"was not allowed before", Modes::NoSpectate, Open | Modes::PermissionSpectate, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto watched = RemoteSession("Lounge", false);
        // This sets the copy the client already holds, before the announce. It must be in place
        // before ReceiveAnnounce, which weighs the old flags against those in the record.
        watched->info.m_payload["Spectate"] = NetValue(c.a);
        watched->m_privateSpectate = c.permitted;
        // The state is written for strangers as well as friends, because the friends object
        // outlives each case and a leftover FRIEND would change the ones that follow.
        friends->SetState("HOSTACCT", c.hostIsFriend ? FriendState::FRIEND : FriendState::UNKNOWN);
        ASSERT_TRUE(w.layer->JoinSession(watched.get(), NetObjects::JoinMode::Spectator));
        const std::size_t dialogsBefore = ZorvikTest::OpenDialogs().size();
        // Clearing the log after the join confines the search below to what this announce wrote.
        w.h.ClearLog();

        // The record starts as the session's own info and differs in the Spectate entry alone, so
        // nothing else in the announce can account for a departure.
        NetSession::Info record = watched->info;
        record.m_payload["Spectate"] = NetValue(c.f);
        watched->ReceiveAnnounce(record, false);
        w.Settle();

        const bool left = NetObjects::ActiveSession() != watched.get();
        EXPECT_EQ(left, c.leave.has_value());
        if (c.leave) {
            EXPECT_TRUE(w.h.LogContains("Netsession.ReceiveAnnounce - Session (" + watched->info.m_sessionID->ToString() +
                                   ") should quit "));
            // The count must have grown before the last dialog is read, or the text of an earlier
            // one could be taken for this one's.
            ASSERT_GT(ZorvikTest::OpenDialogs().size(), dialogsBefore);
            EXPECT_EQ(ZorvikTest::LastDialog()->text(), Text(*c.leave));
            // The user answers it: one dialog of a text is shown at a time.
            EXPECT_TRUE(ZorvikTest::PressDialog(ZorvikTest::LastDialog(), Zorvik::DialogButtons::OK));
            w.Settle();
        }
        // Cases in which the spectator stayed are still in the watched session, which goes out of
        // scope with this iteration. Leaving it and rejoining the local session also gives the
        // next case the same start.
        w.layer->LeaveSession();
        ASSERT_TRUE(w.layer->JoinSession(NetSessions::LocalSession(), NetObjects::JoinMode::Normal));
    }
}

TEST_F(SpectatorsTest, ASpectatorThatIsStillLoadingStaysAndSaysSo) {
    auto watched = RemoteSession("Lounge", false);
    constexpr std::int32_t Open = Modes::NoSpectate | Modes::AllowSpectate;
    watched->info.m_payload["Spectate"] = NetValue(Open);
    ASSERT_TRUE(w.layer->JoinSession(watched.get(), NetObjects::JoinMode::Spectator));
    // No frame is stepped between the load and the announce, so the load is still in progress when
    // the announce arrives.
    ASSERT_TRUE(w.library->Load("Beach"));
    ASSERT_TRUE(w.library->IsLoading());
    NetSession::Info record = watched->info;
    record.m_payload["Spectate"] = NetValue(std::int32_t{Modes::NoSpectate});
    // Turning spectating off would send a loaded spectator away, as the test before this one
    // shows. While it loads, the session logs that it cannot quit.
    watched->ReceiveAnnounce(record, false);
    EXPECT_TRUE(w.h.LogContains("Unable to quit session because state isnt Joined ( we are still loading)"));
}

TEST_F(SpectatorsTest, AMemberIsToldOnceWhenItStartsAndStopsBeingWatched) {
    auto joined = RemoteSession("Lounge", true);
    constexpr std::int32_t Open = Modes::NoSpectate | Modes::AllowSpectate;
    // The member starts from a known state, spectating off and nobody watching, so that the first
    // announce is a real change.
    joined->info.m_payload["Spectate"] = NetValue(std::int32_t{Modes::NoSpectate});
    joined->info.m_payload["Spectators"] = NetValue(std::int32_t{0});
    ASSERT_TRUE(w.layer->JoinSession(joined.get(), NetObjects::JoinMode::Normal));
    auto announce = [&](std::int32_t flags, std::int32_t spectators) {
        NetSession::Info record = joined->info;
        record.m_payload["Spectate"] = NetValue(flags);
        record.m_payload["Spectators"] = NetValue(spectators);
        // Each announce is measured against what the one before it left in the session, which is
        // why the order of the calls below matters.
        joined->ReceiveAnnounce(record, false);
    };
    // Counts across all notifications shown so far, so the numbers below are running totals and a
    // repeated notice would show up as 2.
    auto count = [](LocalizedStrings id) {
        const auto shown = ZorvikTest::NotificationDriver::Shown();
        return std::count(shown.begin(), shown.end(), Text(id));
    };
    announce(Open, 0);
    EXPECT_EQ(count(LocalizedStrings::Menu_ConfirmSpectateEnabled), 1);
    // Going from 0 to 1 spectators tells the member; going from 1 to 2 does not. The notice
    // depends on whether anyone watches, not on how many do.
    announce(Open, 1);
    announce(Open, 2);
    EXPECT_EQ(count(LocalizedStrings::Menu_BeingSpectated), 1);
    announce(Open, 0);
    EXPECT_EQ(count(LocalizedStrings::Menu_NotBeingSpectated), 1);
    // The later announces repeat the open mode, so the notice that spectating was enabled has not
    // been shown again.
    EXPECT_EQ(count(LocalizedStrings::Menu_ConfirmSpectateEnabled), 1);
    EXPECT_EQ(NetObjects::ActiveSession(), joined.get());
}

TEST_F(SpectatorsTest, TheHostIsToldWhenItsRefreshFindsSpectatorsComeAndGo) {
    NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate);
    auto count = [](LocalizedStrings id) {
        const auto shown = ZorvikTest::NotificationDriver::Shown();
        return std::count(shown.begin(), shown.end(), Text(id));
    };
    // The first refresh records that nobody watches. The one after the two arrivals then has a
    // zero to compare with.
    host->RefreshInfo();
    ClientGUID* a = ClientGUID::MakeNew("a");
    ClientGUID* b = ClientGUID::MakeNew("b");
    // Both arrive between two refreshes, so the host gets one notice for the pair.
    host->AddSpectator(a, "A");
    host->AddSpectator(b, "B");
    host->RefreshInfo();
    const std::int32_t* announced = host->info.m_payload.at("Spectators").As<std::int32_t>();
    // The typed read gives a pointer, so a null is ruled out before the value is used.
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(*announced, 2);
    host->ClearSpectatorList();
    host->RefreshInfo();
    EXPECT_EQ(count(LocalizedStrings::Menu_BeingSpectated), 1);
    EXPECT_EQ(count(LocalizedStrings::Menu_NotBeingSpectated), 1);
}

TEST_F(SpectatorsTest, BusyStateSuspendsSpectatingAndGivesItBack) {
    NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate);
    NetClient::SetBusyState(true);
    // Suspending adds a flag on top of the chosen mode and keeps the rest, which is how the mode
    // can come back unchanged when the busy state ends.
    EXPECT_EQ(NetSessions::m_spectableMode(), Modes::NoSpectate | Modes::AllowSpectate | Modes::Suspended);
    NetClient::SetBusyState(false);
    EXPECT_EQ(NetSessions::m_spectableMode(), Modes::NoSpectate | Modes::AllowSpectate);
}

TEST_F(SpectatorsTest, ANewModeIsStoredOnlyWhenTheUserConfirmsIt) {
    // The prompts are tested with a NetSessions component present, and a frame is stepped after it
    // is added and before the first request.
    auto* registry = Engine::GameObject::Create("NetSessions")->AddComponent<NetSessions>();
    (void)registry;
    w.h.StepFrames(1);
    constexpr std::int32_t Open = Modes::NoSpectate | Modes::AllowSpectate;
    NetSessions::m_spectableMode(Modes::NoSpectate);
    int answered = 0;
    // The callback counts answers of either kind, so it shows that a prompt was closed, not that
    // the mode was accepted.
    auto ask = [&](std::int32_t mode) { NetSessions::PromptToSaveChanges(mode, [&] { ++answered; }); };

    ask(Modes::NoSpectate);  // nothing changes: nothing asked
    w.h.StepFrames(2);
    EXPECT_EQ(answered, 0);

    ask(Open);
    ask(Open | Modes::FriendsOnly);  // one prompt at a time
    w.h.StepFrames(2);
    ASSERT_EQ(ZorvikTest::OpenDialogs().size(), 1u) << "one prompt at a time";
    DialogBox* prompt = ZorvikTest::LastDialog();
    EXPECT_EQ(prompt->text(), Text(LocalizedStrings::Notifications_DoYouAcceptSettings));
    ASSERT_TRUE(ZorvikTest::PressDialog(prompt, DialogBox::Buttons::no));
    w.h.StepFrames(2);
    // Two requests were made but one answer arrives: the request that came while a prompt was open
    // is dropped, and its callback does not run.
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(NetSessions::m_spectableMode(), Modes::NoSpectate);

    // A refused prompt does not block later ones: the same mode can be asked for again once the
    // first has been answered.
    ask(Open);
    w.h.StepFrames(2);
    ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogBox::Buttons::yes));
    w.h.StepFrames(2);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(NetSessions::m_spectableMode(), Open);

    // Turning spectating off while spectators watch asks differently.
    host->AddSpectator(ClientGUID::MakeNew("watcher"), "W");
    // The mode is open at this point and one permitted spectator is listed, so this request would
    // shut someone out and brings the disabling text instead of the usual question.
    ask(Modes::NoSpectate);
    w.h.StepFrames(2);
    ASSERT_NE(ZorvikTest::LastDialog(), nullptr);
    EXPECT_EQ(ZorvikTest::LastDialog()->text(), Text(LocalizedStrings::Menu_ConfirmSpectateDisable));
}

TEST_F(SpectatorsTest, ANewHostWithSpectatorsChoosesWhichModeToKeep) {
    auto* registry = Engine::GameObject::Create("NetSessions")->AddComponent<NetSessions>();
    (void)registry;
    w.h.StepFrames(1);
    constexpr std::int32_t Mine = Modes::NoSpectate;
    constexpr std::int32_t Theirs = Modes::NoSpectate | Modes::AllowSpectate | Modes::PermissionSpectate;
    // An empty answer means that no box is expected at all. The mode in kept is the one in force
    // at the end.
    struct Case {
        const char* name;
        int spectators;
        std::optional<DialogButtons> answer;
        std::int32_t kept;
    };
    const std::vector<Case> cases{
        {"nobody watches: own mode, told it hosts", 0, std::nullopt, Mine},
        {"watched, keeps the session's mode", 1, DialogButtons::yes, Theirs},
        {"watched, keeps its own mode", 1, DialogButtons::no, Mine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, because the one that answers yes leaves the session's mode as the
        // client's own.
        NetSessions::m_spectableMode(Mine);
        auto adopted = RemoteSession("Lounge", true);
        adopted->info.m_payload["Spectate"] = NetValue(Theirs);
        // The spectators are listed on the session being taken over, not on the local one; their
        // number decides whether the client is asked at all.
        for (int i = 0; i < c.spectators; ++i) adopted->AddSpectator(ClientGUID::MakeNew("w" + std::to_string(i)), "W");
        const auto notesBefore = ZorvikTest::NotificationDriver::Shown().size();
        NetSessions::HandleOnBecomeHost(adopted.get(), 0, 1, true);
        w.h.StepFrames(2);
        if (c.answer) {
            ASSERT_TRUE(VRBox::waitingForButton());
            ASSERT_EQ(ZorvikTest::OpenBoxes().size(), 1u);
            VRBox* box = ZorvikTest::OpenBox();
            EXPECT_EQ(box->gameObject()->name(), "Box (NewHost)");
            EXPECT_EQ(box->enabledContentIndex, 3);
            EXPECT_EQ(NetSessions::Class().dialog_spectateCount, c.spectators);
            // Pressing a button the box lacks must fail without closing it, since the real answer
            // is given to the same box on the next line.
            ASSERT_FALSE(ZorvikTest::PressBox(box, DialogButtons::OK)) << "a yes-or-no box has no OK bubble";
            ASSERT_TRUE(ZorvikTest::PressBox(box, *c.answer));
            w.h.StepFrames(2);
            EXPECT_TRUE(ZorvikTest::OpenBoxes().empty());
            // Keeping the session's mode changes the client's setting, so a dialog confirms it. It
            // is dismissed here so that it does not stay open into the next case.
            if (*c.answer == DialogButtons::yes) {
                DialogBox* applied = ZorvikTest::LastDialog();
                ASSERT_NE(applied, nullptr);
                EXPECT_EQ(applied->text(), Text(LocalizedStrings::Notification_SettingsApplied));
                EXPECT_TRUE(ZorvikTest::PressDialog(applied, DialogBox::Buttons::OK));
                w.h.StepFrames(2);
            }
            // A client that was asked through the box does not also get the notice that it now
            // hosts; that notice is for the case without spectators.
            EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().size(), notesBefore);
        } else {
            EXPECT_FALSE(VRBox::waitingForButton());
            EXPECT_TRUE(ZorvikTest::OpenBoxes().empty());
            EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().back(), Text(LocalizedStrings::Notifications_YouHost));
        }
        EXPECT_EQ(NetSessions::m_spectableMode(), c.kept);
    }
}

}  // namespace

namespace {

// `n` ids no one has seen, as a typed value (a list of client ids), made
// and forgotten again: only their bytes remain.
std::vector<std::uint8_t> FreshIds(int n, std::uint64_t tag) {
    // The bytes have to be produced while this scope is open. The return value is built before the
    // locals are destroyed, so the ids are written out first and forgotten afterwards, and the
    // count taken by the test is not disturbed.
    GUID::Tentative scope;
    std::vector<NetValue> ids;
    // The tag separates one batch from another and the index separates ids within a batch, so
    // different tags give ids that do not overlap.
    for (int i = 0; i < n; ++i) ids.emplace_back(ClientGUID::FromBytes(GuidData{0xf4e5'0000 + tag, std::uint64_t(i)}.Bytes()));
    return Bytes(NetValue(std::move(ids)));
}

// A spectator list of `n` ids no one has seen, for this session.
std::vector<std::uint8_t> FreshList(int n, std::uint64_t tag, const GUID* session) {
    MemoryStream m;
    BinaryWriter w(m);
    w.WriteInt32(n);
    for (int i = 0; i < n; ++i) {
        // The id bytes are written straight from their values and no id object is made, so unlike
        // FreshIds this needs no tentative scope.
        w.WriteBytes(GuidData{0x11570000 + tag, std::uint64_t(i)}.Bytes());
        // Each account is one byte long, a length of 1 followed by the letter, which keeps the
        // entries well formed.
        NetSerializers::Write7BitEncoded(1, w);
        w.WriteBytes(std::vector<std::uint8_t>{'a'});
    }
    w.WriteBytes(session->Bytes());
    return m.ToArray();
}

}  // namespace

// Every receiver of peer input reads a stranger's ids under a tentative
// scope: 3,000 ids no one has seen, from a client that is no member and no
// host, leave the id registry as it was, whatever their receiver does.
TEST_F(SpectatorsTest, NoReceiverKeepsTheIdsOfAStranger) {
    NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate);
    auto watched = RemoteSession("Lounge", false);
    watched->SubscribeSpectatorList();
    ClientGUID* stranger = ClientGUID::MakeNew("stranger");
    StreamGUID* endpointStream = StreamGUID::Get(stranger, "EndpointUnderTest", "1");
    Endpoint endpoint;
    // The endpoint is started on its stream before anything is published there, so that the last
    // case reaches its incoming handler.
    endpoint.Start(endpointStream);
    // The streams made before counting: only the strangers' ids are counted.
    StreamGUID* pings = host->GetSessionSpectatorPingStream();
    StreamGUID* hostPings = watched->GetSessionSpectatorHostPingStream();
    StreamGUID* list = watched->GetSessionSpectatorListStream();
    struct Case {
        const char* receiver;
        std::function<void(std::uint64_t)> send;
    };
    const std::vector<Case> cases{
        {"ReceiveSpectatePings",
         [&](std::uint64_t tag) {
             MemoryStream m = Delivered(FreshIds(3000, tag), pings, stranger);
             host->ReceiveSpectatePings(m);
         }},
        {"ReceiveHostSpectatePings",
         [&](std::uint64_t tag) {
             MemoryStream m = Delivered(FreshIds(3000, tag), hostPings, stranger);
             watched->ReceiveHostSpectatePings(m);
         }},
        {"ReceiveSessionSpectateList",
         [&](std::uint64_t tag) {
             // Twelve lists of 250 make the 3,000 ids. The third case runs with tag 3, so its
             // lists use tags 300 to 311 and no id repeats between them.
             for (std::uint64_t n = 0; n < 12; ++n) {
                 MemoryStream m = Delivered(FreshList(250, tag * 100 + n, watched->info.m_sessionID), list, stranger);
                 watched->ReceiveSessionSpectateList(m);
             }
         }},
        {"Endpoint::OnIncoming",
         [&](std::uint64_t tag) {
             // This case goes through the relay node rather than a direct call, so the payload is
             // published without a tail built by the test.
             MemoryStream m(FreshIds(3000, tag));
             m.SetPosition(m.Length());
             RelayNode::PublishRaw(endpointStream, m, false, true);
         }},
    };
    std::uint64_t tag = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiver);
        // The count is taken anew for each receiver, so a leak in one does not carry over into the
        // check of the next.
        const std::size_t before = GUID::RegisteredCount();
        // A new tag for each case matters: ids kept by one receiver would already be registered if
        // the next one got the same ones, and a second leak would leave the count unchanged.
        c.send(tag++);
        EXPECT_EQ(GUID::RegisteredCount(), before);
    }
    // What they take from those entitled still counts.
    OpenPing(ClientGUID::MakeNew("open spectator"), 1.0f);
    // Dropping strangers' ids must not cost the host its real spectators: a ping sent in the
    // client's own name is still entered in the table.
    EXPECT_EQ(host->m_publicSpectators.size(), 1u);
    endpoint.Stop();
}
