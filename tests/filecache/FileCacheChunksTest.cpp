/*
 * Drives the chunk store with real rows and real files: bytes go in through Add, come back through
 * Load under an id made from their SHA-256 hash, and the tests compare the outcome with the Chunks
 * row, the file on disk and the log. The eviction tests set the size limit and the running size
 * estimate by hand. The damage tests change files directly, let Load notice, then call Maintain
 * until the state is OK again.
 */
#include "filecache/FileCacheChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "CacheFixture.h"
#include "storage/SHA256.h"

namespace {

using CacheTest::RandomBytes;
using Zorvik::FileCacheChunks;
namespace fs = std::filesystem;

class ChunkStoreTest : public CacheTest::CacheFixture {
protected:
    // The same length and seed give the same bytes and so the same id, so chunks meant to differ
    // need different seeds. A test can also rebuild the expected bytes later from the two numbers.
    std::string Store(std::size_t n, unsigned seed, std::int32_t priority) {
        const auto bytes = RandomBytes(n, seed);
        return FileCacheChunks::Add(bytes, 0, static_cast<std::int64_t>(n), priority);
    }
    std::int64_t RowTime(const std::string& id) {
        return Count("SELECT `LastAccessed` FROM Chunks WHERE `Checksum` = '" + id + "'");
    }
};

TEST_F(ChunkStoreTest, StoringTheSameBytesTwiceKeepsOneFileAndTheFirstRow) {
    const auto bytes = RandomBytes(1000, 1);
    const std::string id = FileCacheChunks::Add(bytes, 0, 1000, FileCacheChunks::DOWNLOAD);
    EXPECT_EQ(id, Zorvik::SHA256::Hash(bytes));
    const auto t0 = RowTime(id);
    const auto mtime = fs::last_write_time(FileCacheChunks::GetFilename(id));
    h.StepSeconds(3);
    EXPECT_EQ(FileCacheChunks::Add(bytes, 0, 1000, FileCacheChunks::UPLOAD), id);
    EXPECT_EQ(RowTime(id), t0);
    EXPECT_EQ(Count("SELECT `Priority` FROM Chunks WHERE `Checksum` = '" + id + "'"), FileCacheChunks::DOWNLOAD);
    EXPECT_EQ(fs::last_write_time(FileCacheChunks::GetFilename(id)), mtime);
    // The second Add raises the estimate again although nothing new is written, while Size counts
    // the one stored row: 2512 against 1256. A chunk weighs its bytes plus 256.
    EXPECT_DOUBLE_EQ(FileCacheChunks::CachedSize(), 2.0 * (1000 + 256));
    EXPECT_EQ(FileCacheChunks::Size(), 1000 + 256);
    EXPECT_EQ(*FileCacheChunks::Load(id), bytes);
}

TEST_F(ChunkStoreTest, RangesOutsideTheBufferAreRefused) {
    const auto bytes = RandomBytes(100, 2);
    // 50 + 51 = 101 ends one byte past the 100-byte buffer; the next call has a negative start.
    // Both must throw before a row is written.
    EXPECT_THROW(FileCacheChunks::Add(bytes, 50, 51, FileCacheChunks::DOWNLOAD), std::out_of_range);
    EXPECT_THROW(FileCacheChunks::Add(bytes, -1, 10, FileCacheChunks::DOWNLOAD), std::out_of_range);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chunks"), 0);
}

// Five 40,000-byte chunks of every class, oldest first in this order; then a
// 128 KiB chunk under a 1 MB limit with the estimate set as given.
TEST_F(ChunkStoreTest, EvictionGoesByClassThenAgeAndNeverTakesUploads) {
    struct Case {
        double estimate;
        std::vector<std::string> survivors;  // class names still stored
        bool warned;
    };
    // A stored chunk weighs 40,256 and the new one 131,328, against a limit of 1,048,576. The
    // first case reaches 231,328 and evicts nothing. In the second, generated and download free
    // 80,512 of the 82,752 needed, so stream goes as well. In the third 131,328 is needed and
    // those three free only 120,768, so library follows.
    const std::vector<Case> cases = {
        {100000, {"generated", "download", "stream", "library", "upload"}, false},
        {1000000, {"library", "upload"}, false},  // 82,752 needed: generated, then download and stream
        {1048576, {"upload"}, true},              // nothing free: library goes too, with the warning
    };
    const std::vector<std::pair<std::string, std::int32_t>> classes = {
        {"generated", FileCacheChunks::GENERATED}, {"download", FileCacheChunks::DOWNLOAD},
        {"stream", FileCacheChunks::STREAM},       {"library", FileCacheChunks::LIBRARY},
        {"upload", FileCacheChunks::UPLOAD}};
    // Seeds keep rising across the cases because clearing the table leaves the old files on disk;
    // a reused id would let the file checks below see a file from an earlier case.
    unsigned seed = 100;
    for (const auto& c : cases) {
        Exec("DELETE FROM Chunks");
        Chunks().maxSizeMB = 256;
        Chunks().cachedSize = 0;
        h.ClearLog();
        std::map<std::string, std::string> ids;
        for (const auto& [name, priority] : classes) {
            ids[name] = Store(40000, seed++, priority);
            h.StepSeconds(1);
        }
        // The five chunks weigh only 201,280, well under 1 MB, so it is the estimate and not the
        // table's real total that decides how much must go.
        Chunks().maxSizeMB = 1;
        Chunks().cachedSize = c.estimate;
        const std::string big = Store(131072, seed++, FileCacheChunks::DOWNLOAD);
        EXPECT_TRUE(FileCacheChunks::HasChunk(big));
        for (const auto& [name, priority] : classes) {
            const bool expected = std::find(c.survivors.begin(), c.survivors.end(), name) != c.survivors.end();
            EXPECT_EQ(FileCacheChunks::HasChunk(ids[name]), expected) << name << " at " << c.estimate;
            EXPECT_EQ(fs::exists(FileCacheChunks::GetFilename(ids[name])), expected) << name;
        }
        EXPECT_EQ(h.LogContains("Cache full of uploads, will be oversized", Engine::LogType::Warning), c.warned);
    }
}

TEST_F(ChunkStoreTest, AChunkLargerThanTheLimitEvictsNothing) {
    const std::string small = Store(10, 7, FileCacheChunks::GENERATED);
    // With a limit of 0 no eviction could make room for the new chunk, so the small one is kept
    // and the store goes over its limit.
    Chunks().maxSizeMB = 0;
    const std::string big = Store(1000, 8, FileCacheChunks::DOWNLOAD);
    EXPECT_TRUE(FileCacheChunks::HasChunk(small));
    EXPECT_TRUE(FileCacheChunks::HasChunk(big));
}

TEST_F(ChunkStoreTest, CorruptChunkIsNeverServedAndTheStoreRepairs) {
    const std::string good = Store(5000, 10, FileCacheChunks::DOWNLOAD);
    const std::string altered = Store(5000, 11, FileCacheChunks::DOWNLOAD);
    const std::string removed = Store(5000, 12, FileCacheChunks::DOWNLOAD);
    const std::string truncated = Store(5000, 13, FileCacheChunks::DOWNLOAD);
    {
        // Opening for both reading and writing keeps the old contents, so the file stays 5000
        // bytes long and only its hash gives the change away.
        std::fstream f(FileCacheChunks::GetFilename(altered), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x55');
        f.put('\xAA');
    }
    fs::remove(FileCacheChunks::GetFilename(removed));
    fs::resize_file(FileCacheChunks::GetFilename(truncated), 10);

    EXPECT_FALSE(FileCacheChunks::Load(altered).has_value());
    EXPECT_TRUE(HasLogPrefix("Corrupt chunk: Expected " + altered + " but got sha256:", Engine::LogType::Warning));
    EXPECT_FALSE(FileCacheChunks::HasChunk(altered));
    EXPECT_FALSE(fs::exists(FileCacheChunks::GetFilename(altered)));
    EXPECT_FALSE(FileCacheChunks::OK());
    // Damaged: nothing is served, not even sound chunks, until the repair ends.
    EXPECT_FALSE(FileCacheChunks::Load(good).has_value());

    // Loading the altered chunk removed its row, which leaves three to walk. The bound of 100
    // makes a repair that never finishes fail at the assertion below instead of hanging.
    int frames = 0;
    while (!FileCacheChunks::OK() && frames < 100) {
        FileCacheChunks::Maintain();
        ++frames;
    }
    ASSERT_TRUE(FileCacheChunks::OK());
    EXPECT_GT(frames, 3);  // one row per step
    h.ExpectLogged("Repairing FileCache");
    // The altered chunk is not counted, because Load had already deleted it.
    h.ExpectLogged("Repaired FileCache: 2 entries fixed");  // the removed and the truncated file
    EXPECT_FALSE(FileCacheChunks::HasChunk(removed));
    EXPECT_FALSE(FileCacheChunks::HasChunk(truncated));
    EXPECT_FALSE(fs::exists(FileCacheChunks::GetFilename(truncated)));
    EXPECT_EQ(*FileCacheChunks::Load(good), RandomBytes(5000, 10));
}

TEST_F(ChunkStoreTest, MissingFileAtLoadRemovesItsRow) {
    const std::string id = Store(300, 20, FileCacheChunks::DOWNLOAD);
    const std::string path = FileCacheChunks::GetFilename(id);
    fs::remove(path);
    EXPECT_FALSE(FileCacheChunks::Load(id).has_value());
    h.ExpectLogged("Couldn't load " + path + ", file does not exist", Engine::LogType::Warning);
    EXPECT_FALSE(FileCacheChunks::HasChunk(id));
    EXPECT_EQ(FileCacheChunks::GetState(), FileCacheChunks::StoreState::Damaged);
}

TEST_F(ChunkStoreTest, MalformedIdsNeverBecomePaths) {
    // A file next to the cache that a path-like id would name.
    const fs::path victim = h.dataPath() / "victima";
    std::ofstream(victim) << "keep";
    // None of these has the form "sha256:" plus 64 lowercase hex digits: they bring slashes, upper
    // case, too few digits or no prefix. The last has 65 characters after the prefix.
    const std::vector<std::string> bad = {
        "sha256:../../victima", "sha256:" + std::string(64, 'A'), "sha256:ab3f", "temp_01", "/etc/passwd0",
        "sha256:" + std::string(63, 'a') + "/" + "a"};
    for (const auto& id : bad) {
        EXPECT_FALSE(FileCacheChunks::IsValidChunkID(id)) << id;
        EXPECT_THROW(FileCacheChunks::GetFilename(id), std::runtime_error) << id;
        EXPECT_THROW(FileCacheChunks::Load(id), std::runtime_error) << id;
        const std::uint8_t byte[1] = {1};
        EXPECT_THROW(FileCacheChunks::AddChunk(id, byte, FileCacheChunks::DOWNLOAD), std::runtime_error) << id;
        h.ClearLog();
        // Deleting differs from the calls above: a refused id gives a warning in the log, not an
        // exception.
        FileCacheChunks::DeleteChunk(id);
        EXPECT_TRUE(HasLogPrefix("Failed to delete " + id + ": ", Engine::LogType::Warning)) << id;
    }
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_TRUE(FileCacheChunks::OK());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chunks"), 0);
}

TEST_F(ChunkStoreTest, ExistenceQueriesAgree) {
    const std::string a = Store(10, 30, FileCacheChunks::DOWNLOAD);
    const std::string b = Store(10, 31, FileCacheChunks::DOWNLOAD);
    const std::string missing = "sha256:" + std::string(64, '0');
    std::int32_t total = -1;
    EXPECT_TRUE(FileCacheChunks::HasAllChunks({a, b}, total));
    EXPECT_EQ(total, 2);
    // The total reports how many ids were found, not how many were asked for: three go in, one is
    // absent, and it stays 2.
    EXPECT_FALSE(FileCacheChunks::HasAllChunks({a, missing, b}, total));
    EXPECT_EQ(total, 2);
    EXPECT_TRUE(FileCacheChunks::HasAll({}));
    // A list naming one chunk twice is complete once that chunk is stored.
    EXPECT_TRUE(FileCacheChunks::HasAll({a, a, b}));
    // Ids are bound, never spliced into the statement.
    EXPECT_FALSE(FileCacheChunks::HasAll({"x') OR 1=1 --"}));
    // Bit i answers for the i-th id asked, so a repeated id gets a bit each time and the count
    // follows the request, not the rows found. Both lookups must agree on this.
    for (const auto& bits : {FileCacheChunks::GetExisting({a, missing, a}), FileCacheChunks::GetExistingFast({a, missing, a})}) {
        ASSERT_EQ(bits.Count(), 3);
        EXPECT_TRUE(bits[0]);
        EXPECT_FALSE(bits[1]);
        EXPECT_TRUE(bits[2]);
    }
    EXPECT_EQ(FileCacheChunks::GetExistingFast({}).Count(), 0);
}

TEST_F(ChunkStoreTest, GrowRaisesTheLimitForThisRunOnlyAndWithinTheDisk) {
    Chunks().maxSizeMB = 0;
    FileCacheChunks::Grow(1000000);
    EXPECT_EQ(FileCacheChunks::GetMaxSizeMB(), 2);
    Chunks().maxSizeMB = 256;
    FileCacheChunks::Grow(1000000);
    EXPECT_EQ(FileCacheChunks::GetMaxSizeMB(), 256);
    // A hostile length cannot raise the limit past what the disk could hold.
    const auto space = fs::space(cacheDir);
    FileCacheChunks::Grow(std::int64_t{1} << 50);
    EXPECT_LE(FileCacheChunks::GetMaxSize(),
              static_cast<std::int64_t>(space.available) + static_cast<std::int64_t>(FileCacheChunks::CachedSize()) +
                  (std::int64_t{1} << 20));
}

TEST_F(ChunkStoreTest, DescriptionsAndUrls) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(FileCacheChunks::DescribeChunk("id", bytes, 0, 8), "id, 8 bytes [01020304...05060708]");
    EXPECT_EQ(FileCacheChunks::DescribeChunk("id", bytes, 0, 4), "id, 4 bytes");
    const std::string id = "sha256:" + std::string(64, 'c');
    EXPECT_EQ(FileCacheChunks::GetURL(id), "file://" + FileCacheChunks::GetFilename(id));
}

}  // namespace
