// Stores and loads with the worker pool running, as in the app: the chunks
// of a file are hashed, written and checked on the workers and the calling
// thread at once; what is stored, read back and reported is the same as
// chunk by chunk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "CacheFixture.h"
#include "filecache/ChunkJobs.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "storage/SHA256.h"

namespace {

using CacheTest::RandomBytes;
using Zorvik::FileCache;
using Zorvik::FileCacheChunks;
using Zorvik::FileData;
namespace fs = std::filesystem;

class ParallelStoreTest : public CacheTest::CacheFixture {
protected:
    // The pool starts after the base fixture is up and stops before that is taken down, so that no
    // worker is still running when the store goes away.
    void SetUp() override {
        CacheFixture::SetUp();
        Zorvik::BackgroundTasks::CurrentPool().Init();
    }
    void TearDown() override {
        Zorvik::BackgroundTasks::CurrentPool().Shutdown();
        CacheFixture::TearDown();
    }
    static std::string Id(int n) { return "parallel_id_" + std::to_string(1000 + n); }
};

TEST_F(ParallelStoreTest, EveryChunkIsStoredOnceWithItsRowAndReadsBackExactly) {
    // The sizes lie around the 131,072-byte chunk: 131072 fills one, 131073 needs a second of one
    // byte, and the last makes 41 chunks with 17 bytes in the final one.
    const std::vector<std::size_t> sizes = {0, 1, 131072, 131073, 40 * 131072 + 17};
    int n = 0;
    std::int64_t rows = 0;
    for (const std::size_t size : sizes) {
        const auto bytes = RandomBytes(size, static_cast<unsigned>(size) + 3);
        const FileData d = FileCache::Store(Id(n), bytes, "f.bin", "application/octet-stream", FileCacheChunks::DOWNLOAD);
        EXPECT_EQ(d.checksum, Zorvik::SHA256::Hash(bytes)) << size;
        ASSERT_EQ(static_cast<std::int64_t>(d.chunks->size()), FileData::ChunkCountFor(static_cast<std::int64_t>(size)));
        for (std::size_t i = 0; i < d.chunks->size(); ++i) {
            const std::size_t pos = i * 131072;
            // Chunk ids must follow file order whatever order the workers finish in; the last
            // chunk is hashed only up to the end of the file.
            EXPECT_EQ((*d.chunks)[i], Zorvik::SHA256::Hash(bytes, static_cast<std::int64_t>(pos),
                                                           static_cast<std::int64_t>(std::min<std::size_t>(131072, size - pos))))
                << size << " chunk " << i;
            EXPECT_TRUE(fs::exists(FileCacheChunks::GetFilename((*d.chunks)[i])));
        }
        rows += static_cast<std::int64_t>(d.chunks->size());
        const auto back = FileCache::TryLoad(Id(n));
        ASSERT_TRUE(back) << size;
        EXPECT_EQ(*back, bytes) << size;
        ++n;
    }
    // The totals match only because no two chunks here hold the same bytes; equal chunks would
    // share one row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chunks"), rows);
    EXPECT_EQ(FileCache::GetNumFiles(), static_cast<std::int64_t>(sizes.size()));
    h.ExpectNoErrors();
}

TEST_F(ParallelStoreTest, ADamagedChunkAmongManyIsReportedAsChunkByChunk) {
    const auto bytes = RandomBytes(20 * 131072, 9);
    const FileData d = FileCache::Store(Id(1), bytes, "f.bin", "application/octet-stream", FileCacheChunks::DOWNLOAD);
    // Index 13 of 20 has sound chunks on both sides, so the warning must name this one even though
    // others are checked at the same time.
    const std::string victim = (*d.chunks)[13];
    {
        std::fstream f(FileCacheChunks::GetFilename(victim), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x5a');
        f.put('\xa5');
    }
    EXPECT_FALSE(FileCache::TryLoad(Id(1)).has_value());
    h.ExpectLogged("Missing chunk " + victim, Engine::LogType::Warning);
    EXPECT_FALSE(fs::exists(FileCacheChunks::GetFilename(victim)));
    EXPECT_EQ(FileCacheChunks::GetState(), FileCacheChunks::StoreState::Damaged);
    EXPECT_FALSE(FileCache::HasFile(Id(1)));
}

// A file larger than the whole cache keeps all of its chunks: room is made
// once for the file, never by evicting the chunks it has just written.
TEST_F(ParallelStoreTest, AFileLargerThanTheLimitIsStoredWhole) {
    Chunks().maxSizeMB = 1;
    // Sets the estimate to the real total, so that room is reckoned from an exact figure.
    Chunks().cachedSize = static_cast<double>(FileCacheChunks::Size());
    const auto older = RandomBytes(300000, 1);
    FileCache::Store(Id(1), older, "old", "image/png", FileCacheChunks::DOWNLOAD);
    h.StepSeconds(2);
    // 3,145,733 bytes make 25 chunks, the last of 5 bytes, about three times the 1 MB limit. The
    // clock step above makes the first file the older one.
    const auto big = RandomBytes(3 * 1048576 + 5, 2);
    FileCache::Store(Id(2), big, "big", "image/png", FileCacheChunks::DOWNLOAD);
    const auto back = FileCache::TryLoad(Id(2));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, big);
    EXPECT_FALSE(FileCache::HasFile(Id(1)));  // the older file made room
}

TEST(ChunkJobsTest, EveryJobRunsOnceAndTheFirstFailureIsRaisedAfterAllHaveRun) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::BackgroundTasks::CurrentPool().Init();
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{257}}) {
        // The counters are atomic because jobs can run on several threads at once; a repeated job
        // shows as 2, a skipped one as 0.
        std::vector<std::atomic<int>> runs(count);
        bool firstRan = false;
        // The last argument is a separate task that must run even when there are no jobs.
        Zorvik::ChunkJobs::Run(count, [&](std::size_t i) { ++runs[i]; }, [&] { firstRan = true; });
        EXPECT_TRUE(firstRan);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << count << " job " << i;
    }
    std::vector<std::atomic<int>> runs(64);
    // Job 40 fails while others may still be running. Run may not throw until all 64 are done,
    // because the jobs hold references to the caller's locals.
    EXPECT_THROW(Zorvik::ChunkJobs::Run(64,
                                        [&](std::size_t i) {
                                            ++runs[i];
                                            if (i == 40) throw std::runtime_error("job 40");
                                        }),
                 std::runtime_error);
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << i;
    Zorvik::BackgroundTasks::CurrentPool().Shutdown();
}

// A job begun ahead runs once whether a worker or the waiter takes it; its
// failure is raised at Wait; leaving without Wait still waits for it.
TEST(ChunkJobsTest, AJobAheadRunsOnceAndIsDoneWhenWaitReturns) {
    ZorvikTest::RuntimeHarness h;
    // Without the pool no worker can take the job, so Wait runs it. With the pool, worker and
    // waiter may race for it, and the 50 rounds give both a chance to win.
    for (const bool pooled : {false, true}) {
        if (pooled) Zorvik::BackgroundTasks::CurrentPool().Init();
        for (int round = 0; round < 50; ++round) {
            std::atomic<int> runs{0};
            // A plain variable is enough: it is read only after Wait has returned, when the job is
            // done.
            std::thread::id ranOn;
            {
                Zorvik::ChunkJobs::Ahead ahead([&] {
                    ranOn = std::this_thread::get_id();
                    ++runs;
                });
                ahead.Wait();
                EXPECT_EQ(runs.load(), 1) << pooled << " round " << round;
                if (!pooled) {
                    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "no workers: the waiter runs it";
                }
            }
            // Checked again after the block, since the destructor must not run the finished job a
            // second time.
            EXPECT_EQ(runs.load(), 1) << pooled << " round " << round;
            // The next object is destroyed without Wait. Its destructor has to see the job
            // through, because the job writes to this counter by reference.
            std::atomic<int> left{0};
            { Zorvik::ChunkJobs::Ahead ahead([&] { ++left; }); }
            EXPECT_EQ(left.load(), 1) << pooled << " round " << round;
            Zorvik::ChunkJobs::Ahead failing([] { throw std::runtime_error("ahead"); });
            EXPECT_THROW(failing.Wait(), std::runtime_error) << pooled << " round " << round;
        }
        if (pooled) Zorvik::BackgroundTasks::CurrentPool().Shutdown();
    }
}

}  // namespace
