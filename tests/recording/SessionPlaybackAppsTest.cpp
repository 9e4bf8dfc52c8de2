// A recording made by Ada (hosting, Ben in her session, both talking)
// through the real relay is played back by Cal, a fresh runtime, and by Ada
// herself while the session it was made from is still known to her: each
// spectates the recorded session under the recording's own ids and comes back
// to its own session at the end. Crafted recordings (made with the
// recording writer) try to reach live state.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <array>
#include <string>
#include <vector>

#include "foundation/GUIDS.h"
#include "foundation/ProductVersion.h"
#include "recording/GUIDRemapper.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/Object.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/ClientGUID.h"
#include "foundation/DateTime.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetValue.h"
#include "platform/net/UdpSocket.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "recording/RelayRecord.h"
#include "recording/RelaySessionPlayback.h"
#include "recording/ReplayFile.h"
#include "support/RealityScript.h"
#include "support/Recording.h"
#include "support/SessionApp.h"
#include "../fuzz/RecordingFileFuzzWorld.h"
#include "CraftedRecording.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;
using Bytes = std::vector<std::uint8_t>;
using namespace CraftedRecording;

class SessionPlaybackAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    bool RunFor(double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds / ZorvikTest::RuntimeHarness::kFrame);
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }
    static int Logged(SessionApp& m, const std::string& line) {
        return m.Do([&] { return m.h.LogCount(line); });
    }
    // Lines logged that begin with the text.
    static int LoggedStarting(SessionApp& m, const std::string& start) {
        int n = 0;
        for (const std::string& line : m.h.Messages())
            if (line.rfind(start, 0) == 0) ++n;
        return n;
    }
    // Ada hosts, Ben is in her session; Ada records for `seconds` while both
    // talk; the file's path.
    std::string Record(SessionApp& a, SessionApp& b, double seconds) {
        EXPECT_TRUE(AllOnline());
        EnableSpectating(a);
        EnableSpectating(b);
        JoinAccepted(b, a);
        EXPECT_TRUE(Run([&] {
            return MemberOf(a, a, b) && b.Idle() && b.Do([&] {
                       return !b.library->IsLoading() && NetObjects::ActiveSession() &&
                              NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(a);
                   });
        }));
        a.Do([] {
            ZorvikTest::StartRecording();
            return 0;
        });
        EXPECT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
        const std::string path = a.Do([] { return RelayRecord::currentRecording()->m_fileName; });
        RunFor(seconds);
        a.Do([] {
            RelayRecord::EndRecording();
            return 0;
        });
        return path;
    }
    // What a viewer's state says while and after it plays.
    struct Watched {
        bool spectatedRecorded = false;
        bool sawOwnSessionAgain = false;
        int mostAvatars = 0;  // avatars at once while spectating
        // The system menu was busy playing a recording while the recorded
        // session was watched.
        bool busyWhileSpectating = false;
    };
    // m plays the file and runs until the playback ends; what it saw.
    Watched Play(SessionApp& m, const std::string& path, GuidData recorded) {
        Watched w;
        const GuidData own = m.Do([] { return NetSessions::LocalSession()->info.m_sessionID->GetValues(); });
        m.Do([&] {
            ZorvikTest::PlaceRecorder();
            RelayRecord::PlayRecordingFile(path);
            return 0;
        });
        EXPECT_TRUE(m.Do([] { return RelayRecord::IsPlayingRecording(); }));
        EXPECT_TRUE(Run(
            [&] {
                m.Do([&] {
                    NetSession* active = NetObjects::ActiveSession();
                    if (active && active->info.m_sessionID && active->info.m_sessionID->GetValues() == recorded) {
                        w.spectatedRecorded = true;
                        w.busyWhileSpectating = w.busyWhileSpectating || SystemMenu::IsBusyBecause(
                                                                             SystemMenu::BusyReason::PlayingRecording);
                        w.mostAvatars = std::max(
                            w.mostAvatars,
                            static_cast<int>(Engine::Object::FindObjectsOfType<NetBehaviourAvatar>().size()));
                    }
                    return 0;
                });
                return !m.Do([] { return RelayRecord::IsPlayingRecording(); });
            },
            6000));
        EXPECT_TRUE(Run([&] {
            return m.Do([&] {
                NetSession* active = NetObjects::ActiveSession();
                return active && active->info.m_sessionID && active->info.m_sessionID->GetValues() == own;
            });
        }));
        w.sawOwnSessionAgain = m.Do([&] {
            NetSession* active = NetObjects::ActiveSession();
            return active && active->info.m_sessionID && active->info.m_sessionID->GetValues() == own;
        });
        return w;
    }
    static GuidData RecordedSession(SessionApp& m, const std::string& path) {
        const Bytes bytes = RecordingFileFuzz::ReadFile(path);
        return m.Do([&] {
            GUID::Tentative scope;
            return RelayRecord::ReadHeader(bytes).m_sessionID->GetValues();
        });
    }
};

TEST_F(SessionPlaybackAppsTest, AFreshViewerAndTheRecordingHostSpectateTheRecordedSessionAndComeBack) {
    SessionApp& a = AddApp("Ada", {.talk = true});
    SessionApp& b = AddApp("Ben", {.talk = true});
    SessionApp& c = AddApp("Cal", {.talk = true});
    const std::string path = Record(a, b, 8.0);
    ASSERT_TRUE(std::filesystem::exists(path));
    const GuidData recorded = RecordedSession(c, path);
    const GuidData live = SessionApp::Session(a)->GetValues();
    ASSERT_NE(recorded, live);

    struct Row {
        const char* name;
        SessionApp* viewer;
    };
    const Row rows[] = {{"Cal, who never met them", &c}, {"Ada, who still knows the live session", &a}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SessionApp& m = *row.viewer;
        const Watched w = Play(m, path, recorded);
        EXPECT_EQ(Logged(m, "Playing back Orbiq in NEW AES_GCM mode"), 1);
        EXPECT_TRUE(w.spectatedRecorded) << "spectated the recorded session";
        EXPECT_TRUE(w.busyWhileSpectating) << "busy playing a recording while it plays";
        EXPECT_GE(w.mostAvatars, 2) << "Ada's and Ben's recorded avatars come back";
        EXPECT_GE(Logged(m, "Finished Session Playback"), 1);
        EXPECT_TRUE(w.sawOwnSessionAgain) << "back in its own session";
        m.Do([&] {
            EXPECT_EQ(Engine::Time::timeScale(), 1.0);
            EXPECT_FALSE(SystemMenu::IsBusyBecause(SystemMenu::BusyReason::PlayingRecording));
            EXPECT_FALSE(RelayRecord::IsPlayingRecording());
            EXPECT_EQ(NetSessions::GetSessionInfo(GUIDS<SessionGUID>::Get(recorded)), nullptr)
                << "the recorded session is forgotten";
            return 0;
        });
        // Every packet of the recording is the members': none dropped.
        EXPECT_EQ(LoggedStarting(m, "Playback dropped"), 0);
        // A fresh log for the next row's counts.
        m.Do([&] {
            m.h.ClearLog();
            return 0;
        });
    }
    // Ada's own session is untouched by the playback of its recording.
    EXPECT_TRUE(a.Do([&] { return NetSessions::GetSessionInfo(SessionApp::Session(a)) != nullptr; }));
    EXPECT_TRUE(MemberOf(a, a, b));
}

// While Cal plays Ada's recording, a bare socket registered at the relay as
// itself announces Ada's live session, which Cal watches, naming itself its
// host. Cal drops it as always (the socket is no host Cal knows of); the
// recorded session's own announces still go in, and Ada's live ones too.
TEST_F(SessionPlaybackAppsTest, ALiveAnnounceWhileARecordingPlaysMeetsTheHostCheck) {
    SessionApp& a = AddApp("Ada", {.talk = true});
    SessionApp& b = AddApp("Ben", {.talk = true});
    SessionApp& c = AddApp("Cal", {.talk = true});
    const std::string path = Record(a, b, 6.0);
    ASSERT_TRUE(std::filesystem::exists(path));
    const GuidData recorded = RecordedSession(c, path);
    Watch(c, a);
    ASSERT_TRUE(Run([&] { return Knows(c, a); }));
    const auto liveAtCal = [&] { return NetSessions::GetSessionInfo(SessionApp::Session(a)); };

    // The socket, registered at the relay as a client of its own once the
    // playback runs.
    Engine::UdpSocket socket{AF_INET};
    socket.Bind(Engine::UdpEndpoint::Loopback(0));
    const Engine::UdpEndpoint relayAt = Engine::UdpEndpoint::Loopback(relay->RelayPort(0));
    struct Forgery {
        std::array<std::uint8_t, 16> forger;  // the socket's own client id
        Bytes announce;                       // Ada's session, with the socket as its host
        std::array<std::uint8_t, 16> stream;
        std::string dropped;  // the line that drops it
    };
    const Forgery f = c.Do([&] {
        ClientGUID* id = GUIDS<ClientGUID>::Get(0xF0F0000000000001ull, 0xF0F0000000000002ull);
        NetSession::Info info = liveAtCal()->info;
        info.m_sessionName = std::string("Forged");
        for (auto& m : info.m_members)
            if (m.m_clientIndex == info.m_hostClientIndex) m.m_clientID = id;
        MemoryStream m;
        NetSerialize::Serialize(m, NetValue(info));
        return Forgery{id->Bytes(), Bytes(m.GetBuffer().begin(), m.GetBuffer().begin() + static_cast<long>(m.Position())),
                       NetSession::MakeSessionAnnounceStreamID(SessionApp::Session(a))->Bytes(),
                       "Dropped session announce not sent by its host: " + SessionApp::Session(a)->ToString()};
    });
    const std::string recordedNotByHost =
        c.Do([&] { return "Dropped session announce not sent by its host: " + GUIDS<SessionGUID>::Get(recorded)->ToString(); });

    c.Do([&] {
        ZorvikTest::PlaceRecorder();
        RelayRecord::PlayRecordingFile(path);
        return 0;
    });
    const auto spectatingRecorded = [&] {
        return c.Do([&] {
            NetSession* active = NetObjects::ActiveSession();
            return active && active->info.m_sessionID && active->info.m_sessionID->GetValues() == recorded;
        });
    };
    ASSERT_TRUE(Run(spectatingRecorded, 6000));
    ASSERT_TRUE(c.Do([] { return RelayRecord::IsPlayingRecording(); }));
    RelayPackets::ClientInfo registration;
    registration.clientId = f.forger;
    socket.SendTo(RelayPackets::BuildClientInfo(registration), relayAt);
    const Engine::UdpEndpoint socketAt = Engine::UdpEndpoint::Loopback(socket.LocalEndpoint().Port());
    ASSERT_TRUE(Run([&] { return relay->BoundClient(socketAt) == f.forger; })) << "registered as itself";
    ASSERT_TRUE(c.Do([] { return RelayRecord::IsPlayingRecording(); }));
    const std::int64_t liveBefore = c.Do([&] { return liveAtCal()->info.m_lastAnnounce.Ticks(); });
    socket.SendTo(RelayPackets::BuildData(f.announce, f.stream, f.forger), relayAt);
    ASSERT_TRUE(Run([&] {
        return c.Do([&] { return c.h.LogCount(f.dropped) > 0 || liveAtCal()->info.m_sessionName == std::string("Forged"); });
    }));
    EXPECT_TRUE(c.Do([] { return RelayRecord::IsPlayingRecording(); })) << "it came while the recording played";
    EXPECT_EQ(Logged(c, f.dropped), 1);
    EXPECT_NE(c.Do([&] { return liveAtCal()->info.m_sessionName; }), std::string("Forged"));

    // The recorded session plays on: its announces are taken (each marks
    // the time it came) and its avatars come back.
    std::set<std::int64_t> recordedAnnounces;
    int mostAvatars = 0;
    ASSERT_TRUE(Run(
        [&] {
            c.Do([&] {
                if (NetSession* s = NetSessions::GetSessionInfo(GUIDS<SessionGUID>::Get(recorded)))
                    recordedAnnounces.insert(s->info.m_lastAnnounce.Ticks());
                mostAvatars = std::max(mostAvatars,
                                       static_cast<int>(Engine::Object::FindObjectsOfType<NetBehaviourAvatar>().size()));
                return 0;
            });
            return !c.Do([] { return RelayRecord::IsPlayingRecording(); });
        },
        6000));
    EXPECT_GE(recordedAnnounces.size(), 2u) << "the recorded host's announces, played back";
    EXPECT_GE(mostAvatars, 2);
    EXPECT_EQ(Logged(c, recordedNotByHost), 0);
    EXPECT_EQ(Logged(c, "Finished Session Playback"), 1);
    c.Do([&]() -> void {
        NetSession* live = liveAtCal();
        ASSERT_TRUE(live);
        EXPECT_NE(live->info.m_sessionName, std::string("Forged"));
        const NetSession::MemberInfo* host = live->GetHost();
        ASSERT_TRUE(host && host->m_clientID);
        EXPECT_EQ(host->m_clientID->GetValues(), SessionApp::Id(a)->GetValues()) << "Ada still hosts it at Cal";
        EXPECT_GT(live->info.m_lastAnnounce.Ticks(), liveBefore) << "Ada's own announces are still taken";
    });
}

}  // namespace

// Every packet a crafted recording holds outside its own session's streams
// and members, and every key for a live client, is dropped and counted; the
// member's packet on the recorded announce stream still goes in (the
// session layer reads it, and drops it as unreadable).
TEST_F(SessionPlaybackAppsTest, ACraftedRecordingReachesNoLiveStreamClientOrKey) {
    SessionApp& v = AddApp("Vic");
    ASSERT_TRUE(AllOnline());
    const std::filesystem::path path = std::filesystem::path(v.Do([] { return Engine::Application::persistentDataPath(); })) / "crafted.srs";
    const GuidData me = SessionApp::Id(v)->GetValues();
    const GuidData ownSession = SessionApp::Session(v)->GetValues();
    v.Do([&] {
        ZorvikTest::PlaceRecorder();
        const Crafted c = MakeCrafted();
        StreamGUID* liveAnnounce = NetSessions::LocalSession()->MakeSessionAnnounceStreamID();
        StreamGUID* global = StreamGUID::GetGlobal("Presence", c.label);
        StreamGUID* ofMember = StreamGUID::Get(c.x, "Invites", c.label);
        Bytes truncated = Data(*c.announce, *c.x, 0x11);
        truncated.resize(20);
        const std::vector<Bytes> packets{
            Data(*c.announce, *c.x, 0x21),         // the member on the recorded announces: injected
            Data(*global, *c.x, 0x22),             // a stream of no session
            Data(*ofMember, *c.x, 0x26),           // a stream of a member, not of the session
            Data(*liveAnnounce, *c.x, 0x23),       // the viewer's own live announce stream
            Data(*c.announce, *c.stranger, 0x24),  // a sender outside the recording
            Data(*c.announce, *MyClientID(), 0x25),  // a live client's id
            truncated,                               // no tail at all
        };
        WriteCrafted(path, c, packets, {{c.x->GetValues(), 7}, {me, 9}, {c.stranger->GetValues(), 11}});
        RelayRecord::PlayRecordingFile(path.string());
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !v.Do([] { return RelayRecord::IsPlayingRecording(); }); }, 6000));
    EXPECT_TRUE(v.Do([&] { return v.h.LogContains("Finished Session Playback"); }));
    EXPECT_EQ(Logged(v, "Playback dropped 6 packets and 2 keys not of the recorded session's members and streams"), 1);
    v.Do([&] {
        const RelayNodeCrypt::ClientKeys* mine = RelayNodeCrypt::KeysOf(me);
        EXPECT_TRUE(!mine || !mine->allKeys.count(9)) << "no key planted under the viewer's own id";
        const RelayNodeCrypt::ClientKeys* x = RelayNodeCrypt::KeysOf(MakeCrafted().x->GetValues());
        EXPECT_TRUE(x && x->allKeys.count(7)) << "the member's key is given to the crypto layer";
        NetSession* active = NetObjects::ActiveSession();
        EXPECT_TRUE(active && active->info.m_sessionID->GetValues() == ownSession) << "back in its own session";
        EXPECT_EQ(Engine::Time::timeScale(), 1.0);
        return 0;
    });
}

// Files that do not play: the player logs why, the busy reason is cleared
// and the viewer ends in its own session with the clock running.
TEST_F(SessionPlaybackAppsTest, ARecordingThatDoesNotReadLeavesTheViewerInItsOwnSession) {
    SessionApp& v = AddApp("Vic");
    ASSERT_TRUE(AllOnline());
    const GuidData ownSession = SessionApp::Session(v)->GetValues();
    const std::filesystem::path folder = v.Do([] { return Engine::Application::persistentDataPath(); });
    const auto write = [&](const std::string& name, std::int32_t version) {
        return v.Do([&] {
            const Crafted c = MakeCrafted();
            WriteCrafted(folder / name, c, {Data(*c.announce, *c.x, 0x21)}, {{c.x->GetValues(), 7}}, version);
            return RecordingFileFuzz::ReadFile(folder / name);
        });
    };
    const Bytes good = write("good.srs", RelayRecord::HeaderCurrentVersion);
    // The packet record claims one byte more than the packet data holds.
    Bytes longRecord = good;
    const auto [recordAt, pastData] = v.Do([&] {
        GUID::Tentative scope;
        const std::size_t at = RelayRecord::ReadLayout(good).packetDataStart;
        const auto end = static_cast<std::size_t>(RelayRecord::ReadHeader(good).m_networkDataEndPosition);
        return std::pair(at, static_cast<std::uint64_t>(end - at - 16 + 1));
    });
    for (std::size_t i = 0; i < 8; ++i) longRecord[recordAt + 8 + i] = static_cast<std::uint8_t>(pastData >> (8 * i));
    const std::string pastDataLine =
        "Playback stopped: Recording packet of " + std::to_string(pastData) + " bytes runs past its data";
    struct Row {
        const char* name;
        Bytes file;
        const char* logged;
    };
    const Row rows[] = {
        {"cut in the header", Bytes(good.begin(), good.begin() + 40), "Playback failed: "},
        {"_version 5", write("v5.srs", 5), "Playback failed: "},
        {"trailer past the end", Bytes(good.begin(), good.end() - 8), "Playback stopped: "},
        {"a packet record past its data", longRecord, pastDataLine.c_str()},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder / ("bad" + std::to_string(n++) + ".srs");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(row.file.data()), static_cast<std::streamsize>(row.file.size()));
        v.Do([&] {
            v.h.ClearLog();
            ZorvikTest::PlaceRecorder();
            RelayRecord::PlayRecordingFile(path.string());
            return 0;
        });
        ASSERT_TRUE(Run([&] { return !v.Do([] { return RelayRecord::IsPlayingRecording(); }); }, 6000));
        ASSERT_TRUE(Run([&] {
            return v.Do([&] {
                NetSession* active = NetObjects::ActiveSession();
                return active && active->info.m_sessionID->GetValues() == ownSession;
            });
        }));
        EXPECT_EQ(LoggedStarting(v, row.logged), 1);
        EXPECT_EQ(LoggedStarting(v, "Packets Processed = "), LoggedStarting(v, "Packets Processed = 0"))
            << "no packet of it played";
        v.Do([&] {
            EXPECT_FALSE(SystemMenu::IsBusyBecause(SystemMenu::BusyReason::PlayingRecording));
            EXPECT_EQ(Engine::Time::timeScale(), 1.0);
            return 0;
        });
    }
}

// Pausing holds the packets and the clock where they are and resuming goes
// on from there; a stop without halt still switches back and runs each
// callback once; a halt while the scene is held still leaves the time scale
// at 1.
TEST_F(SessionPlaybackAppsTest, PauseHoldsThePacketsAndEveryStopLeavesTheAppRunning) {
    SessionApp& v = AddApp("Vic");
    ASSERT_TRUE(AllOnline());
    const GuidData ownSession = SessionApp::Session(v)->GetValues();
    const std::filesystem::path path =
        std::filesystem::path(v.Do([] { return Engine::Application::persistentDataPath(); })) / "ten.srs";
    v.Do([&] {
        ZorvikTest::PlaceRecorder();
        const Crafted c = MakeCrafted();
        std::vector<Bytes> packets;
        for (int i = 0; i < 10; ++i) packets.push_back(Data(*c.announce, *c.x, static_cast<std::uint8_t>(i)));
        WriteCrafted(path, c, packets, {{c.x->GetValues(), 7}});
        return 0;
    });
    const auto played = [&] {
        return v.Do([] {
            const RelaySessionPlayback* p = RelayRecord::Playback();
            return p ? p->packetsPlayed() : -1;
        });
    };
    const auto inOwnSession = [&] {
        return v.Do([&] {
            NetSession* active = NetObjects::ActiveSession();
            return active && active->info.m_sessionID->GetValues() == ownSession;
        });
    };
    int preSwitch = 0, completed = 0;
    const auto start = [&] {
        preSwitch = completed = 0;
        v.Do([&] {
            auto data = RecordingFileFuzz::ReadFile(path);
            RelayRecord::PlayFromStream("file-1", std::move(data), {}, [&] { ++completed; }, {}, [&] { ++preSwitch; });
            return 0;
        });
    };

    // Pause after the third packet: nothing more comes until the resume.
    start();
    ASSERT_TRUE(Run([&] { return played() >= 3; }, 6000));
    v.Do([] {
        RelayRecord::Pause(true);
        return 0;
    });
    EXPECT_TRUE(v.Do([] { return RelayRecord::Paused(); }));
    const int atPause = played();
    RunFor(3.0);
    EXPECT_LE(played(), atPause + 1) << "a packet already waited for may still come";
    const int held = played();
    v.Do([] {
        RelayRecord::Pause(false);
        return 0;
    });
    RunFor(0.05);
    EXPECT_LE(played(), held + 1) << "resumed where it stood, not skipping ahead";
    ASSERT_TRUE(Run([&] { return !v.Do([] { return RelayRecord::IsPlayingRecording(); }); }, 6000));
    EXPECT_EQ(v.Do([&] { return v.h.LogCount("Packets Processed = 10"); }), 1);
    ASSERT_TRUE(Run(inOwnSession));
    EXPECT_EQ(preSwitch, 1);
    EXPECT_EQ(completed, 1);

    // Stop without halt in the packet loop: back, both callbacks once.
    start();
    ASSERT_TRUE(Run([&] { return played() >= 2; }, 6000));
    v.Do([] {
        RelayRecord::StopPlayback(false);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !v.Do([] { return RelayRecord::IsPlayingRecording(); }); }, 6000));
    ASSERT_TRUE(Run(inOwnSession));
    RunFor(1.0);
    EXPECT_EQ(preSwitch, 1);
    EXPECT_EQ(completed, 1);

    // Halt while the scene is held still (time scale 0): the app runs on.
    start();
    ASSERT_TRUE(Run([&] { return v.Do([] { return Engine::Time::timeScale() == 0.0; }); }, 6000));
    v.Do([] {
        RelayRecord::StopPlayback(true);
        return 0;
    });
    RunFor(0.5);
    v.Do([] {
        EXPECT_EQ(Engine::Time::timeScale(), 1.0);
        EXPECT_FALSE(RelayRecord::IsPlayingRecording());
        EXPECT_FALSE(SystemMenu::IsBusyBecause(SystemMenu::BusyReason::PlayingRecording));
        return 0;
    });
}

// Packets come at their recorded offsets over a long playback: a packet a
// minute after the first is injected a minute of play after it, within a
// frame, not early by the frames' rounding piled up.
TEST_F(SessionPlaybackAppsTest, APacketAMinuteInComesAMinuteAfterTheFirstWithinAFrame) {
    SessionApp& v = AddApp("Vic");
    ASSERT_TRUE(AllOnline());
    const std::filesystem::path path =
        std::filesystem::path(v.Do([] { return Engine::Application::persistentDataPath(); })) / "minute.srs";
    constexpr std::int64_t kTenSeconds = 10 * DateTime::kTicksPerSecond;
    constexpr int kPackets = 7;  // at 10 s, 20 s, ... 70 s
    v.Do([&] {
        ZorvikTest::PlaceRecorder();
        const Crafted c = MakeCrafted();
        std::vector<Bytes> packets;
        for (int i = 0; i < kPackets; ++i) packets.push_back(Data(*c.announce, *c.x, static_cast<std::uint8_t>(i)));
        WriteCrafted(path, c, packets, {{c.x->GetValues(), 7}}, RelayRecord::HeaderCurrentVersion, kTenSeconds);
        auto data = RecordingFileFuzz::ReadFile(path);
        RelayRecord::PlayFromStream("file-1", std::move(data), {}, {}, {}, {});
        return 0;
    });
    // The play time at which the count of injected packets went up.
    std::vector<double> injectedAt;
    ASSERT_TRUE(Run(
        [&] {
            return v.Do([&] {
                const RelaySessionPlayback* p = RelayRecord::Playback();
                if (p && p->packetsPlayed() > static_cast<int>(injectedAt.size()))
                    injectedAt.push_back(Engine::Time::time());
                return !p;
            });
        },
        static_cast<int>(90 / ZorvikTest::RuntimeHarness::kFrame)));
    ASSERT_EQ(injectedAt.size(), static_cast<std::size_t>(kPackets));
    for (int i = 1; i < kPackets; ++i)
        EXPECT_NEAR(injectedAt[i] - injectedAt[0], 10.0 * i, ZorvikTest::RuntimeHarness::kFrame * 1.01)
            << "packet " << i;
}

// In AR the end leaves the recorded session before the registry forgets it
// and reaches the callbacks through both the leaving and the completion:
// each still runs once, and the viewer is back in its own session.
TEST_F(SessionPlaybackAppsTest, InARTheEndRunsEachCallbackOnce) {
    SessionApp& v = AddApp("Vic");
    ASSERT_TRUE(AllOnline());
    const GuidData ownSession = SessionApp::Session(v)->GetValues();
    const std::filesystem::path path =
        std::filesystem::path(v.Do([] { return Engine::Application::persistentDataPath(); })) / "ar.srs";
    int preSwitch = 0, completed = 0;
    v.Do([&] {
        ZorvikTest::PlaceRecorder();
        ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::Augmented);
        EXPECT_TRUE(ZorvikDynamicReality::isAR());
        const Crafted c = MakeCrafted();
        WriteCrafted(path, c, {Data(*c.announce, *c.x, 1), Data(*c.announce, *c.x, 2)}, {{c.x->GetValues(), 7}});
        auto data = RecordingFileFuzz::ReadFile(path);
        RelayRecord::PlayFromStream("file-ar", std::move(data), {}, [&] { ++completed; }, {}, [&] { ++preSwitch; });
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !v.Do([] { return RelayRecord::IsPlayingRecording(); }); }, 6000));
    EXPECT_TRUE(v.Do([&] { return v.h.LogContains("Packets Processed = 2"); }));
    RunFor(1.0);
    EXPECT_EQ(preSwitch, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(v.Do([&] {
        NetSession* active = NetObjects::ActiveSession();
        return active && active->info.m_sessionID->GetValues() == ownSession;
    }));
    EXPECT_FALSE(v.Do([] { return NetSessions::GetSessionInfo(MakeCrafted().session) != nullptr; }))
        << "the recorded session is forgotten";
}
