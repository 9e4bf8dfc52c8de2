/*
 * Tests the file layer on top of the chunk store: Store splits bytes into chunks and writes a
 * metadata row in Files, and TryLoad goes from the row back to the chunks. Some tests write rows
 * with PutRow or change chunk files on disk, to see that stored data is checked again when read.
 * Age decides what is evicted, so the tests control it through the stepped clock or the time
 * written into a row. The last test kills a saving process and reopens its database.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CacheFixture.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "storage/SHA256.h"

namespace {

using CacheTest::RandomBytes;
using Zorvik::FileCache;
using Zorvik::FileCacheChunks;
using Zorvik::FileData;
namespace fs = std::filesystem;

class FileStoreTest : public CacheTest::CacheFixture {
protected:
    static std::string Id(int n) { return "file_id_" + std::to_string(1000 + n); }
    // Writes the row directly, past the checks in SetFileData, and replaces a row with the same
    // id. Choosing the time and priority lets a test lay out an eviction order without moving the
    // clock.
    void PutRow(const std::string& id, const std::string& metadata, std::int64_t when, int priority) {
        std::lock_guard lock(*db);
        Zorvik::SQLiteQuery q(*db, "INSERT OR REPLACE INTO Files VALUES (?,?,?,?,?)");
        q.Bind(id);
        q.Bind(metadata);
        q.Bind(std::int64_t{0});
        q.Bind(when);
        q.Bind(std::int32_t{priority});
        q.Step();
        q.Release();
    }
};

TEST_F(FileStoreTest, StoreAndLoadFilesOfEverySize) {
    // 131071 and 131072 fit one chunk, 131073 needs a second of one byte, and the last size makes
    // 25 chunks ending in 5 bytes. The empty file must load as empty bytes, not as missing.
    const std::vector<std::size_t> sizes = {0, 1, 131071, 131072, 131073, 3 * 1048576 + 5};
    int n = 0;
    for (const std::size_t size : sizes) {
        const std::string id = Id(n++);
        const auto bytes = RandomBytes(size, static_cast<unsigned>(size));
        const FileData d = FileCache::Store(id, bytes, "f.bin", "application/octet-stream", FileCacheChunks::DOWNLOAD);
        EXPECT_TRUE(d.Valid()) << size;
        EXPECT_EQ(d.checksum, Zorvik::SHA256::Hash(bytes));
        EXPECT_EQ(static_cast<std::int64_t>(d.chunks->size()), FileData::ChunkCountFor(static_cast<std::int64_t>(size)));
        const auto stored = FileCache::GetFileData(id);
        ASSERT_TRUE(stored) << size;
        EXPECT_TRUE(stored->Equals(d));
        EXPECT_TRUE(FileCache::HasFile(id));
        const auto back = FileCache::TryLoad(id);
        ASSERT_TRUE(back) << size;
        EXPECT_EQ(*back, bytes) << size;
    }
    EXPECT_EQ(FileCache::GetNumFiles(), static_cast<std::int64_t>(sizes.size()));
    h.ExpectNoErrors();
}

TEST_F(FileStoreTest, ACorruptedChunkIsDetectedDeletedAndReported) {
    const auto bytes = RandomBytes(300000, 5);
    const FileData d = FileCache::Store(Id(1), bytes, "f.bin", "application/octet-stream", FileCacheChunks::DOWNLOAD);
    // 300,000 bytes make three chunks and this is the middle one. Overwriting two bytes keeps its
    // length, so the hash has to reveal the damage.
    const std::string victim = (*d.chunks)[1];
    {
        std::fstream f(FileCacheChunks::GetFilename(victim), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(7);
        f.put('\0');
        f.put('\1');
    }
    EXPECT_FALSE(FileCache::TryLoad(Id(1)).has_value());
    EXPECT_TRUE(HasLogPrefix("Corrupt chunk: Expected " + victim, Engine::LogType::Warning));
    h.ExpectLogged("Missing chunk " + victim, Engine::LogType::Warning);
    EXPECT_FALSE(fs::exists(FileCacheChunks::GetFilename(victim)));
    EXPECT_FALSE(FileCache::HasFile(Id(1)));
}

TEST_F(FileStoreTest, DeleteAndDeleteData) {
    const auto bytes = RandomBytes(200000, 6);
    const FileData d = FileCache::Store(Id(2), bytes, "f.bin", "application/octet-stream", FileCacheChunks::DOWNLOAD);
    FileCache::Store(Id(3), RandomBytes(10, 7), "g.bin", "application/octet-stream", FileCacheChunks::DOWNLOAD);

    FileCache::DeleteData(Id(2));
    EXPECT_FALSE(FileCache::HasFile(Id(2)));
    EXPECT_TRUE(FileCacheChunks::HasAll(*d.chunks));  // the chunks stay

    FileCache::Delete(Id(3));
    EXPECT_FALSE(FileCache::GetFileData(Id(3)));
    FileCache::Delete(Id(3));
    h.ExpectLogged("Couldn't delete local copy of /file/" + Id(3) + ", no data", Engine::LogType::Warning);
    // The two left belong to the 200,000-byte file, whose chunks outlived DeleteData; Delete took
    // the single chunk of the 10-byte file with it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chunks"), 2);
    EXPECT_THROW(FileCache::Delete("short"), std::invalid_argument);
}

TEST_F(FileStoreTest, HostileMetadataIsRefusedWithALogLine) {
    const fs::path victim = h.dataPath() / "victima";
    std::ofstream(victim) << "keep";
    const std::string digest = "sha256:" + std::string(64, 'b');
    auto meta = [&](std::int64_t length, nlohmann::json chunks) {
        return nlohmann::json{{"accountID", nullptr}, {"filename", "x"}, {"mediaType", "image/png"},
                              {"length", length},     {"checksum", digest}, {"chunks", chunks}};
    };
    // The first case lists the right number of chunks for 4 bytes, so only the id is at fault. A
    // length of 2^40 would need 8,388,608 chunks and 131073 needs two, yet both list one.
    const std::vector<std::pair<const char*, nlohmann::json>> cases = {
        {"path-like chunk id", meta(4, {"sha256:../../victima"})},
        {"length 2^40", meta(std::int64_t{1} << 40, {digest})},
        {"list disagrees with the length", meta(131073, {digest})},
    };
    int n = 10;
    for (const auto& [what, json] : cases) {
        const std::string id = Id(n++);
        h.ClearLog();
        EXPECT_FALSE(FileCache::SetFileData(id, FileData(json), FileCacheChunks::DOWNLOAD)) << what;
        EXPECT_TRUE(HasLogPrefix("Refusing invalid file data for /file/" + id, Engine::LogType::Warning)) << what;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Files"), 0) << what;

        // The same metadata already in the table (an older build wrote it).
        PutRow(id, json.dump(), 0, FileCacheChunks::DOWNLOAD);
        h.ClearLog();
        EXPECT_FALSE(FileCache::GetFileData(id)) << what;
        EXPECT_TRUE(HasLogPrefix("Invalid file data for /file/" + id, Engine::LogType::Warning)) << what;
        EXPECT_FALSE(FileCache::TryLoad(id)) << what;
        // Delete meets the bad row too: the file that the path-like id points at must survive,
        // which is checked after the loop.
        FileCache::Delete(id);
        Exec("DELETE FROM Files");
    }
    EXPECT_TRUE(fs::exists(victim));
    // The refused length of 2^40 must not have raised the cache limit.
    EXPECT_EQ(FileCacheChunks::GetMaxSizeMB(), FileCacheChunks::DEFAULT_MAX_MB);
}

TEST_F(FileStoreTest, UnparsableRowReadsAsUnknown) {
    PutRow(Id(1), "{not json", 0, 0);
    EXPECT_FALSE(FileCache::GetFileData(Id(1)));
    h.ExpectLogged("Failed to parse file data: {not json\nDB corrupt?", Engine::LogType::Warning);
}

TEST_F(FileStoreTest, TheRowLimitEvictsTheOldestRowThatIsNotAnUpload) {
    // One valid metadata text, from an empty file, serves for every row, since only time and
    // priority matter here.
    const std::string json = FileCache::Store(Id(0), std::span<const std::uint8_t>{}, "e", "text/plain", 0).ToJSON().dump();
    // In the first round row 1000000 is the oldest but an upload, and reading 1000001 makes that
    // the newest, so 1000002 is the oldest row that may go. In the second every older row is an
    // upload, nothing may go, and the table ends one over the limit.
    for (const bool allUploads : {false, true}) {
        Exec("DELETE FROM Files");
        Exec("BEGIN");
        for (int i = 0; i < FileCache::MAX_FILES; ++i)
            PutRow("row_" + std::to_string(1000000 + i), json, 1000 + i,
                   allUploads || i == 0 ? FileCacheChunks::UPLOAD : FileCacheChunks::DOWNLOAD);
        Exec("COMMIT");
        // Reading a row makes it the newest.
        ASSERT_TRUE(FileCache::GetFileData("row_1000001"));
        h.ClearLog();
        ASSERT_TRUE(FileCache::SetFileData(Id(99), FileData(nlohmann::json::parse(json)), FileCacheChunks::DOWNLOAD));
        if (allUploads) {
            EXPECT_EQ(FileCache::GetNumFiles(), FileCache::MAX_FILES + 1);
        } else {
            EXPECT_EQ(FileCache::GetNumFiles(), FileCache::MAX_FILES);
            h.ExpectLogged("Deleting metadata from /file/row_1000002");
            EXPECT_TRUE(FileCache::GetFileData("row_1000000"));  // an upload
            EXPECT_TRUE(FileCache::GetFileData("row_1000001"));
        }
    }
}

TEST_F(FileStoreTest, TheLimitHoldsUnderAStreamOfSaves) {
    // Each file makes two chunks weighing 200,512 together, so five files (1,002,560) fit in
    // 1,048,576 and a sixth does not. The upload keeps one of those places throughout, though it
    // is the oldest.
    Chunks().maxSizeMB = 1;
    Chunks().cachedSize = static_cast<double>(FileCacheChunks::Size());
    const std::string upload = Id(500);
    FileCache::Store(upload, RandomBytes(200000, 500), "u", "image/png", FileCacheChunks::UPLOAD);
    for (int i = 0; i < 20; ++i) {
        h.StepSeconds(1);
        FileCache::Store(Id(i), RandomBytes(200000, static_cast<unsigned>(i)), "f", "image/png", FileCacheChunks::DOWNLOAD);
        // The real total and the running estimate are both checked after each save, because the
        // two can drift apart.
        EXPECT_LE(FileCacheChunks::Size(), FileCacheChunks::GetMaxSize()) << i;
        EXPECT_LE(FileCacheChunks::CachedSize(), static_cast<double>(FileCacheChunks::GetMaxSize())) << i;
    }
    EXPECT_TRUE(FileCache::HasFile(Id(19)));
    EXPECT_FALSE(FileCache::HasFile(Id(0)));
    EXPECT_TRUE(FileCache::HasFile(upload));
    EXPECT_EQ(*FileCache::TryLoad(Id(19)), RandomBytes(200000, 19));
}

TEST_F(FileStoreTest, TablesStayConsistentAfterAKillMidSave) {
    // Takes the fixture down before the fork, because an open SQLite connection must not be
    // carried into a child process. gtest calls TearDown once more after the test body.
    TearDown();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        auto own = std::make_shared<Zorvik::SQLiteDB>();
        own->Open((h.dataPath() / "cache.db").string());
        FileCacheChunks::Test(own);
        FileCache::Test(own);
        // The loop has no exit of its own, so the child never returns into the test runner; it
        // ends by the kill or by _exit.
        for (int i = 0;; ++i) {
            FileCache::Store(Id(i), RandomBytes(600000, static_cast<unsigned>(i)), "f", "image/png",
                             FileCacheChunks::DOWNLOAD);
            // The byte is sent after the fourth save and the child goes on saving, so the kill can
            // land at any point of a later one.
            if (i == 3) {
                const char c = 1;
                if (write(ready[1], &c, 1) != 1) _exit(1);
            }
        }
    }
    // With the parent's write end closed, its read returns 0 if the child dies early, and the test
    // fails instead of waiting for ever.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that its database locks are released before the
    // file is opened again.
    waitpid(child, &status, 0);
    close(ready[0]);

    db = std::make_shared<Zorvik::SQLiteDB>();
    db->Open((h.dataPath() / "cache.db").string());
    ASSERT_TRUE(FileCacheChunks::Test(db));
    ASSERT_TRUE(FileCache::Test(db));
    // Ids are saved in order from 0, so a count of n must mean exactly Id(0) to Id(n-1), and Id(n)
    // must be unknown.
    const std::int64_t files = FileCache::GetNumFiles();
    EXPECT_GE(files, 4);
    // Every listed file is whole and exact; the killed save left at most
    // unlisted chunks behind.
    for (int i = 0; i < files; ++i) {
        ASSERT_TRUE(FileCache::HasFile(Id(i))) << i;
        const auto back = FileCache::TryLoad(Id(i));
        ASSERT_TRUE(back) << i;
        EXPECT_EQ(*back, RandomBytes(600000, static_cast<unsigned>(i))) << i;
    }
    EXPECT_FALSE(FileCache::GetFileData(Id(static_cast<int>(files))));
}

}  // namespace
