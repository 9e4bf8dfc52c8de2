/*
 * Runs the chunk store inside a started app or from template data, and checks what survives a
 * restart, how damage is noticed and repaired, and when a silent download gives up. The restart
 * test opens one data path three times in a row and closes the database at the end of each run,
 * before the next one opens it. The other tests cause damage directly in the chunk files and then
 * pump frames, since repairs, asynchronous reads and timeouts make progress only while the runtime
 * is pumped. Results come back through event handlers, callbacks or the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PipelineFixture.h"
#include "filecache/ChunkDownloader.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

namespace {

using CacheTest::AsBytes;
using CacheTest::RandomText;
using Zorvik::FileCache;
using Zorvik::FileCacheChunks;
using Zorvik::FileData;

TEST(ChunkStoreStartup, TheLimitAndTheEstimateComeBackAndLostFoldersTakeTheIndexWithThem) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    // Outlives all three runs, because the later ones are started on its data path.
    ZorvikTest::RuntimeHarness first;
    const std::string id = "keptfile00001";
    const auto bytes = AsBytes(RandomText(200000, 21));
    {
        CacheTest::CacheApp app;
        app.Start(backend.URL());
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            first, [&] { return app.Ready(); }, 3000));
        EXPECT_TRUE(std::filesystem::is_directory(first.dataPath() / "Cache" / "f"));
        FileCacheChunks::SetMaxSizeMB(7);
        // 200000 bytes make two chunks, 131072 and 68928 bytes long, which the size check of the
        // second run relies on.
        FileCache::Store(id, bytes, "k", "a/b", FileCacheChunks::DOWNLOAD);
        app.backend.database->Close();
    }
    {
        ZorvikTest::NextRun next(first.dataPath());
        CacheTest::CacheApp app;
        app.Start(backend.URL());
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            next.runtime(), [&] { return app.Ready(); }, 3000));
        ZorvikTest::PumpSeconds(next.runtime(), 0.2);
        EXPECT_EQ(FileCacheChunks::GetMaxSizeMB(), 7);
        // The running estimate must match the size counted from the store after a restart, not
        // start again at zero.
        EXPECT_EQ(static_cast<std::int64_t>(FileCacheChunks::CachedSize()), FileCacheChunks::Size());
        // The size counts the content plus a fixed share for each chunk row, here two rows.
        EXPECT_EQ(FileCacheChunks::Size(), 200000 + 2 * FileCacheChunks::AVG_BYTES_PER_ROW);
        EXPECT_EQ(FileCache::TryLoad(id), bytes);
        app.backend.database->Close();
    }
    // Removed between two runs, so the next start has to notice it. Whether a chunk of the file
    // lay in this folder makes no difference: the whole index is expected to be empty afterwards.
    std::filesystem::remove_all(first.dataPath() / "Cache" / "3");
    {
        ZorvikTest::NextRun next(first.dataPath(), "third-run");
        CacheTest::CacheApp app;
        app.Start(backend.URL());
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            next.runtime(), [&] { return app.Ready(); }, 3000));
        EXPECT_TRUE(std::filesystem::is_directory(first.dataPath() / "Cache" / "3"));
        EXPECT_FALSE(FileCache::GetFileData(id));  // the index went with the lost folder
        EXPECT_EQ(FileCacheChunks::Size(), 0);
        app.backend.database->Close();
    }
}

// Records the start of each repair and the number of entries each finished one fixed, so the test
// can wait for the end and still see that there was just one start.
struct RepairEvents {
    int repairing = 0;
    std::vector<std::int32_t> fixed;
    void OnRepairing(const void*, FileCacheChunks::Repairing&) { ++repairing; }
    void OnRepaired(const void*, FileCacheChunks::Repaired& e) { fixed.push_back(e.entriesFixed); }
};

class ChunkStoreRunning : public CacheTest::PipelineFixture {};

TEST_F(ChunkStoreRunning, ADamagedStoreRepairsItselfAndSaysSo) {
    RepairEvents events;
    Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&events, &RepairEvents::OnRepairing));
    Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&events, &RepairEvents::OnRepaired));
    // Exactly three chunks: the first is altered, the third removed, and the middle one stays
    // whole to show that a repair leaves good chunks alone.
    const FileData data =
        FileCache::Store("damaged000001", AsBytes(RandomText(3 * 131072, 22)), "d", "a/b", FileCacheChunks::DOWNLOAD);
    // One chunk altered in place, another gone behind the store's back.
    {
        // Opening for both reading and writing keeps the content, so one byte changes and the
        // length stays right; only the digest can reveal it.
        std::fstream f(FileCacheChunks::GetFilename((*data.chunks)[0]),
                       std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(10);
        f.put('!');
    }
    std::filesystem::remove(FileCacheChunks::GetFilename((*data.chunks)[2]));
    // The failed load is what marks the store as damaged; the repair itself comes later, while
    // frames are pumped.
    EXPECT_FALSE(FileCache::TryLoad("damaged000001"));
    EXPECT_FALSE(FileCacheChunks::OK());
    ASSERT_TRUE(Pump([&] { return !events.fixed.empty(); }));
    EXPECT_EQ(events.repairing, 1);
    // Both bad chunks are gone afterwards but only one entry counts as fixed, so the altered chunk
    // was dropped without being part of the repair's count.
    EXPECT_EQ(events.fixed, std::vector<std::int32_t>{1});  // the vanished file's row
    EXPECT_TRUE(FileCacheChunks::OK());
    EXPECT_FALSE(FileCacheChunks::HasChunk((*data.chunks)[0]));
    EXPECT_FALSE(FileCacheChunks::HasChunk((*data.chunks)[2]));
    EXPECT_TRUE(FileCacheChunks::HasChunk((*data.chunks)[1]));
    // The handlers point to a local object, so they must go before the test returns. A handler
    // made afresh from the same object and method is enough to find the one added.
    Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(&events, &RepairEvents::OnRepairing));
    Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(&events, &RepairEvents::OnRepaired));
}

TEST_F(ChunkStoreRunning, AnAsynchronousReadServesGoodChunksAndDropsCorruptOnesWithoutDamagingTheStore) {
    const auto good = AsBytes(RandomText(5000, 23));
    const std::string goodId = FileCacheChunks::Add(good, 0, 5000, FileCacheChunks::DOWNLOAD);
    const std::string badId = FileCacheChunks::Add(AsBytes(RandomText(5000, 24)), 0, 5000, FileCacheChunks::DOWNLOAD);
    {
        // The replacement has the same length as the chunk, so a check of the file size would not
        // notice it.
        std::ofstream f(FileCacheChunks::GetFilename(badId), std::ios::binary | std::ios::trunc);
        f << std::string(5000, 'z');
    }
    // The called flag tells a read that answered with nothing from one that has not answered yet.
    struct Outcome {
        bool called = false;
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    // Shared with the callbacks, so a read that ends after a failed assertion still has somewhere
    // to write.
    auto goodOut = std::make_shared<Outcome>();
    auto badOut = std::make_shared<Outcome>();
    auto* cache = FileCache::instance();
    cache->StartCoroutine(FileCacheChunks::LoadAsync(goodId, [goodOut](auto b) {
        goodOut->bytes = std::move(b);
        goodOut->called = true;
    }));
    cache->StartCoroutine(FileCacheChunks::LoadAsync(badId, [badOut](auto b) {
        badOut->bytes = std::move(b);
        badOut->called = true;
    }));
    ASSERT_TRUE(Pump([&] { return goodOut->called && badOut->called; }));
    EXPECT_EQ(goodOut->bytes, good);
    EXPECT_FALSE(badOut->bytes);
    EXPECT_FALSE(FileCacheChunks::HasChunk(badId));
    // In contrast to the synchronous load of a damaged file above, dropping one corrupt chunk here
    // leaves the store marked as good, so no repair follows.
    EXPECT_TRUE(FileCacheChunks::OK());
}

TEST_F(ChunkStoreRunning, ADownloadWithoutDataForTenSecondsTimesOutOnce) {
    FileData data;
    data.filename = "slow.bin";
    data.mediaType = "a/b";
    data.checksum = "sha256:" + std::string(64, '0');
    data.chunks = std::vector<std::string>{};
    // The downloader measures its silence with the clock passed in as the last argument. It gets
    // no request here, so the only data it sees is what the test hands it.
    auto d = std::make_shared<Zorvik::ChunkDownloader>("slowfile00001", data, 0, 0, nullptr, nullptr,
                                                       [] { return Engine::Time::realtimeSinceStartup(); });
    FileCache::instance()->StartCoroutine(d->StartReadTimeout(10));
    PumpFor(8);
    const std::uint8_t none = 0;
    // Even an empty block counts as a sign of life and restarts the ten seconds.
    d->ReceiveData(&none, 0);  // data arrived at 8 s
    // Now at 17 s, 9 s after the last data, so still within the limit; without the restart the
    // download would have ended at 10 s. The next 3 s bring the silence to 12 s.
    PumpFor(9);
    EXPECT_FALSE(d->WasCancelled());
    PumpFor(3);
    EXPECT_TRUE(d->WasCancelled());
    // More than another full period, so a timeout that kept running after the cancel would log a
    // second time.
    PumpFor(12);
    EXPECT_EQ(h.LogCount("slow.bin (a/b, 0 bytes): Timeout"), 1);
}

}  // namespace

namespace {

TEST(CacheTemplate, TheCacheComponentsComeUpFromTemplateDataAndRunTheirTasks) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::AddBackend(backend.URL());
    // The template names the field "verbose" while the class member is m_verbose; the check below
    // shows that the value arrives there.
    const auto tpl = Engine::Template::FromJson(nlohmann::json::parse(R"({
        "name": "FileCache",
        "components": [
            {"type": "Zorvik.BackgroundTasks"},
            {"type": "Zorvik.ChunkValidator"},
            {"type": "Zorvik.FileCacheChunks", "fields": {"verbose": true}},
            {"type": "Zorvik.FileCache"}
        ]})"));
    Engine::GameObject* go = Engine::Instantiate(tpl);
    ASSERT_NE(go->GetComponent<FileCache>(), nullptr);
    EXPECT_TRUE(go->GetComponent<FileCacheChunks>()->m_verbose);
    // The server and the database become ready separately, and the store below needs the database.
    ASSERT_TRUE(ZorvikTest::PumpUntil(
        h, [&] { return Zorvik::Server::ready() && FileCache::HasDB(); }, 3000));
    h.ExpectLogged("Cache chunks stored in " + (h.dataPath() / "Cache").string());
    FileCache::Store("templated0001", AsBytes("xyz"), "t", "a/b", FileCacheChunks::DOWNLOAD);
    const auto lines = h.Messages();
    // Only the start of the line is compared, as the digest follows it.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& m) { return m.rfind("Storing sha256:", 0) == 0; }));
    // This file exists only on the backend, so the fetch has to go through the download and the
    // background components rather than the cache.
    backend.Area<ZorvikTest::StandInFiles>().AddFile("templated0002", "abc");
    int answers = 0;
    FileCache::Fetch(go, "templated0002", [&](const FileData*) { ++answers; });
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return answers == 1; }));
}

}  // namespace
