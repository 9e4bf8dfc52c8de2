/*
 * Runs the self-tests of the chunk store and the file cache against a temporary database, then
 * checks how chunk ids map to paths on disk. The self-tests must create their own tables, leave no
 * rows or files behind, and work a second time on the same database. Failure takes two forms: a
 * false result with a logged error, or an exception. The path tests set up the store folder first,
 * since file names are built from it.
 */
#include "filecache/FileCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "filecache/FileCacheChunks.h"
#include "platform/engine/Application.h"
#include "storage/DatabaseTemplate.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::FileCache;
using Zorvik::FileCacheChunks;
namespace fs = std::filesystem;

// Gives the first column of the first row, or -1 when the query has no row, which cannot be
// confused with a count of 0. The database stays locked until the statement is released.
std::int64_t Count(Zorvik::SQLiteDB& db, const std::string& sql) {
    std::lock_guard lock(db);
    Zorvik::SQLiteQuery q(db, sql);
    const auto n = q.Step() ? q.GetLong(0) : -1;
    q.Release();
    return n;
}

// A missing folder counts as 0 files, because the error code form of the iterator does not throw.
// An error during the walk ends it with the count so far.
std::size_t FilesUnder(const fs::path& dir) {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) ++n;
    return n;
}

TEST(FileCacheSelfTest, PassesOnAnEmptyDatabaseAndLeavesNothing) {
    ZorvikTest::RuntimeHarness h;
    auto db = std::make_shared<Zorvik::SQLiteDB>();
    db->Open((h.dataPath() / "cache.db").string());  // no tables yet: the tests make them
    EXPECT_TRUE(FileCacheChunks::Test(db));
    EXPECT_TRUE(FileCache::Test(db));
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM Chunks"), 0);
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM Files"), 0);
    EXPECT_EQ(FilesUnder(h.dataPath() / "Cache"), 0u);
    // Twice on the same database (statements kept) works too.
    EXPECT_TRUE(FileCacheChunks::Test(db));
    EXPECT_TRUE(FileCache::Test(db));
    h.ExpectNoErrors();
    // Both caches let go of the database before it is closed, as they keep prepared statements on
    // it between runs.
    FileCache::ReleaseDB();
    FileCacheChunks::ReleaseDB();
    db->Close();
}

TEST(FileCacheSelfTest, FailuresAreReportedAsTheOpeningExpects) {
    ZorvikTest::RuntimeHarness h;
    auto db = std::make_shared<Zorvik::SQLiteDB>();
    db->Open((h.dataPath() / "cache.db").string());
    // An old Files table without the columns the cache writes.
    {
        std::lock_guard lock(*db);
        Zorvik::SQLiteQuery q(*db, "CREATE TABLE Files (`id` TEXT)");
        q.Step();
        q.Release();
    }
    // The one-column table already exists, so the self-test meets a schema it cannot write to. It
    // reports this by returning false and logging one error, without throwing.
    EXPECT_FALSE(FileCache::Test(db));
    const auto errors = h.Messages(Engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Testing FileCache failed: ", 0), 0u) << errors[0];

    db->Close();
    EXPECT_THROW(FileCacheChunks::Test(db), std::runtime_error);  // raised to the opening
    EXPECT_THROW(FileCacheChunks::Test(nullptr), std::runtime_error);
}

TEST(FileCacheChunksStore, FoldersAndFileNames) {
    ZorvikTest::RuntimeHarness h;
    const std::string dir = (h.dataPath() / "Cache").string();
    FileCacheChunks::Init(dir);
    EXPECT_TRUE(FileCache::CachedFilesAreMissing());
    h.ExpectLogged("Cache chunks stored in " + dir);
    FileCacheChunks::Init(dir);
    // The second call finds the folders made by the first, so nothing counts as missing.
    EXPECT_FALSE(FileCache::CachedFilesAreMissing());
    // Losing a single one of the folders is enough for cached files to count as missing again.
    fs::remove_all(fs::path(dir) / "7");
    FileCacheChunks::Init(dir);
    EXPECT_TRUE(FileCache::CachedFilesAreMissing());

    // 62 zeros and "3f" make the 64 digits of a full digest. The last digit, f, picks the folder,
    // and the "sha256:" prefix is dropped from the file name.
    const std::string hex = std::string(62, '0') + "3f";
    EXPECT_EQ(FileCacheChunks::GetFilename("sha256:" + hex), (fs::path(dir) / "f" / hex).string());
    // A temporary id has 32 digits after its prefix and, unlike a digest, keeps that prefix in the
    // file name.
    const std::string temp = "temp_" + std::string(31, '0') + "1";
    EXPECT_EQ(FileCacheChunks::GetFilename(temp), (fs::path(dir) / "1" / temp).string());
    for (const char* bad : {"sha256:abcG", "", "sha256:", "x/"}) {
        try {
            FileCacheChunks::GetFilename(bad);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Checksum cannot end in '", 0), 0u);
        }
    }
    // Ending in a hex digit is not enough: only whole digest ids become paths.
    for (const char* bad : {"sha256:ab3f", "temp_01", "sha256:../../../x0"})
        EXPECT_THROW(FileCacheChunks::GetFilename(bad), std::runtime_error) << bad;
}

}  // namespace
