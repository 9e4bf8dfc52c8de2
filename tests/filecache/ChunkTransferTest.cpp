/*
 * Drives the chunk downloader with hand-made answer bodies and checks what reaches the consumer,
 * the Chunks table and the chunk files. A body is a row of frames, each a length and then a chunk.
 * ReceiveData cuts it back into chunks and queues them; they are delivered only when the
 * validator's queue runs, which most tests do by calling Validate on their own thread. The digest
 * alone decides where a chunk belongs, so frames may come in any order. The last test sends the
 * same kind of body through a real HTTP request and lets the validator component run the queue.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "CacheFixture.h"
#include "filecache/ChunkDownloader.h"
#include "filecache/ChunkPlaces.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "standin/BackendStandIn.h"
#include "platform/engine/GameObject.h"
#include "platform/http/HttpClient.h"
#include "storage/SHA256.h"

namespace {

using CacheTest::RandomBytes;
using Zorvik::ChunkDownloader;
using Zorvik::FileCache;
using Zorvik::FileCacheChunks;
using Zorvik::FileData;

// A file's bytes cut as the cache cuts them, and the body of a chunk answer.
struct TestFile {
    std::vector<std::uint8_t> bytes;
    FileData data;
    std::vector<std::vector<std::uint8_t>> pieces;

    // The content is moved into bytes first, and everything after reads it from there. A file of 2
    // * 131072 + 77 bytes gives pieces of 131072, 131072 and 77 bytes; empty content gives an
    // empty chunk list.
    explicit TestFile(std::vector<std::uint8_t> content) : bytes(std::move(content)) {
        data.filename = "f.bin";
        data.mediaType = "application/octet-stream";
        data.length = static_cast<std::int64_t>(bytes.size());
        data.checksum = Zorvik::SHA256::Hash(bytes);
        data.chunks = std::vector<std::string>{};
        for (std::size_t pos = 0; pos < bytes.size(); pos += FileData::CHUNK_SIZE) {
            const std::size_t n = std::min<std::size_t>(FileData::CHUNK_SIZE, bytes.size() - pos);
            pieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                                bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
            data.chunks->push_back(Zorvik::SHA256::Hash(pieces.back()));
        }
    }
};

// Writes the length as four bytes, highest first, so 131073 becomes 00 02 00 01. It is passed
// separately from the chunk so that a test can announce more than it sends.
void AppendFrame(std::string& body, const std::vector<std::uint8_t>& chunk, std::uint32_t length) {
    for (int shift = 24; shift >= 0; shift -= 8) body += static_cast<char>((length >> shift) & 0xFF);
    body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
}
void AppendFrame(std::string& body, const std::vector<std::uint8_t>& chunk) {
    AppendFrame(body, chunk, static_cast<std::uint32_t>(chunk.size()));
}

// The index is the chunk's position in the file, while total counts the chunks delivered so far,
// so the two differ when chunks come out of order.
struct Received {
    std::string id;
    std::int32_t total, index;
};

class ChunkTransferTest : public CacheTest::CacheFixture {
protected:
    const std::string fileID = "file_id_0001";

    // The consumer notes each delivery in received, which a test that makes several downloaders
    // has to clear in between.
    std::shared_ptr<ChunkDownloader> Make(const FileData& data, std::int32_t priority = FileCacheChunks::DOWNLOAD) {
        return std::make_shared<ChunkDownloader>(
            fileID, data, priority, 0,
            [this](const std::string& id, std::int32_t total, std::int32_t index, std::span<const std::uint8_t>) {
                received.push_back({id, total, index});
            },
            nullptr);
    }
    // Feeds the body in blocks of the given sizes (the rest in one block).
    bool Feed(ChunkDownloader& d, const std::string& body, const std::vector<std::size_t>& blocks) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(body.data());
        std::size_t pos = 0;
        for (const std::size_t n : blocks) {
            // Stops at the first block the downloader refuses, as a transfer would.
            if (!d.ReceiveData(p + pos, n)) return false;
            pos += n;
        }
        // The sizes must not add up to more than the body, or this subtraction wraps around.
        return d.ReceiveData(p + pos, body.size() - pos);
    }
    // Until this runs, chunks that were fed wait in the queue: nothing has been delivered and no
    // row written.
    void Validate() { Zorvik::ChunkValidator::Queues()->Run(); }

    std::vector<Received> received;
};

TEST_F(ChunkTransferTest, FramesSplitAnywhereAcrossBlocksYieldEveryChunk) {
    const TestFile f(RandomBytes(2 * 131072 + 77, 1));
    std::string body;
    // The short last chunk goes first and chunk 1 is left out, so the index has to come from the
    // digest and not from the order of arrival.
    AppendFrame(body, f.pieces[2]);
    AppendFrame(body, f.pieces[0]);
    // The first frame is 4 + 77 = 81 bytes long, so a block of 83 ends two bytes into the second
    // length field. The 300 single bytes run through the whole first frame, the second length
    // field and the start of its chunk.
    const std::vector<std::vector<std::size_t>> splits = {
        {},                              // one block
        {1, 3},                          // a length field over two blocks
        {4},                             // a block ending right after a length field
        {4 + 77 + 2},                    // the second length field split
        std::vector<std::size_t>(300, 1),  // byte by byte at the start
    };
    for (const auto& split : splits) {
        // Empties the index, so a chunk stored by the split before cannot make this one pass.
        Exec("DELETE FROM Chunks");
        received.clear();
        auto d = Make(f.data);
        EXPECT_TRUE(Feed(*d, body, split));
        Validate();
        ASSERT_EQ(received.size(), 2u) << split.size();
        EXPECT_EQ(received[0].index, 2);
        EXPECT_EQ(received[0].total, 1);
        EXPECT_EQ(received[1].index, 0);
        EXPECT_EQ(received[1].total, 2);
        EXPECT_EQ(*FileCacheChunks::Load((*f.data.chunks)[2]), f.pieces[2]);
        EXPECT_EQ(*FileCacheChunks::Load((*f.data.chunks)[0]), f.pieces[0]);
        EXPECT_FALSE(FileCacheChunks::HasChunk((*f.data.chunks)[1]));  // not sent
    }
}

// A load into memory: each chunk is written into the place it most likely
// has as it arrives, and moved to its own when its digest says otherwise.
// In any order, the file in memory comes out whole and every chunk stored.
TEST_F(ChunkTransferTest, ChunksInAnyOrderEndUpInTheirPlacesInTheFileInMemory) {
    const TestFile f(RandomBytes(3 * 131072 + 500, 21));
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {0, 2, 1, 3}, {3, 2, 1, 0}, {1, 0, 3, 2}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        Exec("DELETE FROM Chunks");
        auto places = std::make_shared<Zorvik::ChunkPlaces>(f.bytes.size(), FileData::CHUNK_SIZE);
        std::vector<int> placed;
        // As the fetch's consumer does: a chunk not in its place yet goes there.
        auto d = std::make_shared<ChunkDownloader>(
            fileID, f.data, FileCacheChunks::DOWNLOAD, 0,
            [&](const std::string&, std::int32_t, std::int32_t index, std::span<const std::uint8_t> bytes) {
                // Fill also returns true for a chunk that already lies in its place, so all four
                // count here, whether they were moved or had been written to the right place on
                // arrival.
                if (places->Fill(index, bytes)) placed.push_back(index);
            },
            nullptr);
        // Set before the first byte is fed, because the places are claimed as the chunks arrive.
        d->SetPlaces(places);
        std::string body;
        for (const int i : order) AppendFrame(body, f.pieces[static_cast<std::size_t>(i)]);
        // Block ends fall inside chunks, so a place is filled in several steps.
        EXPECT_TRUE(Feed(*d, body, {70000, 131072}));
        Validate();
        EXPECT_EQ(placed.size(), 4u);
        EXPECT_EQ(places->TakeBytes(), f.bytes);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(*FileCacheChunks::Load((*f.data.chunks)[i]), f.pieces[i]) << i;
    }
}

TEST_F(ChunkTransferTest, LengthsAboveOneChunkCancel) {
    struct Case {
        std::uint32_t length;
        std::string error;
    };
    // The second length has its top bit set: read as a signed number it would be negative and pass
    // a plain "greater than" check. The message must show it as 2147483664.
    const std::vector<Case> cases = {
        {131073, "Chunk too large: 131073 bytes, max is 131072"},
        {0x80000010u, "Chunk too large: 2147483664 bytes, max is 131072"},
    };
    for (const auto& c : cases) {
        h.ClearLog();
        const TestFile f(RandomBytes(10, 2));
        std::string body;
        AppendFrame(body, f.pieces[0]);
        // Only the length is sent, with no bytes behind it, so the refusal has to come from the
        // length field alone.
        AppendFrame(body, {}, c.length);
        auto d = Make(f.data);
        EXPECT_FALSE(Feed(*d, body, {}));
        EXPECT_TRUE(d->WasCancelled());
        h.ExpectLogged(c.error, Engine::LogType::Error);
    }
    // Exactly one chunk long is accepted.
    const TestFile f(RandomBytes(131072, 3));
    std::string body;
    AppendFrame(body, f.pieces[0]);
    auto d = Make(f.data);
    EXPECT_TRUE(Feed(*d, body, {}));
    Validate();
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(ChunkTransferTest, AnErrorDocumentStopsWithoutStoring) {
    const TestFile f(RandomBytes(10, 4));
    auto d = Make(f.data);
    // Read as a length, the first four characters {"er would be 0x7B226572, about two thousand
    // million. The expected warning quotes the text instead of complaining about a chunk too
    // large, so the document has to be recognised first.
    const std::string body = R"({"error":"not found"})";
    EXPECT_FALSE(Feed(*d, body, {}));
    Validate();
    h.ExpectLogged("Unexpected data: " + body, Engine::LogType::Warning);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chunks"), 0);
}

TEST_F(ChunkTransferTest, AForeignChunkDropsTheMetadataAndCancels) {
    const TestFile f(RandomBytes(3 * 131072, 5));
    // Stored beforehand, so that its removal by the foreign chunk can be seen at the end.
    ASSERT_TRUE(FileCache::SetFileData(fileID, f.data, FileCacheChunks::DOWNLOAD));
    std::string body;
    AppendFrame(body, f.pieces[0]);
    // Well framed and of a permitted length, so only its digest, which is not in the file's list,
    // gives it away.
    AppendFrame(body, RandomBytes(500, 99));
    AppendFrame(body, f.pieces[1]);
    auto d = Make(f.data);
    Feed(*d, body, {});
    Validate();
    // Only the chunk before the foreign one is delivered; the good one behind it is dropped with
    // the rest of the download.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(FileCacheChunks::HasChunk((*f.data.chunks)[0]));  // stays stored
    EXPECT_FALSE(FileCacheChunks::HasChunk((*f.data.chunks)[1]));
    EXPECT_TRUE(d->WasCancelled());
    EXPECT_FALSE(FileCache::GetFileData(fileID));
    // 3 * 131072 bytes are the 384 KB in the message; the digest of the random bytes follows the
    // compared part.
    EXPECT_TRUE(HasLogPrefix("f.bin (application/octet-stream, 384 KB) chunk or file data was corrupted: Checksum of 500 bytes is sha256:",
                             Engine::LogType::Warning));
    // The chunk after the foreign one had its file written as it arrived.
    EXPECT_FALSE(std::filesystem::exists(FileCacheChunks::GetFilename((*f.data.chunks)[1])));
}

// A chunk's file is written as soon as its digest is made (on a chunk
// worker, here on this thread); its row comes with the check.
TEST_F(ChunkTransferTest, AChunkFileGoneBetweenItsArrivalAndItsRowIsWrittenAgain) {
    const TestFile f(RandomBytes(2 * 131072, 11));
    const std::string& id = (*f.data.chunks)[1];
    auto d = Make(f.data);
    // Does by hand what happens to a queued chunk: it carries its bytes and the downloader's
    // arrival action, and MakeDigest uses both, so they must be set before it is called.
    Zorvik::ChunkValidatorQueues::Arrived a;
    a.bytes = f.pieces[1];
    a.arrival = d->ArrivalAction();
    a.MakeDigest();
    ASSERT_TRUE(a.written);
    ASSERT_TRUE(std::filesystem::exists(FileCacheChunks::GetFilename(id)));
    // At this point the file exists without a row, which is the gap the test is about.
    EXPECT_FALSE(FileCacheChunks::HasChunk(id));
    std::filesystem::remove(FileCacheChunks::GetFilename(id));  // evicted meanwhile
    // The delivery has to end with a readable chunk, so it cannot rely on the file written earlier
    // still being there.
    d->DeliverAll({f.pieces[1]}, {1}, {id}, {1});
    EXPECT_EQ(FileCacheChunks::Load(id), f.pieces[1]);
}

TEST_F(ChunkTransferTest, ChunksNotStoredLeaveNoFileUnlessARowListsIt) {
    const TestFile f(RandomBytes(3 * 131072, 12));
    const auto& ids = *f.data.chunks;
    auto d = Make(f.data);
    std::vector<std::unique_ptr<Zorvik::ChunkValidatorQueues::Arrived>> arrived;
    for (int i = 0; i < 3; ++i) {
        arrived.push_back(std::make_unique<Zorvik::ChunkValidatorQueues::Arrived>());
        arrived.back()->bytes = f.pieces[static_cast<std::size_t>(i)];
        arrived.back()->arrival = d->ArrivalAction();
    }
    // Only chunks 0 and 1 get their files now; chunk 2 stays without a digest until after the
    // drop.
    arrived[0]->MakeDigest();
    arrived[1]->MakeDigest();
    // Chunk 0 stored meanwhile for another file; chunk 2's digest never begun.
    FileCacheChunks::AddChecked({ids[0]}, {f.pieces[0]}, FileCacheChunks::DOWNLOAD);
    d->Cancel();
    // Dropping removes the file a chunk wrote unless a row lists it by then. Chunk 0 has gained a
    // row and keeps its file, chunk 1 has none and loses it, and chunk 2 has not written one.
    for (auto& a : arrived) a->Drop();
    EXPECT_EQ(FileCacheChunks::Load(ids[0]), f.pieces[0]);
    EXPECT_FALSE(std::filesystem::exists(FileCacheChunks::GetFilename(ids[1])));
    arrived[2]->MakeDigest();  // too late: dropped
    EXPECT_FALSE(arrived[2]->written);
    EXPECT_FALSE(std::filesystem::exists(FileCacheChunks::GetFilename(ids[2])));
    // Nor does a cancelled download write a chunk that arrives after.
    Zorvik::ChunkValidatorQueues::Arrived late;
    late.bytes = f.pieces[2];
    late.arrival = d->ArrivalAction();
    late.MakeDigest();
    EXPECT_FALSE(late.written);
    EXPECT_FALSE(std::filesystem::exists(FileCacheChunks::GetFilename(ids[2])));
}

TEST_F(ChunkTransferTest, ARepeatedChunkIsStoredOnceAtItsFirstIndex) {
    auto block = RandomBytes(131072, 6);
    auto content = block;
    content.insert(content.end(), block.begin(), block.end());
    // The file is the same block twice and then one byte, so chunks 0 and 1 share a digest and
    // chunk 2 is a single byte long.
    content.push_back(7);
    const TestFile f(content);
    ASSERT_EQ((*f.data.chunks)[0], (*f.data.chunks)[1]);
    std::string body;
    AppendFrame(body, f.pieces[2]);
    AppendFrame(body, f.pieces[0]);
    auto d = Make(f.data);
    Feed(*d, body, {});
    Validate();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].index, 0);
    // Three places in the file but two rows, since the digest is the key of the table.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chunks"), 2);
}

TEST_F(ChunkTransferTest, DataAfterCompletionStops) {
    const TestFile f(RandomBytes(10, 7));
    auto d = Make(f.data);
    d->CompleteContent();
    h.ExpectLogged("Received all content for f.bin");
    const std::uint8_t byte = 0;
    // Once the content is complete, even a single further byte is refused, which tells the sender
    // to stop.
    EXPECT_FALSE(d->ReceiveData(&byte, 1));
    h.ExpectLogged("Receive data for f.bin but request claims it's complete.");
}

TEST_F(ChunkTransferTest, ADeliveryThatThrowsCancelsTheDownloadAndTellsItsConsumer) {
    // The two points where a delivery can fail: storing the chunks, and handing them to the
    // consumer afterwards.
    enum class Fault { Consumer, Store };
    const struct {
        const char* name;
        Fault fault;
    } cases[] = {{"the consumer throws", Fault::Consumer}, {"the store fails", Fault::Store}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestFile f(RandomBytes(3 * 131072, c.fault == Fault::Consumer ? 11 : 12));
        std::string body;
        for (const int i : {0, 1, 2}) AppendFrame(body, f.pieces[static_cast<std::size_t>(i)]);
        int delivered = 0, told = 0;
        auto d = std::make_shared<ChunkDownloader>(
            fileID, f.data, FileCacheChunks::DOWNLOAD, 0,
            [&](const std::string&, std::int32_t, std::int32_t, std::span<const std::uint8_t>) {
                // Counted before the throw, so the delivery that fails is included.
                ++delivered;
                if (c.fault == Fault::Consumer) throw std::runtime_error("consumer failed");
            },
            nullptr);
        d->OnCancel([&] { ++told; });
        // Dropped before the feed, so the store's statements find no table when the queue runs.
        if (c.fault == Fault::Store) Exec("DROP TABLE Chunks");
        // Feeding still succeeds, as the fault shows only once the queue is run.
        EXPECT_TRUE(Feed(*d, body, {}));
        h.ClearLog();
        // The exception must not leave the queue's run, where it would also stop the chunks of
        // other downloads.
        EXPECT_NO_THROW(Validate());
        EXPECT_TRUE(d->WasCancelled());
        EXPECT_EQ(told, 1) << "the consumer learns of the cancel once";
        // One delivery when the consumer throws, as the second chunk is no longer offered; none
        // when the store fails, because storing comes before the consumer is called.
        EXPECT_EQ(delivered, c.fault == Fault::Consumer ? 1 : 0) << "no chunk after the failure";
        EXPECT_FALSE(h.Messages(Engine::LogType::Exception).empty()) << "the failure is logged";
        h.ExpectLogged("f.bin (application/octet-stream, 384 KB): Cancelled");
        // Its queued chunks are dropped and later data is refused: nothing waits on it.
        const std::uint8_t more[4] = {0, 0, 0, 1};
        EXPECT_FALSE(d->ReceiveData(more, sizeof more));
        Validate();
        // An empty queue shows that the chunks left over from the failed download are not kept for
        // a later run.
        EXPECT_EQ(Zorvik::ChunkValidator::Queues()->QueueCount(), 0u);
        EXPECT_EQ(told, 1);
        if (c.fault == Fault::Store)  // the store's statements prepare afresh against the new table
            Exec("CREATE TABLE Chunks (`Checksum` TEXT PRIMARY KEY, `Length` INTEGER, `LastAccessed` INTEGER, "
                 "`Priority` INTEGER)");
    }
    // Another file's download goes on as before.
    received.clear();
    const TestFile g(RandomBytes(1000, 13));
    std::string body;
    AppendFrame(body, g.pieces[0]);
    auto d = Make(g.data);
    EXPECT_TRUE(Feed(*d, body, {}));
    Validate();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(d->WasCancelled());
}

TEST_F(ChunkTransferTest, ChunksOfABackendAnswerAreCheckedAndStoredOnTheMainThread) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    auto* go = Engine::GameObject::Create("ChunkValidator");
    go->AddComponent<Zorvik::ChunkValidator>();
    // One frame for the new component to start before any chunk arrives.
    h.StepFrames(1);

    const TestFile f(RandomBytes(3 * 131072 + 100, 8));
    std::string body;
    // Chunk 2 is missing, so the download ends complete as a request while the file still lacks a
    // part.
    for (const int i : {3, 1, 0}) AppendFrame(body, f.pieces[static_cast<std::size_t>(i)]);
    const std::string path = "/file/" + FileCache::EncodeURLSegment(fileID) + "/chunks";
    // Scripted and counted by the path alone, although the request adds a query to it.
    backend.Script("GET", path, {.status = 200, .body = body, .contentType = "application/octet-stream"});

    auto d = Make(f.data);
    Engine::HttpClientRequest request;
    request.url = backend.URL() + path + "?got=AA";
    // The receiver is part of the request, so it is in place before the first bytes can arrive;
    // the handle that Send returns can only be passed on afterwards.
    request.receiver = d;
    auto& client = h.runtime().Service<Engine::HttpClient>();
    d->SetRequest(client.Send(std::move(request)));
    ASSERT_TRUE(client.WaitForCompletion(std::chrono::seconds(10)));
    // The transfer is over, but its chunks are delivered only in frames, where the component runs
    // the queue; Validate is not called in this test.
    h.StepFrames(2);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].index, 3);
    EXPECT_EQ(received[2].index, 0);
    EXPECT_EQ(received[2].total, 3);
    EXPECT_TRUE(d->IsComplete());
    for (const int i : {0, 1, 3})
        EXPECT_EQ(*FileCacheChunks::Load((*f.data.chunks)[static_cast<std::size_t>(i)]), f.pieces[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(FileCacheChunks::HasChunk((*f.data.chunks)[2]));
    EXPECT_EQ(backend.Count("GET", path), 1u);
}

}  // namespace
