// Recordings that name live ids. Cal hosts with Ben in her session and
// knows Ada's session; a crafted recording names Cal's own session as the
// recorded one, Ben and Ada as its members, and carries announces and keys
// in their names. Played through the real player, it runs under fresh ids:
// Cal's session stays in the registry, joined, with its own record; nothing
// reaches a live stream; no key lands under a live id. (Cal leaves her
// session for the recorded one while it plays, as for any recording.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <string>
#include <vector>

#include "foundation/GUIDS.h"
#include "foundation/HandlerKey.h"
#include "foundation/Hex.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Application.h"
#include "recording/RelayRecord.h"
#include "support/Recording.h"
#include "support/SessionApp.h"
#include "CraftedRecording.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;
using Bytes = std::vector<std::uint8_t>;
using namespace CraftedRecording;
using Ids = std::unordered_set<GuidData, GuidDataComparer, GuidDataComparer>;

// A played-back packet delivered to a stream the probe listens on.
struct Probe {
    int playedBack = 0;
};

class PlaybackLiveIdsAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    static int Logged(SessionApp& m, const std::string& line) {
        return m.Do([&] { return m.h.LogCount(line); });
    }
    static int LoggedStarting(SessionApp& m, const std::string& start) {
        int n = 0;
        for (const std::string& line : m.h.Messages())
            if (line.rfind(start, 0) == 0) ++n;
        return n;
    }
    // An announce of the session's record renamed "Crafted", on stream, in sender's name.
    static Bytes CraftedAnnounce(const NetSession& session, StreamGUID& stream, const GUID& sender) {
        NetSession::Info info = session.info;
        info.m_sessionName = std::string("Crafted");
        MemoryStream m;
        NetSerialize::Serialize(m, NetValue(info));
        const Bytes payload(m.GetBuffer().begin(), m.GetBuffer().begin() + static_cast<long>(m.Position()));
        return RelayPackets::BuildData(payload, stream.GetValues().Bytes(), sender.GetValues().Bytes());
    }
};

}  // namespace

TEST_F(PlaybackLiveIdsAppsTest, ARecordingNamingTheViewersLiveSessionAndMembersPlaysUnderFreshIds) {
    SessionApp& a = AddApp("Ada");
    SessionApp& b = AddApp("Ben");
    SessionApp& c = AddApp("Cal");
    ASSERT_TRUE(AllOnline());
    JoinAccepted(b, c);
    ASSERT_TRUE(Run([&] { return MemberOf(c, c, b) && b.Idle(); }));
    Watch(c, a);
    ASSERT_TRUE(Run([&] { return Knows(c, a) && MemberOf(b, c, b); }));

    const GuidData own = SessionApp::Session(c)->GetValues();
    const GuidData cal = SessionApp::Id(c)->GetValues();
    const GuidData ben = SessionApp::Id(b)->GetValues();
    const GuidData ada = SessionApp::Id(a)->GetValues();
    const Ids liveClients{cal, ben, ada};
    const std::filesystem::path path =
        std::filesystem::path(c.Do([] { return Engine::Application::persistentDataPath(); })) / "live-ids.srs";
    Probe probe;
    std::vector<StreamGUID*> probed;
    c.Do([&] {
        ZorvikTest::PlaceRecorder();
        NetSession* mine = NetSessions::LocalSession();
        NetSession* adas = NetSessions::GetSessionInfo(SessionApp::Session(a));
        Crafted k = MakeCrafted();
        k.session = SessionApp::Session(c);
        k.x = SessionApp::Id(b);  // hosts the recorded session
        k.y = SessionApp::Id(a);
        k.announce = mine->MakeSessionAnnounceStreamID();
        probed = {k.announce, adas->MakeSessionAnnounceStreamID()};
        const std::vector<Bytes> packets{
            CraftedAnnounce(*mine, *k.announce, *k.x),          // Cal's own session renamed, in Ben's name
            CraftedAnnounce(*adas, *probed[1], *k.y),           // Ada's session renamed, in her name
            CraftedAnnounce(*mine, *k.announce, *MyClientID()),  // and in Cal's own
        };
        WriteCrafted(path, k, packets, {{ben, 7000}, {ada, 7000}, {cal, 7000}});
        for (StreamGUID* stream : probed)
            RelayNode::BeginSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(&probe, 1), [&](MemoryStream&) {
                                          if (RelayNode::DeliveringPlayedBack()) ++probe.playedBack;
                                      }));
        RelayRecord::PlayRecordingFile(path.string());
        return 0;
    });

    // Every frame of the playback: Cal's session keeps its record; what the
    // recorded session is, and whether it ever took the crafted name.
    bool ownAlwaysKnown = true;
    bool ownEverRenamed = false;
    std::optional<GuidData> recorded;
    bool recordedRenamed = false;
    Ids recordedMembers;
    ASSERT_TRUE(Run(
        [&] {
            c.Do([&] {
                NetSession* s = NetSessions::GetSessionInfo(GUIDS<SessionGUID>::Get(own));
                ownAlwaysKnown = ownAlwaysKnown && s != nullptr;
                ownEverRenamed = ownEverRenamed || (s && s->info.m_sessionName == std::string("Crafted"));
                NetSession* active = NetObjects::ActiveSession();
                if (active && active->info.m_sessionID && active->info.m_sessionID->GetValues() != own) {
                    recorded = active->info.m_sessionID->GetValues();
                    recordedRenamed = recordedRenamed || active->info.m_sessionName == std::string("Crafted");
                    for (const auto& m : active->info.m_members)
                        if (m.m_clientID) recordedMembers.insert(m.m_clientID->GetValues());
                }
                return 0;
            });
            return !c.Do([] { return RelayRecord::IsPlayingRecording(); });
        },
        6000));
    EXPECT_EQ(Logged(c, "Finished Session Playback"), 1);
    EXPECT_TRUE(ownAlwaysKnown) << "Cal's own session never left the registry";
    EXPECT_FALSE(ownEverRenamed);
    EXPECT_EQ(probe.playedBack, 0) << "nothing played back reached a live stream";
    ASSERT_TRUE(recorded.has_value()) << "Cal spectated the recorded session";
    EXPECT_NE(*recorded, own) << "under a fresh id";
    EXPECT_TRUE(recordedRenamed) << "the recording's announces played, into its own session";
    EXPECT_GE(recordedMembers.size(), 2u);
    for (const GuidData& m : recordedMembers) EXPECT_FALSE(liveClients.count(m)) << "a live member in the recorded session";
    EXPECT_EQ(LoggedStarting(c, "Playback gave fresh ids to recorded ids that equal live ones: "), 1);

    EXPECT_EQ(Logged(c, "Playback dropped 2 packets and 1 keys not of the recorded session's members and streams"), 1)
        << "Ada's session's stream is not the recorded one's; Cal's own id is no member of the recording";
    ASSERT_TRUE(Run([&] {
        return c.Do([&] {
            NetSession* active = NetObjects::ActiveSession();
            return active && active->info.m_sessionID->GetValues() == own;
        });
    })) << "back in its own session";
    c.Do([&] {
        NetSession* s = NetSessions::GetSessionInfo(GUIDS<SessionGUID>::Get(own));
        EXPECT_TRUE(s && s == NetSessions::LocalSession()) << "Cal's own session, not purged and made anew";
        EXPECT_TRUE(s && s->info.m_sessionName != std::string("Crafted"));
        for (const GuidData& live : liveClients) {
            const RelayNodeCrypt::ClientKeys* keys = RelayNodeCrypt::KeysOf(live);
            EXPECT_TRUE(!keys || !keys->allKeys.count(7000)) << "no key planted under a live id";
        }
        NetSession* adas = NetSessions::GetSessionInfo(SessionApp::Session(a));
        EXPECT_TRUE(adas && adas->info.m_sessionName != std::string("Crafted"));
        for (StreamGUID* stream : probed) RelayNode::EndSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(&probe, 1), [](MemoryStream&) {}));
        return 0;
    });
}

// The recording names Vic, its viewer, as a member of the recorded session
// and sends in Vic's name: on the recorded announces, on Vic's own presence
// stream and on that of Ada, whom Vic follows. Nothing of it reaches Vic's
// live streams or keys; the player's line names Vic's id.
TEST_F(PlaybackLiveIdsAppsTest, ARecordingThatNamesTheViewerAsItsMemberNeverSpeaksInTheViewersName) {
    SessionApp& a = AddApp("Ada");
    SessionApp& v = AddApp("Vic");
    ASSERT_TRUE(AllOnline());
    Watch(v, a);
    ASSERT_TRUE(Run([&] { return Knows(v, a) && v.Do([&] { return NetClientWatcher::GetLiveClientInfo(SessionApp::Id(a)) != nullptr; }); }));
    const GuidData vic = SessionApp::Id(v)->GetValues();
    const GuidData own = SessionApp::Session(v)->GetValues();
    const std::filesystem::path path =
        std::filesystem::path(v.Do([] { return Engine::Application::persistentDataPath(); })) / "own-id.srs";
    Probe probe;
    std::vector<StreamGUID*> probed;
    Ids recordedMembers;
    v.Do([&] {
        ZorvikTest::PlaceRecorder();
        Crafted k = MakeCrafted();
        k.x = MyClientID();  // the recorded host is the viewer
        probed = {NetClient::GetClientUpdateStreamID(MyClientID()), NetClient::GetClientUpdateStreamID(SessionApp::Id(a)),
                  NetSessions::LocalSession()->MakeSessionAnnounceStreamID()};
        const std::vector<Bytes> packets{
            Data(*k.announce, *MyClientID(), 0x21),
            Data(*probed[0], *MyClientID(), 0x22),
            Data(*probed[1], *MyClientID(), 0x23),
            Data(*probed[2], *MyClientID(), 0x24),
        };
        WriteCrafted(path, k, packets, {{vic, 7000}, {k.y->GetValues(), 7}});
        for (StreamGUID* stream : probed)
            RelayNode::BeginSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(&probe, 2), [&](MemoryStream&) {
                                          if (RelayNode::DeliveringPlayedBack()) ++probe.playedBack;
                                      }));
        RelayRecord::PlayRecordingFile(path.string());
        return 0;
    });
    ASSERT_TRUE(Run(
        [&] {
            v.Do([&] {
                NetSession* active = NetObjects::ActiveSession();
                if (active && active->info.m_sessionID && active->info.m_sessionID->GetValues() != own)
                    for (const auto& m : active->info.m_members)
                        if (m.m_clientID) recordedMembers.insert(m.m_clientID->GetValues());
                return 0;
            });
            return !v.Do([] { return RelayRecord::IsPlayingRecording(); });
        },
        6000));
    EXPECT_EQ(Logged(v, "Finished Session Playback"), 1);
    EXPECT_EQ(Logged(v, "Playback gave fresh ids to recorded ids that equal live ones: " + Hex::FromBytes(vic.Bytes())), 1);
    EXPECT_EQ(recordedMembers.size(), 2u) << "the recorded session's members, under the recording's own ids";
    EXPECT_FALSE(recordedMembers.count(vic));
    EXPECT_EQ(probe.playedBack, 0) << "nothing played back reached Vic's live streams";
    v.Do([&] {
        const RelayNodeCrypt::ClientKeys* keys = RelayNodeCrypt::KeysOf(vic);
        EXPECT_TRUE(!keys || !keys->allKeys.count(7000)) << "no key under Vic's own id";
        for (StreamGUID* stream : probed)
            RelayNode::EndSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(&probe, 2), [](MemoryStream&) {}));
        const NetClient::LiveClientUpdateV2* adas = NetClientWatcher::GetLiveClientInfo(SessionApp::Id(a));
        EXPECT_TRUE(adas && adas->myDisplayName) << "Ada's own presence record stands";
        return 0;
    });
}
