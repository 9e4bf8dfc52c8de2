// Ada hosts, Ben joins, both with their key exchanges, through the real
// relay on loopback; Ada's recorder (placed from its shipped template)
// records the session. Cal, outside the session, and a bare socket
// registered at the relay as itself send on a stream Ada records. The file
// is read back whole and searched for every live id in every byte order.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/LocalString.h"
#include "foundation/StringHashExtensions.h"
#include "experiences/ExperienceLibrary.h"
#include "library/ContentLibrary.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "foundation/GUIDS.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetValue.h"
#include "platform/net/UdpSocket.h"
#include "recording/GUIDRemapper.h"
#include "library/pages/RecordDialog.h"
#include "menus/RecordingScreen.h"
#include "recording/RelayRecord.h"
#include "recording/ReplayFile.h"
#include "storage/AES.h"
#include "support/Recording.h"
#include "support/ServedLibrary.h"
#include "standin/StandInFiles.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/FileCacheFiles.h"
#include "library/capture/SelfieCam.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "xr/head/Head.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/Describe.h"
#include "foundation/SupportedControls.h"
#include "library/ContentLibraryUI.h"
#include "library/LocalFile.h"
#include "library/pages/CanPublish.h"
#include "menus/SystemMenu.h"
#include "backend/Account.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiReadBack.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"
#include "support/SessionApp.h"
#include "../fuzz/RecordingFileFuzzWorld.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;
using Bytes = std::vector<std::uint8_t>;

// An empty pattern counts as found in any bytes that are not empty, so the "not found" checks mean
// something only with a real pattern, such as the 24-byte marker or a serialized id.
bool Contains(const Bytes& bytes, std::span<const std::uint8_t> pattern) {
    return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) != bytes.end();
}

// The name of a live id found in the file in any byte order, or "".
std::string LiveIdIn(const Bytes& bytes, const std::vector<std::pair<std::string, GuidData>>& live) {
    // The search stops at the first hit, and its name and form index become the result. Tests
    // compare that result with "", so a failure prints which id leaked and in which of its
    // serialized forms, counted from 0.
    for (const auto& [name, id] : live) {
        const auto forms = GUIDRemapper::GetSerializedVariations(id);
        for (std::size_t i = 0; i < forms.size(); ++i)
            if (Contains(bytes, forms[i])) return name + " in form " + std::to_string(i);
    }
    return "";
}

// Each app's state is reached through its Do, and what tests need later is copied out as plain
// values: paths, ids as bytes, counts. Waiting goes through Run, whose condition usually asks an
// app again through Do.
class SessionRecorderAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    static bool Logged(SessionApp& m, const std::string& line) {
        return m.Do([&] { return m.h.LogContains(line); });
    }
    // Time is counted in frames by the condition itself: for 200 frames it turns true on its 201st
    // call, within the limit of 202, so the count ends the wait and not the limit. A part of a
    // frame is cut off. The result is true in any case and tells a caller nothing.
    bool RunFor(double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds / ZorvikTest::RuntimeHarness::kFrame);
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }
    // The path is copied out as a string because there is no current recording once one has
    // stopped. Tests therefore call this while recording and use the path afterwards to read the
    // file. It is empty when nothing is being recorded.
    static std::string FileOf(SessionApp& m) {
        return m.Do([] {
            const auto* file = RelayRecord::currentRecording();
            return file ? file->m_fileName : std::string();
        });
    }
    // Ada hosts, Ben is in; Ada's recorder is placed. Recording notices come
    // with spectating, which the backend turns on.
    void Meet(SessionApp& a, SessionApp& b) {
        // A failed ASSERT leaves only this method, not the test that called it. Callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE so that they do not go on with a session that never
        // formed.
        ASSERT_TRUE(AllOnline());
        EnableSpectating(a);
        EnableSpectating(b);
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(b, a));
        // Being listed as a member is not enough to go on: Ben must also be idle, have no
        // experience loading, and have Ada's session as his active one. Otherwise a recording
        // could start while he is still on his way in.
        ASSERT_TRUE(Run([&] {
            return MemberOf(a, a, b) && b.Idle() && b.Do([&] {
                       return !b.library->IsLoading() && NetObjects::ActiveSession() &&
                              NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(a);
                   });
        }));
        a.Do([] {
            ZorvikTest::PlaceRecorder();
            return 0;
        });
    }
    // Ada's file cache and content library, as the boot's backend templates
    // place them, with her e-mail verified (uploads need it).
    void PlaceLibrary(SessionApp& a) {
        // The verified address has to be set in two places: in the backend's account record, which
        // is handed back with AddAccount, and in Ada's own Account further down.
        if (auto account = backend.Account(a.account)) {
            account->email = "ada@example.test";
            account->emailVerified = true;
            backend.AddAccount(*account);
        }
        a.Do([] {
            auto* files = Engine::GameObject::Create("Files");
            Engine::Object::DontDestroyOnLoad(files);
            files->AddComponent<BackgroundTasks>();
            files->AddComponent<ChunkValidator>();
            files->AddComponent<FileCacheChunks>();
            files->AddComponent<FileCache>();
            ZorvikTest::ServedLibrary::Add(files);
            Account::instance()->SetEmail(std::string("ada@example.test"), true);
            return 0;
        });
        // The library is waited for rather than assumed, because the tests read and write its size
        // fields through ContentLibrary::instance() right after this method.
        ASSERT_TRUE(Run([&] { return a.Do([] { return ContentLibrary::exists(); }); }));
    }
    // Only notes equal to the whole text count, so "Recording started" is not confused with
    // "Recording starts in 1". Comparing with exactly 1 also catches a notice shown twice.
    static std::size_t Count(const std::vector<std::string>& notes, const std::string& text) {
        return static_cast<std::size_t>(std::count(notes.begin(), notes.end(), text));
    }
};

// Two outsiders try to get into the file by different ways, Cal as a full app and a bare socket
// with an id of its own. The file is then checked twice: parsed, for who its packets and keys
// belong to, and as raw bytes, for ids or payloads left anywhere else in it.
TEST_F(SessionRecorderAppsTest, TheHostRecordsTheSessionWithFreshIdsAndOnlyItsMembersPacketsAndKeys) {
    SessionApp& a = AddApp("Ada", {.talk = true});
    SessionApp& b = AddApp("Ben", {.talk = true});
    SessionApp& c = AddApp("Cal", {.talk = true});
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    // Ada knows a key of Cal's from an earlier talk.
    const GuidData cal = SessionApp::Id(c)->GetValues();
    // With this key in Ada's table there is something wrong for the recorder to write. Without it,
    // the later check that the trailer holds keys of two clients only would pass even if the
    // recorder wrote every key it knows.
    a.Do([&] {
        RelayNodeCrypt::InjectKey(cal, AES::GenerateKey(), 7);
        return 0;
    });

    a.Do([] {
        RelayRecord::StartRecording();
        return 0;
    });
    // ZorvikTest::Recording turns true only when the countdown is over, while
    // RelayRecord::IsMakingRecording already holds during it. Tests that need a file wait for the
    // former.
    ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
    const std::vector<std::string> countdown{"Recording starts in 3", "Recording starts in 2", "Recording starts in 1",
                                             "Recording started"};
    ASSERT_TRUE(Run([&] { return Count(b.Notes(), "Recording started") == 1; }));
    // Ben's other notices are filtered out and the order of the rest is kept, so one comparison
    // covers a missing, repeated or misplaced countdown step.
    std::vector<std::string> seen;
    for (const std::string& n : b.Notes())
        if (std::find(countdown.begin(), countdown.end(), n) != countdown.end()) seen.push_back(n);
    EXPECT_EQ(seen, countdown);

    // Strangers on Ada's own announce stream, which she records and hears.
    const auto announce = a.Do([] { return NetSessions::LocalSession()->MakeSessionAnnounceStreamID()->Bytes(); });
    Engine::UdpSocket socket{AF_INET};
    // Port 0 lets the system pick a free port, so the test does not collide with other sockets on
    // the machine.
    socket.Bind(Engine::UdpEndpoint::Loopback(0));
    const std::array<std::uint8_t, 16> stranger{0xBA, 0xD0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                                0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
    RelayPackets::ClientInfo info;
    info.clientId = stranger;
    // The stranger introduces itself before sending data, and the half second that follows gives
    // the relay time to take that in. Data sent too early might be dropped by the relay, and the
    // test would then prove nothing about the recorder.
    socket.SendTo(RelayPackets::BuildClientInfo(info), Engine::UdpEndpoint::Loopback(relay->RelayPort(0)));
    RunFor(0.5);
    // A run of 24 equal bytes is very unlikely to turn up by chance, so finding it in the file
    // means that one of the socket's packets was recorded.
    const Bytes marker(24, 0xE7);
    // The sends are a second apart, so the outsiders' packets fall at several moments of the
    // recording and not in one burst.
    for (int i = 0; i < 5; ++i) {
        socket.SendTo(RelayPackets::BuildData(marker, announce, stranger),
                      Engine::UdpEndpoint::Loopback(relay->RelayPort(0)));
        c.Do([&] {
            StreamGUID* stream = GUIDS<StreamGUID>::Get(ByteCursor(announce).Guid());
            RelayNode::Publish(stream, NetValue(std::string("cal was here")), true);
            return 0;
        });
        RunFor(1.0);
    }
    // Together with the half second and the five rounds above this makes about 30 s of recording,
    // which the later check for more than 30 packets relies on.
    RunFor(25.0);
    const std::string path = FileOf(a);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(a.Do([] { return RelayRecord::IsMakingRecording(); })) << "the recording goes on";
    // The count is taken just before the end, while the recording is still current. Two other
    // places must agree with it: the log line written at the end and the header read back from the
    // file.
    const std::int32_t counted = a.Do([] { return RelayRecord::currentRecording()->m_header.m_totalPackets; });
    a.Do([] {
        RelayRecord::EndRecording();
        return 0;
    });
    EXPECT_TRUE(Logged(a, "Recording had packets [ " + std::to_string(counted) + " ] "));
    const std::string ended = LocalString::Get(LocalizedStrings::Menu_RecordingEnded).value_or("");
    EXPECT_EQ(Count(a.Notes(), ended), 1u);

    const Bytes bytes = RecordingFileFuzz::ReadFile(path);
    // The raw stream and stranger ids are turned into GuidData here, since LiveIdIn works out the
    // byte orders from that form. The list holds outsiders as well as members, because no live id
    // may appear in the file, whoever it belongs to.
    const auto live = a.Do([&] {
        return std::vector<std::pair<std::string, GuidData>>{
            {"live session", SessionApp::Session(a)->GetValues()},
            {"Ada", SessionApp::Id(a)->GetValues()},
            {"Ben", SessionApp::Id(b)->GetValues()},
            {"Cal", cal},
            {"announce stream", ByteCursor(announce).Guid()},
            {"stranger", ByteCursor(stranger).Guid()}};
    });
    // The lambda is declared void because a failing ASSERT inside it does a plain return, which a
    // lambda returning a value would not compile with. Such a failure leaves only the lambda; the
    // byte searches below still run.
    a.Do([&]() -> void {
        const RelayRecord::ReplayContents got = RelayRecord::ReadRecording(bytes);
        EXPECT_EQ(got.header.m_totalPackets, counted);
        EXPECT_GT(counted, 30) << "announces and avatars of both for 30 s";
        ASSERT_NE(got.header.m_sessionID, nullptr);
        EXPECT_NE(got.header.m_sessionID->GetValues(), SessionApp::Session(a)->GetValues());
        Wire::NetSession::Info recorded;
        RelayRecord::ReadSessionInfo(got.layout.sessionBlock, recorded);
        EXPECT_EQ(recorded.m_members.size(), 2u);
        EXPECT_EQ(recorded.m_sessionID->GetValues(), got.header.m_sessionID->GetValues());
        EXPECT_TRUE(recorded.m_isRecording);
        // The session's members and nobody else, under their recording ids.
        std::set<std::string> accounts(got.trailer.accountIDs.begin(), got.trailer.accountIDs.end());
        // Comparing whole sets fails both for an account too many and for a member left out.
        EXPECT_EQ(accounts, (std::set<std::string>{a.account, b.account}));
        // The set is ordered by GuidDataComparer, and the captureless lambda converts to the
        // function pointer type named in the set.
        std::set<GuidData, bool (*)(const GuidData&, const GuidData&)> members(
            [](const GuidData& x, const GuidData& y) { return GuidDataComparer::Compare(x, y) < 0; });
        for (const auto& m : recorded.m_members) members.insert(m.m_clientID->GetValues());
        // Exactly two entries, each with a member's id and at least one key: Cal's injected key
        // would add a third entry or one with an id outside the set.
        EXPECT_EQ(got.trailer.clients.size(), 2u);
        for (const auto& client : got.trailer.clients) {
            EXPECT_TRUE(members.count(client.clientID)) << "a key of a member";
            EXPECT_FALSE(client.keys.empty());
        }
        // Every packet is of a member, on a stream of the recorded session or none.
        for (const auto& p : got.packets) {
            // The sender's id is the second part of the data tail at the end of the packet, so it
            // can be checked without decrypting the payload.
            const auto tail = RelayPackets::ReadDataTail(p.bytes);
            ASSERT_TRUE(tail);
            EXPECT_TRUE(members.count(ByteCursor(tail->second).Guid())) << "a packet of a stranger";
            EXPECT_FALSE(Contains(Bytes(p.bytes.begin(), p.bytes.end()), marker));
        }
    });
    // This search covers the whole file, including bytes that the parsed checks above never look
    // at.
    EXPECT_EQ(LiveIdIn(bytes, live), "");
    EXPECT_FALSE(Contains(bytes, marker));
    const std::string experience = a.Do([&] { return a.library->currentExperienceID; });
    // As long as no group photo was taken, the preview's file id follows from the experience id
    // alone, so recordings made in the same experience share it.
    EXPECT_EQ(a.Do([] { return RelayRecord::PreviewPictureFileId(); }),
              "ZORVIK" + StringHashExtensions::GenerateMD5(experience + "_thumb"));
}

// A second start while recording ends the first and writes a new file;
// ending during the countdown makes no file.
TEST_F(SessionRecorderAppsTest, ASecondStartEndsTheFirstAndAnEndInTheCountdownMakesNoFile) {
    SessionApp& a = AddApp("Ada");
    SessionApp& b = AddApp("Ben");
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    a.Do([] {
        RelayRecord::StartRecording();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
    const std::string first = FileOf(a);
    // The next start is within the same second of the clock the name takes.
    a.Do([] {
        // There is deliberately no EndRecording before this call: the start itself has to close
        // the running recording. The check after it shows that this happens at once, before the
        // new countdown is over.
        RelayRecord::StartRecording();
        return 0;
    });
    EXPECT_FALSE(a.Do([] { return ZorvikTest::Recording(); })) << "the first recording ended";
    ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
    const std::string second = FileOf(a);
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::exists(first));
    a.Do([] {
        // One call ends the second recording and begins a third countdown, which the next call
        // ends before it can produce a file.
        RelayRecord::EndRecording();
        RelayRecord::StartRecording();
        return 0;
    });
    a.Do([] {
        RelayRecord::EndRecording();
        return 0;
    });
    // The wait leaves time for a countdown that was not really cancelled to run out, so a
    // recording that started after all would show in the checks below.
    RunFor(7.0);
    EXPECT_FALSE(a.Do([] { return RelayRecord::IsMakingRecording(); }));
    EXPECT_EQ(a.Do([] { return RelayRecord::currentRecording(); }), nullptr) << "ended in the countdown: no file";
}

// A file of the name a recording would take is never overwritten: the next
// recording of the same second takes "_1", then "_2". The user's clock is
// moved back so that each countdown ends in the first recording's second.
TEST_F(SessionRecorderAppsTest, ARecordingOfAnAlreadyUsedNameTakesTheNextFreeSuffix) {
    SessionApp& a = AddApp("Ada");
    SessionApp& b = AddApp("Ben");
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    a.Do([] {
        RelayRecord::StartRecording();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
    const std::string first = FileOf(a);
    // The start time is rounded down to its whole second, the precision in which file names
    // collide. With 10,000,000 ticks a second, 123,456,789 becomes 120,000,000.
    const std::int64_t firstSecond = a.Do([] {
        const std::int64_t t = RelayRecord::currentRecording()->m_header.m_recordingStartTime;
        return t - t % DateTime::kTicksPerSecond;
    });
    // This guards the cut below, which drops the last four characters without looking at them; the
    // suffix has to go between the stem and ".srs".
    ASSERT_EQ(first.substr(first.size() - 4), ".srs");
    const std::string stem = first.substr(0, first.size() - 4);
    for (const char* suffix : {"_1", "_2"}) {
        SCOPED_TRACE(suffix);
        a.Do([&] {
            // The recording before this one is closed first, so its file is complete and its name
            // taken. In the second round that is the "_1" file.
            RelayRecord::EndRecording();
            // The user's clock goes back so that the countdown, which starts
            // now, ends a tenth of a second into the first file's second.
            const std::int64_t ends = DateTime::Now().Ticks() +
                                      static_cast<std::int64_t>(RelayRecord::kCountdown_s * DateTime::kTicksPerSecond);
            const std::int64_t wanted = firstSecond + DateTime::kTicksPerSecond / 10;
            // The shift is added to the offset already set, because Now() includes that offset and
            // the second round starts from a moved clock. Say the first second is 100.0, the clock
            // shows 104.0 and the countdown lasts 3 s: it would end at 107.0, 100.1 is wanted, so
            // the clock moves by -6.9 to 97.1, and 97.1 + 3 = 100.1.
            Engine::Time::SetLocalOffset(Engine::Time::LocalOffset() +
                                         static_cast<double>(wanted - ends) / DateTime::kTicksPerSecond);
            RelayRecord::StartRecording();
            EXPECT_EQ(RelayRecord::currentRecording()->m_recordingStartTime.Ticks(), wanted)
                << "the countdown starts at once";
            return 0;
        });
        ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
        EXPECT_EQ(FileOf(a), stem + suffix + ".srs");
    }
    a.Do([] {
        RelayRecord::EndRecording();
        // The offset goes back to 0, so the moved clock lasts no longer than the rounds that need
        // it.
        Engine::Time::SetLocalOffset(0);
        return 0;
    });
    EXPECT_TRUE(std::filesystem::exists(first)) << "the first file is kept";
    EXPECT_TRUE(std::filesystem::exists(stem + "_1.srs"));
}

// The quota: with 5,000 bytes free and a file of 3,000, a packet of 976
// bytes is recorded and one of 977 stops the recording, unrecorded, with
// the file complete; with the option off nothing stops it. The packet goes
// on the session's announce stream, which the session layer records.
TEST_F(SessionRecorderAppsTest, TheRecordingStopsBeforeAPacketThatWouldOverrunTheLibrary) {
    SessionApp& a = AddApp("Ada");
    SessionApp& b = AddApp("Ben");
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    ASSERT_NO_FATAL_FAILURE(PlaceLibrary(a));
    struct Row {
        const char* name;
        bool autoStop;
        std::size_t packet_bytes;
        bool recorded;
        bool stops;
    };
    // Of 5,000 bytes free, 2,000 remain beyond the file's 3,000. A packet of 976 leaves 1,024 of
    // them and is still recorded; one of 977 leaves 1,023 and stops the recording. The third row
    // repeats the larger packet with the option off, so only the option can explain the
    // difference.
    const Row rows[] = {{"fits exactly", true, 976, true, false},
                        {"one byte over", true, 977, false, true},
                        {"over, option off", false, 977, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        a.Do([&] {
            RelayRecord::SetAutoStopRecordingOnCloudStorageLimit(row.autoStop);
            RelayRecord::StartRecording();
            return 0;
        });
        ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
        const std::string path = FileOf(a);
        const bool ok = a.Do([&] {
            auto& s = Engine::Runtime::Get().Service<RelayRecord::State>();
            RelayRecord::ReplayFile& file = *RelayRecord::currentRecording();
            // The library: 5,000 bytes free, against a file of 3,000.
            ContentLibrary* library = ContentLibrary::instance();
            library->libraryMaxSizeMB = 1;
            // The file's real length is not 3,000, so the used size is adjusted to leave the same
            // 2,000 bytes beyond it. For a file of 4,200 bytes, used is 1,048,576 - 5,000 - 1,200
            // = 1,042,376; that leaves 6,200 free, which is 2,000 more than the file.
            library->libraryUsedSizeBytes = 1048576 - 5000 - (file.FileLength() - 3000);
            const StreamGUID* stream = NetSessions::LocalSession()->MakeSessionAnnounceStreamID();
            const std::int32_t before = file.m_header.m_totalPackets;
            // The sizes in the table are those of whole packets, so the tail that BuildData adds
            // is taken off the payload first.
            const Bytes payload(row.packet_bytes - RelayPackets::kDataTailSize, 0x5A);
            const auto packet = RelayPackets::BuildData(payload, stream->Bytes(), MyClientID()->Bytes());
            // The packet is handed to the recorder directly and the counter is read right before
            // and after, within one call, so that the change in the count belongs to this packet.
            s.AddPacketData(packet, stream->GetValues());
            const bool counted = file.m_header.m_totalPackets == before + (row.recorded ? 1 : 0);
            // Reaching the quota only sets a flag at this point. The end of the recording and the
            // opening of the dialog are checked after the next frames.
            const bool stopping = s.m_quotaReached == row.stops;
            // Room again, so that the session's own traffic after this packet
            // does not stop the recording that still fits.
            library->libraryUsedSizeBytes = 0;
            library->libraryMaxSizeMB = 4096;
            return counted && stopping;
        });
        EXPECT_TRUE(ok);
        RunFor(0.1);
        EXPECT_EQ(a.Do([] { return RelayRecord::IsMakingRecording(); }), !row.stops);
        if (row.stops) {
            EXPECT_TRUE(a.Do([] { return ContentLibraryUI::IsActive(); })) << "the record dialog opens";
            EXPECT_EQ(a.Do([] { return RelayRecord::currentRecording(); }), nullptr);
        }
        // The rows that did not stop are still recording, so they are ended here. There must be
        // room in the library again, or the next row would begin with a full one.
        a.Do([] {
            ContentLibrary::instance()->libraryUsedSizeBytes = 0;
            ContentLibrary::instance()->libraryMaxSizeMB = 4096;
            RelayRecord::EndRecording();
            return 0;
        });
        // Complete after the stop: it reads whole.
        const Bytes bytes = RecordingFileFuzz::ReadFile(path);
        a.Do([&] {
            // The file is read by the path saved at the start of the row, since a stopped
            // recording is no longer current.
            EXPECT_NO_THROW(RelayRecord::ReadRecording(bytes));
            return 0;
        });
    }
    a.Do([] {
        // The last row leaves the option off, so it is turned on again.
        RelayRecord::SetAutoStopRecordingOnCloudStorageLimit(true);
        return 0;
    });
}

// The recording screen: only the host starts; the client that records may
// stop after handing the host role on; stopping opens the record dialog
// before the recording ends.
TEST_F(SessionRecorderAppsTest, OnlyTheHostStartsAndTheRecordingClientMayAlwaysStop) {
    SessionApp& a = AddApp("Ada");
    SessionApp& b = AddApp("Ben");
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    // The press goes through the screen's own bubble, as a user's touch would, so the host check
    // behind it is part of the test. It returns false when the screen or its bubble is missing,
    // which sets a broken screen apart from a refused start.
    const auto press = [](SessionApp& m) {
        return m.Do([] {
            ZorvikTest::PlaceRecorder();
            RecordingScreen::Create();
            Engine::GameObject* obj = RecordingScreen::OpenScreen();
            auto* screen = obj ? obj->GetComponentInChildren<RecordingScreen>(true) : nullptr;
            if (!screen || !screen->recbubble) return false;
            screen->recbubble->OnSelect(SupportedControls::ScreenTouch);
            return true;
        });
    };
    const std::string notHost = "You must be the host of a session to record sessions";
    ASSERT_TRUE(press(b));
    ASSERT_TRUE(Run([&] { return Count(b.Notes(), notHost) == 1; }));
    EXPECT_FALSE(b.Do([] { return RelayRecord::IsMakingRecording(); }));

    // The same bubble starts and stops: this press begins the recording, and the one after the
    // handover ends it.
    ASSERT_TRUE(press(a));
    EXPECT_TRUE(a.Do([] { return RelayRecord::IsMakingRecording(); }));
    EXPECT_EQ(a.Do([] { return RecordingScreen::OpenScreen(); }), nullptr) << "starting closes the menu and the screen";
    ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));

    a.Do([&] {
        a.layer->Session()->MakeHost(SessionApp::Id(b));
        return 0;
    });
    // The handover takes effect some frames later. Pressing earlier would only test a host
    // stopping her own recording.
    ASSERT_TRUE(Run([&] { return !a.Do([] { return ExperienceSession::GetIsHost(); }); }));
    ASSERT_TRUE(press(a));
    EXPECT_FALSE(a.Do([] { return RelayRecord::IsMakingRecording(); })) << "the former host stopped it";
    // The refusal is meant for starting only, so the former host must not see it when she stops.
    EXPECT_EQ(Count(a.Notes(), notHost), 0u);
    EXPECT_TRUE(a.Do([] { return ContentLibraryUI::IsActive(); })) << "the record dialog opened";
}

// The record dialog after a stop: its labels, and what Keep, Discard and
// Upload leave behind; Upload through the publish options, with the choice
// stored with the file; an upload that cannot start keeps the pane open and
// says so.
TEST_F(SessionRecorderAppsTest, TheRecordDialogKeepsDiscardsOrUploadsTheRecording) {
    SessionApp& a = AddApp("Ada");
    SessionApp& b = AddApp("Ben");
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    ASSERT_NO_FATAL_FAILURE(PlaceLibrary(a));
    enum class Choice { Keep, Discard, Upload, UploadPublished, Refused };
    struct Row {
        const char* name;
        Choice choice;
    };
    for (const Row row : {Row{"keep", Choice::Keep}, Row{"discard", Choice::Discard}, Row{"upload", Choice::Upload},
                          Row{"upload published", Choice::UploadPublished}, Row{"refused", Choice::Refused}}) {
        SCOPED_TRACE(row.name);
        a.Do([] {
            RelayRecord::StartRecording();
            return 0;
        });
        ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
        RunFor(2.0);
        const std::string path = FileOf(a);
        a.Do([] {
            ContentLibraryUI::ShowRecordDialog();
            RelayRecord::EndRecording();
            return 0;
        });
        RecordDialog* dialog = nullptr;
        // The dialog may exist before its contents do, so the wait goes on until its grid is set;
        // the labels are read right after. The pointer is looked up afresh in each round because
        // every choice ends with the dialog closed.
        ASSERT_TRUE(Run([&] {
            dialog = a.Do([] { return Engine::Object::FindObjectOfType<RecordDialog>(); });
            return dialog && a.Do([&] { return static_cast<bool>(dialog->m_grid); });
        }));
        // The size is taken after EndRecording, so the label has to show the size of the finished
        // file and not what had been written when the dialog opened.
        const std::size_t size = std::filesystem::file_size(path);
        a.Do([&] {
            EXPECT_EQ(dialog->m_filename->text, std::filesystem::path(path).filename().string());
            EXPECT_EQ(dialog->m_type->text, "Type: <#00ff00>Recording");
            EXPECT_EQ(dialog->m_memory->text, "Memory Used: <#00ff00>" + Describe::Bytes(static_cast<std::int64_t>(size)));
            // Two seconds and a little more were recorded, so only the last digit of the length is
            // left open: any time below ten seconds passes.
            EXPECT_EQ(dialog->m_original->text.rfind("Length: <#00ff00>00:0", 0), 0u) << dialog->m_original->text;
            return 0;
        });
        // The id is read now because the choice below may close the dialog, and the upload is
        // looked up on the backend by this id.
        const std::string id = a.Do([&] { return dialog->m_recordedFile->id; });
        switch (row.choice) {
            case Choice::Keep: a.Do([&] { dialog->KeepLocal(); return 0; }); break;
            case Choice::Discard: a.Do([&] { dialog->DeleteFile(); return 0; }); break;
            // The three upload choices share this path and differ in two steps: whether publishing
            // is selected, and whether the file is gone when OK is pressed.
            default:
                a.Do([&] {
                    dialog->UploadFile();
                    CanPublish* publish = dialog->m_canPublishDialog.get();
                    EXPECT_TRUE(publish->IsOpen());
                    // The options draw where the dialog was: their captions show.
                    const Engine::Canvas* canvas = publish->gameObject()->GetComponentInParent<Engine::Canvas>();
                    const Engine::UiReadBack shown = Engine::UiReadBack::OfCanvas(canvas);
                    const Engine::UiReadBackItem* caption = shown.FindText("Not published");
                    EXPECT_TRUE(caption && caption->visible) << "the publish options show:\n" << shown.Dump();
                    publish->Select(row.choice == Choice::UploadPublished);
                    // The file disappears after the dialog has read it but before OK, so the
                    // upload is asked for normally and then has nothing to send.
                    if (row.choice == Choice::Refused) std::filesystem::remove(path);
                    publish->m_OK->OnSelect(SupportedControls::ScreenTouch);
                    return 0;
                });
        }
        RunFor(0.5);
        const bool open = a.Do([] { return ContentLibraryUI::IsActive(); });
        EXPECT_EQ(open, row.choice == Choice::Refused) << "the dialog closes once a choice is done";
        // The file is missing after two choices for different reasons: Discard deletes it through
        // the dialog, while in the refused row the test itself removed it.
        EXPECT_EQ(std::filesystem::exists(path), row.choice != Choice::Discard && row.choice != Choice::Refused);
        if (row.choice == Choice::Refused) {
            EXPECT_TRUE(a.Do([&] { return dialog->m_canPublishDialog->IsOpen(); }));
            EXPECT_EQ(Count(a.Notes(), "The recording could not be uploaded; it stays on this device"), 1u);
            // A refused upload leaves the pane open, so the test closes it; otherwise the wait at
            // the end of the round would not be met.
            a.Do([] {
                SystemMenu::Close();
                return 0;
            });
            RunFor(0.5);
        }
        if (row.choice == Choice::Upload || row.choice == Choice::UploadPublished) {
            auto& files = backend.Area<ZorvikTest::StandInFiles>();
            ASSERT_TRUE(Run([&] { return files.Content(id).has_value(); }, 6000)) << "uploaded";
            const auto usage = nlohmann::json::parse(files.Usage(id).value_or("{}"));
            // The default is the opposite of what is expected, so a missing entry fails instead of
            // passing by luck. For a plain upload false is expected and a missing "zk_published"
            // reads as true. Missing usage data falls back to "{}" and fails in the same way.
            EXPECT_EQ(usage.value("zk_published", !(row.choice == Choice::UploadPublished)),
                      row.choice == Choice::UploadPublished);
        }
        ASSERT_TRUE(Run([&] { return !a.Do([] { return ContentLibraryUI::IsActive(); }); }));
        RunFor(1.0);
    }
}

TEST(RecordDialog, WritesLengthsWithTheHoursFromOneHourOn) {
    struct Row {
        std::int64_t seconds;
        const char* text;
    };
    // LengthText takes ticks, 10,000,000 to the second. 3599 and 3600 lie on either side of the
    // change to hours; from there the hours are not padded, but minutes and seconds keep two
    // digits, so 3720 s reads "1:02:00".
    for (const Row row : {Row{0, "00:00"}, Row{65, "01:05"}, Row{3599, "59:59"}, Row{3600, "1:00:00"},
                          Row{62 * 60, "1:02:00"}, Row{10 * 3600 + 5, "10:00:05"}})
        EXPECT_EQ(RecordDialog::LengthText(row.seconds * 10'000'000), row.text) << row.seconds;
}

TEST(RecordingScreen, EstimatesRecordingTimeAtThreeMiBAMinute) {
    struct Row {
        std::int64_t bytes;
        bool device;
        const char* text;
    };
    // Three MiB are 3,145,728 bytes, one minute. 1 << 30 bytes are 1,024 MiB, or 341.3 minutes,
    // cut to 341; 4,096 MiB would give 1,365 and show as "999+". Below a minute the text changes
    // to seconds: 1,572,864 bytes are half a minute, "30 secs".
    for (const Row row : {Row{std::int64_t{4096} * 1048576, false, "999+ mins approx"},
                          Row{std::int64_t{4096} * 1048576, true, "999+ Mins"},
                          Row{std::int64_t{1} << 30, false, "341 mins approx"},
                          Row{3145728, false, "1 mins approx"},
                          Row{1572864, false, "30 secs approx"},
                          Row{0, true, "0 secs approx"}})
        EXPECT_EQ(RecordingScreen::RecordingTime(row.bytes, row.device), row.text) << row.bytes;
}

}  // namespace

namespace {

// The picture's pixels are compared with these values for equality, so a wall drawn in any other
// shade would not be counted.
constexpr Engine::Color32 kLeftColour{255, 0, 0, 255};
constexpr Engine::Color32 kRightColour{0, 255, 0, 255};

// A wall of one colour, 200 x 200, centred at the point.
void Wall(const char* name, Engine::Vector3 centre, Engine::Color32 colour) {
    auto* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition(centre);
    go->transform()->SetLocalScale(Engine::Vector3(200, 200, 1));
    go->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Cube");
    auto material = std::make_shared<Engine::Material>(name);
    material->SetColor(Engine::Color(colour));
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
}

}  // namespace

// The group photo for a recording's preview: the selfie camera goes to the
// scene's camera point and takes the picture; what it read back is encoded
// as PNG, kept, and stored in the file cache under the preview's file id.
// The point faces a red wall left and a green wall right, so the picture
// holds both, each on its own half.
TEST_F(SessionRecorderAppsTest, TheGroupPhotoPreviewIsThePictureTheSelfieCameraReadBack) {
    SessionApp& a = AddApp("Ada", {.build = [] {
        Engine::Object::DontDestroyOnLoad(
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR")));
    }});
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(PlaceLibrary(a));
    ASSERT_TRUE(Run([&] { return a.Do([] { return NetBehaviourAvatar::localInstance() != nullptr; }); }));
    // The id is read right after InstantGroupie, in the same call, and is still the old one: the
    // photo is only under way then. The test waits for gotGroupie before it expects a new id.
    const std::string before = a.Do([] {
        ZorvikTest::PlaceRecorder();
        const Engine::Vector3 at(0, 400, 0);
        auto* point = Engine::GameObject::Create("SelfieCameraPoint");
        point->transform()->SetPositionAndRotation(at, Engine::Quaternion::identity);
        // Each wall is 200 wide and centred 100 to its side, so the two meet exactly in front of
        // the point. They are 1 deep, so with the centre at 50.5 the front faces stand 50 away.
        Wall("LeftWall", at + Engine::Vector3(-100, 0, 50.5f), kLeftColour);
        Wall("RightWall", at + Engine::Vector3(100, 0, 50.5f), kRightColour);
        RelayRecord::InstantGroupie();
        return RelayRecord::PreviewPictureFileId();
    });
    ASSERT_TRUE(Run([&] { return a.Do([] { return Engine::Runtime::Get().Service<RelayRecord::State>().gotGroupie; }); }))
        << "the preview was stored";

    a.Do([&]() -> void {
        const RelayRecord::State& s = Engine::Runtime::Get().Service<RelayRecord::State>();
        const std::string id = RelayRecord::PreviewPictureFileId();
        EXPECT_NE(id, before) << "a fresh file id";
        ASSERT_TRUE(s.groupieImagebuffer);
        const auto stored = FileCacheFiles::TryLoad(id);
        ASSERT_TRUE(stored);
        // The same bytes must be in memory and in the cache, so the decoded picture below stands
        // for both.
        EXPECT_EQ(*stored, *s.groupieImagebuffer);
        const auto row = FileCacheFiles::GetFileData(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->mediaType.value_or(""), ContentLibrary::PNGMediaType);

        const auto* selfie = dynamic_cast<SelfieCam*>(Head::instance()->SelfieCam());
        ASSERT_TRUE(selfie && selfie->tilemap && selfie->TargetRT);
        const auto picture = Engine::ImageConversion::DecodePNG(
            std::string_view(reinterpret_cast<const char*>(stored->data()), stored->size()));
        ASSERT_TRUE(picture) << "a PNG";
        EXPECT_EQ(picture->width(), selfie->TargetRT->width());
        EXPECT_EQ(picture->height(), selfie->TargetRT->height());
        // PNG loses nothing, so the decoded pixels must equal the camera's read-back exactly.
        EXPECT_TRUE(picture->GetPixels32() == selfie->tilemap->GetPixels32()) << "what the camera read back";
        // Each half shows its wall.
        int left = 0, right = 0;
        const int w = picture->width(), h = picture->height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Engine::Color32 p = picture->GetPixel32(x, y);
                // The side is checked along with the colour, so a mirrored picture fails. With an
                // odd width the middle column belongs to the right half: for 101 columns, 0 to 49
                // are left and 50 to 100 right.
                if (x < w / 2 && p == kLeftColour) ++left;
                if (x >= w / 2 && p == kRightColour) ++right;
            }
        // A half has w * h / 2 pixels, so the bound asks for more than half of it. At 100 x 80
        // that is over 2,000 of 4,000, which leaves room for whatever stands in front of the wall.
        EXPECT_GT(left, w * h / 4) << "the red wall fills most of the left half";
        EXPECT_GT(right, w * h / 4) << "the green wall fills most of the right half";
    });
}
