// The presence watcher's receive path: each record read over the one before
// it, the latest kept per client, listeners shown it, forged records and
// unreadable packets dropped without keeping what they brought.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/HandlerKey.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/SessionGUID.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using Record = NetClient::LiveClientUpdateV2;

// Watches one client with a fixed id and feeds packets straight into OnReceive, with no relay in
// between. Records are compared by their serialized bytes, which covers every serialized field at
// once.
class NetClientWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = ClientGUID::FromBytes(std::array<std::uint8_t, 16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        NetClientWatcher::WatchClient(client);
    }
    // Runs while the harness member is still alive, so the watcher lets go of its clients before
    // the runtime ends.
    void TearDown() override { NetClientWatcher::UnwatchAll(); }

    // A packet as the relay delivers it on client's presence stream, sent by `from`.
    static std::vector<std::uint8_t> Packet(const std::vector<std::uint8_t>& payload, ClientGUID* watched,
                                            ClientGUID* from) {
        // The payload comes first, then the stream id, the sender id and three closing bytes. The
        // stream is that of watched whoever sends, so a forged packet differs from a genuine one
        // only in its sender.
        MemoryStream s;
        s.Write(payload);
        s.Write(NetClient::GetClientUpdateStreamID(watched)->Bytes());
        s.Write(from->Bytes());
        const std::array<std::uint8_t, 3> trailer{0, 8, 1};
        s.Write(trailer);
        return s.ToArray();
    }
    static std::vector<std::uint8_t> Bytes(const Record& r) {
        MemoryStream s;
        NetSerialize::Serialize(s, r);
        return s.ToArray();
    }
    // Without from the client sends its own record, which is the genuine case.
    void Deliver(const std::vector<std::uint8_t>& payload, ClientGUID* from = nullptr) {
        MemoryStream s(Packet(payload, client, from ? from : client));
        NetClientWatcher::OnReceive(client->GetValues(), s);
    }
    // The session number seeds both ids, so different numbers give records with no session or host
    // id in common: 0x10 gives a session from 0x10 and a host from 0x11.
    static Record Sample(const std::string& name, std::uint64_t session, const std::string& platform) {
        Record r;
        r.myAccountID = "5f0c2a6e9b1d4c7f8e3a2b1c";
        r.myDisplayName = name;
        r.myProductVersion = "2.13.0";
        r.myCurrentSession = GUIDS<SessionGUID>::Get(session, 0x77);
        r.myCurrentSessionsHost = GUIDS<ClientGUID>::Get(session + 1, 0x78);
        r.sessionBeingJoined = GUIDS<SessionGUID>::GetNull();
        r.m_payload["OnlineState"] = true;
        r.m_payload["LastKnownPlatform"] = platform;
        r.m_payload["fslp"] = std::int32_t{49152};
        return r;
    }
    // The pointer belongs to the watcher and its record is overwritten by the next delivery, so
    // tests that need the content later keep its bytes. It is null after an unreadable packet.
    const Record* Latest() const { return NetClientWatcher::GetLiveClientInfo(client); }

    ZorvikTest::RuntimeHarness h;
    ClientGUID* client = nullptr;
};

TEST_F(NetClientWatcherTest, EachRecordReplacesTheLatestInItsPlaceAndListenersSeeIt) {
    // Holds bytes, not pointers, since every delivery reuses the same record and saved pointers
    // would all show the last one.
    std::vector<std::vector<std::uint8_t>> shown;
    NetClientWatcher::AddOnReceiveLiveClientInfo(NetClientWatcher::ReceiveHandler(
        HandlerKey(&shown, 1), [&](ClientGUID* from, const Record* r) {
            EXPECT_EQ(from, client);
            shown.push_back(r ? Bytes(*r) : std::vector<std::uint8_t>{});
        }));
    // Records that differ in every string, id and value, and in the
    // dictionary's size, then the first again.
    const Record a = Sample("Ann Example", 0x10, "Google Cardboard (long name)");
    Record b = Sample("Bo", 0x20, "Desktop");
    // One key goes and another comes, and the name becomes empty. If reading over the old record
    // left anything behind, OnlineState or the earlier name would show up in the bytes.
    b.m_payload.erase("OnlineState");
    b.m_payload["Zeta"] = std::string("last key");
    b.myDisplayName.reset();
    // The third record must bring back what b removed, and the fourth repeats it unchanged to show
    // that an identical record is still announced.
    const std::vector<std::vector<std::uint8_t>> sent = {Bytes(a), Bytes(b), Bytes(a), Bytes(a)};

    const Record* first = nullptr;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        Deliver(sent[i]);
        ASSERT_NE(Latest(), nullptr) << i;
        EXPECT_EQ(Bytes(*Latest()), sent[i]) << i;
        if (i == 0) first = Latest();
        EXPECT_EQ(Latest(), first) << "the latest stays where it was: " << i;
    }
    EXPECT_EQ(shown, sent);
    EXPECT_EQ(Latest()->myCurrentSession, a.myCurrentSession);
    EXPECT_EQ(*Latest()->m_payload.at("LastKnownPlatform").As<std::string>(), "Google Cardboard (long name)");
}

// The first listener drops the client while its record is being announced. The second must still
// be able to read the name and the payload, so the record has to outlive the unwatch until all
// listeners have run.
TEST_F(NetClientWatcherTest, AListenerThatUnwatchesStillSeesTheWholeRecord) {
    const Record a = Sample("Ann Example", 0x10, "Google Cardboard (long name)");
    std::string seen;
    NetClientWatcher::AddOnReceiveLiveClientInfo(NetClientWatcher::ReceiveHandler(
        HandlerKey(&seen, 1), [](ClientGUID* from, const Record*) { NetClientWatcher::UnwatchClient(from); }));
    NetClientWatcher::AddOnReceiveLiveClientInfo(NetClientWatcher::ReceiveHandler(HandlerKey(&seen, 2), [&](ClientGUID*, const Record* r) {
        // A failure here leaves only the lambda, not the test; seen then stays empty and the
        // comparison below fails as well.
        ASSERT_NE(r, nullptr);
        seen = *r->myDisplayName + "/" + *r->m_payload.at("LastKnownPlatform").As<std::string>();
    }));
    Deliver(Bytes(a));
    EXPECT_EQ(seen, "Ann Example/Google Cardboard (long name)");
    EXPECT_FALSE(NetClientWatcher::IsWatching(client));
}

TEST_F(NetClientWatcherTest, ForgedAndUnreadablePacketsKeepNoIdsAndTheNextRecordReadsWhole) {
    const Record a = Sample("Ann Example", 0x10, "Google Cardboard (long name)");
    Deliver(Bytes(a));
    ASSERT_NE(Latest(), nullptr);

    // Someone else publishing on the client's stream, with ids never seen
    // here (the bytes made under a scope that forgets them).
    ClientGUID* other = GUIDS<ClientGUID>::Get(0x99, 0x98);
    std::vector<std::uint8_t> forged, cut;
    {
        // The ids made in this scope are forgotten at its end. Otherwise building the packets
        // would already register them, and the counts below could not show whether the watcher
        // kept any.
        GUID::Tentative unkept;
        forged = Bytes(Sample("Mallory", 0x5000, "Forged"));
        cut = Bytes(Sample("Mallory", 0x6000, "Forged"));
    }
    // Taken after the scope has closed and after other was made, so any growth comes from the
    // deliveries.
    const std::size_t ids = GUID::RegisteredCount();
    Deliver(forged, other);
    EXPECT_EQ(GUID::RegisteredCount(), ids) << "a dropped record's ids were kept";
    ASSERT_NE(Latest(), nullptr);
    // A forged record leaves the client's latest as it was, unlike an unreadable one, which clears
    // it.
    EXPECT_EQ(Bytes(*Latest()), Bytes(a));

    // Cut short after the new ids: unreadable, announced as none.
    cut.resize(cut.size() - 20);
    MemoryStream s(cut);
    NetClientWatcher::OnReceive(client->GetValues(), s);
    EXPECT_EQ(Latest(), nullptr);
    EXPECT_EQ(GUID::RegisteredCount(), ids);

    // And the one after reads whole, into what the failures left.
    const Record b = Sample("Bo", 0x20, "Desktop");
    // Two deliveries: b must read whole after the failed read, and a must then replace it whole,
    // with its extra key and longer strings.
    Deliver(Bytes(b));
    ASSERT_NE(Latest(), nullptr);
    EXPECT_EQ(Bytes(*Latest()), Bytes(b));
    Deliver(Bytes(a));
    EXPECT_EQ(Bytes(*Latest()), Bytes(a));
}

}  // namespace
