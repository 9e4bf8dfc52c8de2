// Recordings played by file id from the file cache, against the backend
// stand-in's files: the player asks the stream only for what it reads next
// and reads nothing the cache does not hold yet; a library file's listed
// files come first and its later experiences are fetched at their times.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/Packages.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/LocalString.h"
#include "library/ContentLibrary.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ByteCursor.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "recording/RelayRecord.h"
#include "recording/RelaySessionPlayback.h"
#include "standin/StandInFiles.h"
#include "support/Recording.h"
#include "support/ServedLibrary.h"
#include "support/SessionApp.h"
#include "CraftedRecording.h"
#include "menus/SystemMenu.h"

namespace {

using namespace Zorvik;
using namespace CraftedRecording;
using ZorvikTest::SessionApp;
using ZorvikTest::StandInFiles;

constexpr std::int64_t kChunk = static_cast<std::int64_t>(StandInFiles::kChunkSize);

// The file cache, the content library and the packages, kept across loads.
void AddContentParts() {
    auto* cache = Engine::GameObject::Create("FileCache");
    Engine::Object::DontDestroyOnLoad(cache);
    if (!BackgroundTasks::exists()) cache->AddComponent<BackgroundTasks>();
    cache->AddComponent<ChunkValidator>();
    cache->AddComponent<FileCacheChunks>();
    cache->AddComponent<FileCache>();
    auto* packages = Engine::GameObject::Create("Packages");
    Engine::Object::DontDestroyOnLoad(packages);
    ZorvikTest::ServedLibrary::Add(packages);
    packages->AddComponent<Packages>();
}

class SessionPlaybackCacheAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        ZorvikTest::SessionAppOptions options;
        options.build = [] { AddContentParts(); };
        v = &AddApp("Vic", options);
        ASSERT_TRUE(AllOnline());
        ASSERT_TRUE(Run([&] { return v->Do([] { return FileCacheChunks::OK(); }); }));
        ownSession = SessionApp::Session(*v)->GetValues();
    }
    StandInFiles& Files() { return backend.Area<StandInFiles>(); }
    bool RunFor(double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds / ZorvikTest::RuntimeHarness::kFrame);
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }
    // A crafted recording of `count` packets of `size` bytes, written in
    // Vic's runtime.
    Bytes Craft(int count, std::size_t size, std::int64_t spacingTicks) {
        return v->Do([&] {
            const Crafted c = MakeCrafted();
            std::vector<Bytes> packets;
            for (int i = 0; i < count; ++i) packets.push_back(Data(*c.announce, *c.x, static_cast<std::uint8_t>(i), size));
            const std::filesystem::path path =
                std::filesystem::path(Engine::Application::persistentDataPath()) / "crafted.srs";
            WriteCrafted(path, c, packets, {{c.x->GetValues(), 7}}, RelayRecord::HeaderCurrentVersion, spacingTicks);
            return RecordingFileFuzz::ReadFile(path);
        });
    }
    static std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }
    // The chunks of the file asked of the backend so far.
    std::set<std::int64_t> Asked(const std::string& id) {
        std::set<std::int64_t> out;
        for (const auto& r : backend.Requests())
            if (r.path == "/file/" + id + "/chunks")
                for (const auto& [k, val] : r.query)
                    if (k == "want") {
                        std::size_t at = 0;
                        while (at < val.size()) {
                            const std::size_t comma = std::min(val.find(',', at), val.size());
                            out.insert(std::stoll(val.substr(at, comma - at)));
                            at = comma + 1;
                        }
                    }
        return out;
    }
    int Played() {
        return v->Do([] {
            const RelaySessionPlayback* p = RelayRecord::Playback();
            return p ? p->packetsPlayed() : -1;
        });
    }
    bool Playing() {
        return v->Do([] { return RelayRecord::IsPlayingRecording(); });
    }
    bool InOwnSession() {
        return v->Do([&] {
            NetSession* active = NetObjects::ActiveSession();
            return active && active->info.m_sessionID && active->info.m_sessionID->GetValues() == ownSession;
        });
    }
    int LoggedStarting(const std::string& start) {
        return v->Do([&] {
            int n = 0;
            for (const std::string& line : v->h.Messages())
                if (line.rfind(start, 0) == 0) ++n;
            return n;
        });
    }

    SessionApp* v = nullptr;
    GuidData ownSession;
};

// A recording the library does not list is played straight from the file
// cache, with a view reported. The backend holds back all but the first
// chunk: the player reads the header and the session block, asks for the
// trailer and waits there, asking for nothing else; once the rest comes it
// asks ahead of each packet record only 384 KiB, and plays every packet.
TEST_F(SessionPlaybackCacheAppsTest, AStreamIsAskedOnlyForWhatIsReadNextAndNeverReadAheadOfItsChunks) {
    const std::string id = "recording0000001";
    const Bytes file = Craft(40, 20000, 1000000);  // 800 kB, 0.1 s apart
    const std::int64_t e = v->Do([&] {
        GUID::Tentative scope;
        return RelayRecord::ReadHeader(file).m_networkDataEndPosition;
    });
    const std::int64_t lastChunk = (static_cast<std::int64_t>(file.size()) - 1) / kChunk;
    ASSERT_GE(lastChunk, 6) << "the recording spans several chunks";
    std::set<std::int64_t> trailer;
    for (std::int64_t c = e / kChunk; c <= lastChunk && c * kChunk < e + 65536; ++c) trailer.insert(c);
    Files().AddFile(id, Text(file), "crafted.srs", "zorvik/srs", "owner777");
    Files().LimitChunks(id, 1);

    v->Do([&] {
        ZorvikTest::PlaceRecorder();
        RelayRecord::PlayFileID(id);
        return 0;
    });
    // In the recorded session, at the trailer: it waits there.
    ASSERT_TRUE(Run([&] { return Asked(id).count(*trailer.begin()) > 0; }, 3000));
    RunFor(3.0);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Played(), 0) << "no packet before the trailer's keys are in";
    std::set<std::int64_t> expected = trailer;
    expected.insert(0);
    EXPECT_EQ(Asked(id), expected) << "the header's chunk and the trailer's, nothing else";

    EXPECT_EQ(v->Do([] { return RelayRecord::CurrentPlaybackOwnerAccountID(); }), std::optional<std::string>("owner777"));
    EXPECT_EQ(Files().Views(id), 1);

    Files().LimitChunks(id, std::nullopt);
    ASSERT_TRUE(Run([&] { return Played() >= 3; }, 3000));
    expected = trailer;
    for (std::int64_t c = 0; c <= 3; ++c) expected.insert(c);
    EXPECT_EQ(Asked(id), expected) << "384 KiB ahead of the third packet reach chunk 3 only";

    ASSERT_TRUE(Run([&] { return !Playing(); }, 6000));
    EXPECT_EQ(v->Do([&] { return v->h.LogCount("Packets Processed = 40"); }), 1);
    EXPECT_EQ(LoggedStarting("Playback stopped: "), 0);
    EXPECT_EQ(LoggedStarting("Playback dropped "), 0);
    ASSERT_TRUE(Run([&] { return InOwnSession(); }));
    EXPECT_EQ(v->Do([] { return RelayRecord::CurrentPlaybackOwnerAccountID(); }), std::nullopt);
}

// A library file whose metadata lists files to have first, and experiences
// to fetch at 30 s, then 60 s after that, and never: the listed files are
// fetched (with the notice) before the recording's stream opens; each
// package is fetched at its time of real time, the one at 0 never.
TEST_F(SessionPlaybackCacheAppsTest, AListedFilesPrefetchComesFirstAndItsDestinationsAtTheirTimes) {
    const std::string rec = "recording0000002";
    const std::string first = "prefetched00001", second = "prefetched00002";
    const Bytes file = Craft(12, 12, 100000000);  // 10 s apart: 120 s long
    Files().AddFile(rec, Text(file), "crafted.srs", "zorvik/srs");
    Files().AddFile(first, std::string(1000, 'a'));
    Files().AddFile(second, std::string(1000, 'b'));
    Files().LimitChunks(second, 0);
    // Three experiences of one package, each its own file.
    const std::vector<std::pair<std::string, std::string>> destinations{
        {"DestA", "destpackage0001"}, {"DestB", "destpackage0002"}, {"DestC", "destpackage0003"}};
    v->Do([&] {
        ZorvikTest::PlaceRecorder();
        ZorvikTest::ServedLibrary served(backend);
        nlohmann::json files = nlohmann::json::object();
        for (const auto& [experience, fileID] : destinations) {
            Files().AddFile(fileID, std::string(2000, 'p'), experience + ".bundle", Packages::MEDIA_TYPE);
            served.List({{"id", fileID},
                         {"filename", experience + ".bundle"},
                         {"mediaType", Packages::MEDIA_TYPE},
                         {"length", 2000},
                         {"metadata",
                          {{"version", 1},
                           {"assets", {{{"type", "experience"}, {"id", experience}, {"name", {{"en", experience}}}}}}}}});
            files[fileID] = "";
        }
        served.SetPackage("destpkg", {{"owned", true}, {"files", files}});
        served.List({{"id", rec},
                     {"filename", "crafted.srs"},
                     {"mediaType", "zorvik/srs"},
                     {"length", file.size()},
                     {"metadata",
                      {{"zk_prefetch", {first, second}},
                       {"zk_destinations", {{"DestA", 30}, {"DestB", 60}, {"DestC", 0}}}}}});
        ZorvikTest::ServedLibrary::Request();
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return v->Do([&] {
            return ZorvikTest::ServedLibrary::Fetched() && ContentLibrary::instance()->GetLibObjFromID(rec) &&
                   Packages::exists() && Packages::instance()->Initialised() && ExperienceLibrary::instance()->GetFileID("DestC");
        });
    }));
    ASSERT_FALSE(v->Do([] { return ExperienceLibrary::instance()->IsInstalledOrCached("DestA"); }));

    const std::string streaming = "Streaming /file/" + rec;
    v->Do([&] {
        v->h.ClearLog();
        RelayRecord::PlayFileID(rec);
        return 0;
    });
    RunFor(2.0);
    EXPECT_EQ(v->Do([&] { return v->h.LogCount(streaming); }), 0) << "not while a listed file is missing";
    EXPECT_TRUE(v->Do([&] { return FileCache::HasFile(first); }));
    const std::string notice = v->Do([] { return LocalString::Get(LocalizedStrings::Notifications_Downloading_Orbiq).value_or("?"); });
    const std::vector<std::string> notes = v->Notes();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), notice), 1);

    Files().LimitChunks(second, std::nullopt);
    ASSERT_TRUE(Run([&] { return v->Do([&] { return v->h.LogCount(streaming) == 1; }); }));
    EXPECT_TRUE(v->Do([&] { return FileCache::HasFile(first) && FileCache::HasFile(second); }));
    const double start = v->Do([] { return Engine::Time::unscaledTime(); });

    // The times each package was asked for, by real time since the stream opened.
    std::map<std::string, double> prefetched;
    ASSERT_TRUE(Run(
        [&] {
            v->Do([&] {
                for (const auto& [experience, fileID] : destinations)
                    if (!prefetched.count(experience) && v->h.LogContains("Prefetching " + experience))
                        prefetched[experience] = Engine::Time::unscaledTime() - start;
                return 0;
            });
            return prefetched.count("DestB") > 0;
        },
        static_cast<int>(100 / ZorvikTest::RuntimeHarness::kFrame)));
    EXPECT_NEAR(prefetched["DestA"], 30.0, 0.1);
    EXPECT_NEAR(prefetched["DestB"], 90.0, 0.1);
    EXPECT_FALSE(prefetched.count("DestC"));
    EXPECT_TRUE(Run([&] { return v->Do([] { return FileCache::HasFile("destpackage0002"); }); }));
    EXPECT_TRUE(v->Do([] { return FileCache::HasFile("destpackage0001"); }));
    EXPECT_TRUE(Playing());

    ASSERT_TRUE(Run([&] { return !Playing(); }, static_cast<int>(40 / ZorvikTest::RuntimeHarness::kFrame)));
    EXPECT_FALSE(v->Do([] { return FileCache::HasFile("destpackage0003"); })) << "the destination at 0 is never fetched";
    EXPECT_EQ(v->Do([&] { return v->h.LogCount("Prefetching DestC"); }), 0);
    EXPECT_EQ(Files().Views(rec), 1);
}

}  // namespace

namespace {

// Without files to fetch first, a library file's recorded avatars go to the
// experience loader for the load into the recorded session.
TEST_F(SessionPlaybackCacheAppsTest, ALibraryFilesAvatarsArePrefetchedWithTheLoadIntoItsSession) {
    const std::string rec = "recording0000003";
    const Bytes file = Craft(2, 12, 1000000);
    Files().AddFile(rec, Text(file), "crafted.srs", "zorvik/srs");
    const std::vector<std::string> avatars{"avatar-definition-one", "avatar-definition-two"};
    v->Do([&] {
        ZorvikTest::PlaceRecorder();
        ZorvikTest::ServedLibrary served(backend);
        served.List({{"id", rec},
                     {"filename", "crafted.srs"},
                     {"mediaType", "zorvik/srs"},
                     {"length", file.size()},
                     {"metadata", {{"zk_avatars", {avatars[0], 7, avatars[1]}}}}});
        ZorvikTest::ServedLibrary::Request();
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return v->Do([&] { return ZorvikTest::ServedLibrary::Fetched() && ContentLibrary::instance()->GetLibObjFromID(rec); });
    }));
    EXPECT_EQ(v->Do([&] {
                  RelayRecord::PlayFileID(rec);
                  return ExperienceLoader::instance()->avatarPrefetchDefinitions;
              }),
              std::optional<std::vector<std::string>>(avatars))
        << "its texts, in order";
    ASSERT_TRUE(Run([&] { return !Playing(); }, 3000));
    EXPECT_EQ(v->Do([&] { return v->h.LogCount("Packets Processed = 2"); }), 1);
    ASSERT_TRUE(Run([&] { return InOwnSession(); }));
}

// A recording whose file record the backend will not give (a 500 on every
// ask, or the file gone): the playback ends within 10 s with a word to the
// user, back in the viewer's own session, and the next playback may start.
TEST_F(SessionPlaybackCacheAppsTest, AFileRecordThatCannotBeHadEndsThePlaybackWithAMessage) {
    struct Row {
        const char* name;
        int status;
        // Why the stream gave up: a failing backend is asked again first.
        const char* why;
    };
    int n = 0;
    for (const Row row : {Row{"the backend fails", 500, "the backend did not give its record"},
                          Row{"the file is gone", 404, "it is blocked or not found"}}) {
        SCOPED_TRACE(row.name);
        const std::string id = "unfetchable00" + std::to_string(++n);
        // The stream asks for the file's record at its metadata path.
        const std::string metadata = "/file/" + id + "/metadata";
        backend.Script("GET", metadata, {.status = row.status, .body = "{}"}, -1);
        const std::size_t notesBefore = v->Notes().size();
        v->Do([&] {
            ZorvikTest::PlaceRecorder();
            RelayRecord::PlayFileID(id);
            return 0;
        });
        EXPECT_TRUE(Playing());
        const int tenSeconds = static_cast<int>(10.0 / ZorvikTest::RuntimeHarness::kFrame);
        EXPECT_TRUE(Run([&] { return !Playing(); }, tenSeconds)) << "the playback waits for ever";
        const auto notes = v->Notes();
        ASSERT_GT(notes.size(), notesBefore);
        EXPECT_EQ(notes.back(), RelayRecord::kStreamFailedText);
        EXPECT_EQ(LoggedStarting("Playback of /file/" + id + " ends: " + row.why), 1);
        ASSERT_TRUE(Run([&] { return InOwnSession(); }));
        EXPECT_FALSE(v->Do([] { return SystemMenu::IsBusyBecause(SystemMenu::BusyReason::PlayingRecording); }));
        backend.ClearScripts();
    }
}

}  // namespace
