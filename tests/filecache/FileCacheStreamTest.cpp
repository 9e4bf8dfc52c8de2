#include <gtest/gtest.h>

#include "PipelineFixture.h"
#include "filecache/FileCacheStream.h"

namespace {

using CacheTest::AsBytes;
using CacheTest::RandomText;
using Zorvik::FileCache;
using Zorvik::FileCacheChunks;
using Zorvik::FileCacheStream;
using Zorvik::FileData;

class FileCacheStreamTest : public CacheTest::PipelineFixture {
protected:
    // The priority its first chunk is stored with.
    std::int64_t Priority(const std::string& id) {
        // The first chunk id is taken from the backend's metadata, so the file needs at least one
        // chunk there.
        const auto meta = Files().Metadata(id);
        auto db = Zorvik::Database::RequireCacheDB();
        std::lock_guard lock(*db);
        Zorvik::SQLiteQuery q(*db, "SELECT `Priority` FROM Chunks WHERE `Checksum` = ?");
        q.Bind((*meta)["chunks"][0].get<std::string>());
        // -99 stands for a chunk that has no row, so a missing row fails a comparison instead of
        // passing as a priority.
        const std::int64_t p = q.Step() ? q.GetLong(0) : -99;
        q.Release();
        return p;
    }
    // Collects the want lists the backend received for this file, in request order, so one entry
    // is one chunk request.
    std::vector<std::string> Wants(const std::string& id) {
        std::vector<std::string> out;
        for (const auto& r : backend.Requests())
            if (r.path == Chunks(id))
                for (const auto& [k, v] : r.query)
                    if (k == "want") out.push_back(v);
        return out;
    }
};

TEST_F(FileCacheStreamTest, AFileIsReadAsItsAskedChunksArrive) {
    const std::string id = "streamed00001";
    const std::string content = RandomText(300000, 31);
    Files().AddFile(id, content, "rec.bin", "application/octet-stream", "owner777");
    FileCacheStream stream(id);
    EXPECT_THROW(
        {
            try {
                (void)stream.Length();
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "Length not yet known - check with False");
                throw;
            }
        },
        std::logic_error);
    ASSERT_TRUE(Pump([&] { return stream.IsLengthKnown(); }));
    EXPECT_EQ(stream.Length(), 300000);
    EXPECT_EQ(stream.OwnerAccountID(), "owner777");

    stream.PreFetch(0, 512);
    // No frame has run since the prefetch, so chunk 0 is still waiting here.
    EXPECT_EQ(stream.ChunksToFetch(), std::vector<std::int64_t>{0});
    stream.PreFetch(0, 300000);
    stream.PreFetch(0, 300000);
    // With chunks of 131072 bytes, 300000 bytes end inside the third one, index 2. Asking again
    // for the same range adds no duplicates.
    EXPECT_EQ(stream.ChunksToFetch(), (std::vector<std::int64_t>{0, 1, 2}));
    // Bytes 131000 to 131099 cross the boundary at 131072, so this range needs both chunk 0 and
    // chunk 1.
    EXPECT_FALSE(stream.IsBuffered(131000, 100));
    ASSERT_TRUE(Pump([&] { return stream.IsBuffered(0, 300000); }));
    // Three overlapping prefetches made before any frame ran end up as a single request.
    EXPECT_EQ(Wants(id), std::vector<std::string>{"0,1,2"});

    // Ten spare bytes leave room to notice a read that runs past the file's end.
    std::vector<std::uint8_t> out(300010);
    std::size_t total = 0;
    while (std::size_t n = stream.Read(out.data(), total, 70000)) total += n;  // never past a chunk's end
    EXPECT_EQ(total, 300000u);
    out.resize(total);
    EXPECT_EQ(out, AsBytes(content));
    // The position is now at the end, where a read gives 0 instead of throwing. The read loop
    // above depends on that to stop.
    EXPECT_EQ(stream.Read(out.data(), 0, 10), 0u);
    EXPECT_EQ(stream.Seek(-10, FileCacheStream::SeekOrigin::End), 299990);
    EXPECT_EQ(Priority(id), FileCacheChunks::STREAM);

    // 300000 is the length, so 300001 is the first offset beyond the end position.
    EXPECT_THROW(stream.PreFetch(300001, 1), std::invalid_argument);
    EXPECT_THROW(stream.PreFetch(-1, 1), std::invalid_argument);
    EXPECT_THROW(stream.PreFetch(0, -1), std::invalid_argument);
    stream.Close();
    EXPECT_EQ(stream.Position, -1);
    std::uint8_t b;
    EXPECT_THROW(stream.Read(&b, 0, 1), std::logic_error);
}

TEST_F(FileCacheStreamTest, ChunksAreAskedForEightAtATimeAndLargePrefetchesAreCut) {
    const std::string id = "tenchunks0001";
    const std::string content = RandomText(10 * 131072, 32);
    Files().AddFile(id, content);
    {
        FileCacheStream stream(id);
        ASSERT_TRUE(Pump([&] { return stream.IsLengthKnown(); }));
        stream.PreFetch(0, stream.Length());
        ASSERT_TRUE(Pump([&] { return stream.IsBuffered(0, stream.Length()); }));
    }
    // Ten chunks split into a full batch of eight and a rest of two.
    EXPECT_EQ(Wants(id), (std::vector<std::string>{"0,1,2,3,4,5,6,7", "8,9"}));

    // 24 MiB known only by its metadata: the prefetch asks for 16 MiB.
    FileData big;
    big.filename = "big";
    big.mediaType = "a/b";
    big.checksum = "sha256:" + std::string(64, '1');
    big.length = 24 * 1048576;
    // 192 chunks of 128 KiB make 24 MiB, so the count agrees with the length even though the ids
    // repeat.
    big.chunks = std::vector<std::string>(192, "sha256:" + std::string(64, '2'));
    ASSERT_TRUE(FileCache::SetFileData("bigfile000001", big, FileCacheChunks::DOWNLOAD));
    FileCacheStream stream("bigfile000001");
    h.StepFrames(2);
    ASSERT_TRUE(stream.IsLengthKnown());
    stream.PreFetch(0, 20 * 1048576);
    h.ExpectLogged("Trying to prefetch over 16MB of file, truncating.", Engine::LogType::Warning);
    // The 20 MiB request is cut to 16 MiB, and 16 MiB / 128 KiB = 128 chunks.
    EXPECT_EQ(stream.ChunksToFetch().size(), 128u);
    stream.Close();
}

}  // namespace
