/*
 * Drives FileCache from request to answer against a scripted test backend, covering metadata,
 * chunks, retries, cancellation, queue priorities and the choice of source. A typical test adds a
 * file or scripts an answer, makes a request on behalf of app.consumer, and pumps frames until the
 * callback has recorded something in Answers. Pumping on after that shows that no second answer or
 * further request follows. The backend's request counts tell what came over the network and what
 * came from the cache.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PipelineFixture.h"
#include "platform/engine/Object.h"
#include "storage/SHA256.h"

namespace {

using CacheTest::AsBytes;
using CacheTest::RandomText;
using Zorvik::FileCache;
using Zorvik::FileCacheChunks;
using Zorvik::FileData;

// What a request's callbacks got. The record passed in lives for the call
// only; GoneError() is compared by address.
struct Answers {
    int calls = 0;
    const FileData* last = nullptr;
    // Starts at -1 because 0 is a real length, that of an empty file.
    std::int64_t length = -1;
    // Optional, so that a load answered without content differs from one answered with an empty
    // file.
    std::optional<std::vector<std::uint8_t>> bytes;
    std::vector<float> progress;

    FileCache::MemoryAction Memory() {
        // The lambda keeps a pointer to this record, so an Answers must stay in place for as long
        // as its request can still call back.
        return [this](const FileData* d, const std::vector<std::uint8_t>* b) {
            ++calls;
            last = d;
            if (d) length = d->length;
            if (b) bytes = *b;
        };
    }
    FileCache::FileAction File() {
        return [this](const FileData* d) {
            ++calls;
            last = d;
            if (d) length = d->length;
        };
    }
    FileCache::ProgressAction Progress() {
        return [this](const FileData&, float f) { progress.push_back(f); };
    }
};

class FetchPipelineTest : public CacheTest::PipelineFixture {};

TEST_F(FetchPipelineTest, ALoadOfAnUnknownFileFetchesItsMetadataThenItsChunksAndAnswersOnce) {
    const std::string id = "loadfile00001";
    const std::string content = RandomText(5 * 131072 + 99, 1);  // 6 chunks: the slow queue
    Files().AddFile(id, content, "movie.bin");
    Answers a;
    FileCache::Load(app.consumer, id, a.Memory(), a.Progress());
    ASSERT_TRUE(Pump([&] { return a.calls > 0; }));
    // Runs on for another second so that a repeated answer would show up in the count.
    PumpFor(1);
    EXPECT_EQ(a.calls, 1);
    ASSERT_TRUE(a.bytes);
    EXPECT_EQ(*a.bytes, AsBytes(content));
    EXPECT_EQ(backend.Count("GET", Meta(id)), 1u);
    // One request brings all six chunks; they are not fetched one by one.
    EXPECT_EQ(backend.Count("GET", Chunks(id)), 1u);
    bool sawNothingHeld = false;
    for (const auto& r : backend.Requests())
        if (r.path == Chunks(id))
            for (const auto& [k, v] : r.query) sawNothingHeld |= (k == "got" && v == "0");
    EXPECT_TRUE(sawNothingHeld);
    ASSERT_FALSE(a.progress.empty());
    EXPECT_FLOAT_EQ(a.progress.back(), 1.0f);
    EXPECT_TRUE(FileCache::HasFile(id));

    // A second load is served from the cache without the network.
    Answers again;
    FileCache::Load(app.consumer, id, again.Memory());
    ASSERT_TRUE(Pump([&] { return again.calls > 0; }));
    EXPECT_EQ(*again.bytes, AsBytes(content));
    EXPECT_EQ(backend.Count("GET", Meta(id)), 1u);
}

TEST_F(FetchPipelineTest, ChunksAlreadyHeldAreNotAskedForAgain) {
    const std::string id = "partfile00001";
    const std::string content = RandomText(3 * 131072 + 5, 2);
    const auto meta = Files().AddFile(id, content);
    const FileData data(meta);
    // Storing the metadata first lets the load go straight to the chunks, which is why no metadata
    // request is expected below.
    ASSERT_TRUE(FileCache::SetFileData(id, data, FileCacheChunks::DOWNLOAD));
    const auto bytes = AsBytes(content);
    // Covers bytes 131072 to 262143, the second of four chunks; the last chunk is only 5 bytes
    // long.
    FileCacheChunks::Add(bytes, 131072, 131072, FileCacheChunks::DOWNLOAD);  // chunk 1
    Answers a;
    FileCache::Load(app.consumer, id, a.Memory());
    ASSERT_TRUE(Pump([&] { return a.calls > 0; }));
    EXPECT_EQ(*a.bytes, bytes);
    EXPECT_EQ(backend.Count("GET", Meta(id)), 0u);
    for (const auto& r : backend.Requests())
        if (r.path == Chunks(id)) {
            // The got value says which chunks are held. With only chunk 1 of four held it is 4,
            // binary 0100, which puts chunk 0 at the leftmost bit.
            EXPECT_EQ(r.query.at(0), (std::pair<std::string, std::string>{"got", "4"}));
        }
}

TEST_F(FetchPipelineTest, AFetchOfACompleteFileAnswersBeforeItReturns) {
    const std::string id = "donefile00001";
    const auto bytes = AsBytes(RandomText(1000, 3));
    FileCache::Store(id, bytes, "a.bin", "application/octet-stream", FileCacheChunks::DOWNLOAD);
    Answers a;
    FileCache::Fetch(app.consumer, id, a.File(), a.Progress());
    // No frame has been pumped since Fetch, so the callback ran inside the call. Callers must be
    // ready for an answer before Fetch returns.
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.progress, std::vector<float>{1.0f});
    for (const auto& r : backend.Requests()) EXPECT_NE(r.path.rfind("/file/", 0), 0u) << r.path;
}

TEST_F(FetchPipelineTest, AGoneFileAnswersGoneExactlyOnceAtEitherStage) {
    struct Case {
        const char* name;
        bool metadataKnown;
        int status;
    };
    const std::vector<Case> cases = {
        {"metadata 404", false, 404},
        {"metadata 410", false, 410},
        {"chunks 410", true, 410},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Every case has its own id, so neither stored metadata nor a script carries over to the
        // next.
        const std::string id = "gonefile0000" + std::to_string(n++);
        const auto meta = Files().AddFile(id, RandomText(10, 4));
        if (c.metadataKnown) {
            ASSERT_TRUE(FileCache::SetFileData(id, FileData(meta), FileCacheChunks::DOWNLOAD));
            // A count of -1 keeps the script answering every request, so a retry would meet the
            // same status and be counted.
            backend.Script("GET", Chunks(id), {.status = c.status, .body = R"({"message":"GONE"})"}, -1);
        } else {
            backend.Script("GET", Meta(id), {.status = c.status, .body = R"({"message":"GONE"})"}, -1);
        }
        Answers a;
        FileCache::Load(app.consumer, id, a.Memory());
        ASSERT_TRUE(Pump([&] { return a.calls > 0; })) << c.name;
        PumpFor(40, 0.1);  // long enough for every retry there could be
        EXPECT_EQ(a.calls, 1) << c.name;
        // Gone is told apart from giving up by this address: a request that runs out of retries
        // answers with null instead.
        EXPECT_EQ(a.last, &FileCache::GoneError()) << c.name;
        EXPECT_FALSE(a.bytes) << c.name;
        EXPECT_EQ(backend.Count("GET", c.metadataKnown ? Chunks(id) : Meta(id)), 1u) << c.name;
        // In the chunks case the test itself stored the metadata, so this also shows that a gone
        // file's record is removed.
        EXPECT_FALSE(FileCache::GetFileData(id)) << c.name;
        EXPECT_FALSE(FileCache::IsDownloading(id)) << c.name;
    }
}

TEST_F(FetchPipelineTest, AFailingMetadataRequestIsRetriedEightTimesThenGivenUpWithNothing) {
    const std::string id = "failfile00001";
    backend.Script("GET", Meta(id), {.status = 500, .body = R"({"message":"BROKEN"})"}, -1);
    Answers a;
    FileCache::Fetch(app.consumer, id, a.File());
    ASSERT_TRUE(Pump([&] { return a.calls > 0; }, 3000, 0.1));
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.last, nullptr);
    // The eight requests include the first one, so seven retries follow it before the null answer.
    EXPECT_EQ(backend.Count("GET", Meta(id)), 8u);
    PumpFor(20, 0.1);
    EXPECT_EQ(backend.Count("GET", Meta(id)), 8u);
    EXPECT_EQ(a.calls, 1);
}

TEST_F(FetchPipelineTest, HostileMetadataIsRefusedAndNeverStored) {
    // Well formed, so that the cases using it are refused for their length or chunk count and not
    // for the id.
    const std::string goodChunk = "sha256:" + std::string(64, 'a');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"path-like chunk id",
         R"({"filename":"x","mediaType":"a/b","checksum":"c","length":10,"chunks":["sha256:../../../etc/passwd0"]})"},
        {"huge length", R"({"filename":"x","mediaType":"a/b","checksum":"c","length":1099511627776,"chunks":[")" +
                            goodChunk + R"("]})"},
        {"chunk list disagrees",
         R"({"filename":"x","mediaType":"a/b","checksum":"c","length":300000,"chunks":[")" + goodChunk + R"("]})"},
        {"negative length", R"({"filename":"x","mediaType":"a/b","checksum":"c","length":-5,"chunks":[]})"},
    };
    int n = 0;
    // The huge length is 2 to the power 40, with a single chunk listed. In the third case 300000
    // bytes need three chunks of 131072, again with one listed.
    for (const auto& [name, body] : cases) {
        const std::string id = "hostile00000" + std::to_string(n++);
        // The bad body is served once and the 404 after that. Refused metadata is treated as a
        // failed attempt and retried, and the 404 then brings the load to a quick end.
        backend.Script("GET", Meta(id), {.status = 200, .body = body}, 1);
        backend.Script("GET", Meta(id), {.status = 404, .body = "{}"}, -1);
        // Taken before the load to show that a claimed length which is refused does not change the
        // cache's size limit.
        const std::int32_t limit = FileCacheChunks::GetMaxSizeMB();
        h.ClearLog();
        Answers a;
        FileCache::Load(app.consumer, id, a.Memory());
        ASSERT_TRUE(Pump([&] { return a.calls > 0; }, 3000, 0.1)) << name;
        h.ExpectLogged(id + " metadata was damaged", Engine::LogType::Warning);
        EXPECT_EQ(a.last, &FileCache::GoneError()) << name;  // the retry then meets the 404
        EXPECT_EQ(backend.Count("GET", Chunks(id)), 0u) << name;
        EXPECT_EQ(FileCacheChunks::GetMaxSizeMB(), limit) << name;
        EXPECT_FALSE(std::filesystem::exists(h.dataPath().parent_path() / "etc")) << name;
    }
}

TEST_F(FetchPipelineTest, AnExtractWritesTheFileAndAnsweredOnce) {
    const std::string id = "extract000001";
    const std::string content = RandomText(2 * 131072 + 3, 5);
    Files().AddFile(id, content);
    const auto path = (h.dataPath() / "out.bin").string();
    Answers a;
    FileCache::Extract(app.consumer, id, path, a.File());
    ASSERT_TRUE(Pump([&] { return a.calls > 0; }));
    // Read right after the answer, so the whole file must be on disk before the callback runs.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, content);
    EXPECT_EQ(a.length, static_cast<std::int64_t>(content.size()));
}

TEST_F(FetchPipelineTest, ADestroyedConsumerIsNeverAnswered) {
    const std::string id = "orphan0000001";
    Files().AddFile(id, RandomText(5 * 131072, 6));
    // The delay keeps the metadata answer out while the consumer is destroyed, so it arrives with
    // nobody left to answer.
    backend.Script("GET", Meta(id), {.status = 200, .body = Files().Metadata(id)->dump(), .delay_ms = 200});
    Answers a;
    FileCache::Load(app.consumer, id, a.Memory());
    Engine::Object::Destroy(app.consumer);
    PumpFor(5);
    EXPECT_EQ(a.calls, 0);
    // The metadata alone must not carry the download on to its chunks once the consumer is gone.
    EXPECT_EQ(backend.Count("GET", Chunks(id)), 0u);
}

TEST_F(FetchPipelineTest, ARedirectedDerivedLookupAnswersWithTheIdAfterTheLastFileSegment) {
    const std::string id = "picture000001";
    Files().AddFile(id, "pixels");
    Files().SetDerived(id, "circular", "round00000001");
    std::vector<std::string> got;
    // The variant may carry a query of its own, which must not keep the lookup from finding the
    // derived file.
    FileCache::FetchDerived(app.consumer, id, "circular?size=128", [&](const std::string& d) { got.push_back(d); });
    ASSERT_TRUE(Pump([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<std::string>{"round00000001"});

    struct Case {
        std::string location;
        std::optional<std::string> id;
    };
    // The first location has two file segments, and the id follows the last one. Refused are an id
    // that is a path, a scheme other than http or https, and a segment that merely begins with
    // file.
    const std::vector<Case> cases = {
        {"https://cdn.example/file/old/file/abcdefghijk", "abcdefghijk"},
        {"http://host/file/abcdefghijk", "abcdefghijk"},
        {"http://host/file/../../etc/passwd", std::nullopt},
        {"ftp://host/file/abcdefghijk", std::nullopt},
        {"http://host/files/abcdefghijk", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FileCache::DerivedIDFromLocation(c.location), c.id) << c.location;
}

TEST_F(FetchPipelineTest, AMissingDerivedVariantIsRetriedFourTimesAndAGoneOneNever) {
    const std::string missing = "nodervar00001";
    const std::string gone = "gonevar000001";
    Files().AddFile(missing, "x");
    backend.Script("GET", "/file/" + gone + "/circular", {.status = 410, .body = "{}"}, -1);
    int calls = 0;
    FileCache::FetchDerived(app.consumer, missing, "circular", [&](const std::string&) { ++calls; });
    FileCache::FetchDerived(app.consumer, gone, "circular", [&](const std::string&) { ++calls; });
    PumpFor(40, 0.1);
    // A failed derived lookup never calls back, whether it ran out of retries or the file is gone,
    // so callers cannot wait on the callback alone.
    EXPECT_EQ(calls, 0);
    // Five requests are the first one and its four retries; the 410 below ends the lookup at the
    // first.
    EXPECT_EQ(backend.Count("GET", "/file/" + missing + "/circular"), 5u);
    EXPECT_EQ(backend.Count("GET", "/file/" + gone + "/circular"), 1u);
}

TEST_F(FetchPipelineTest, AGeneratedFileIsStoredOnceAndThenServedFromTheCache) {
    const std::string id = "generated0001";
    int generated = 0;
    std::vector<std::vector<std::uint8_t>> answers;
    // The captures live in the lambda object and not in the coroutine frame, so that object must
    // outlive the co_await. The bytes are handed over a frame later, which shows that a generator
    // need not answer at once.
    auto generator = [&](std::function<void(std::vector<std::uint8_t>)> give) -> Engine::Coroutine {
        ++generated;
        co_await Engine::NextFrame();
        give({1, 2, 3});
    };
    FileCache::Generate(app.consumer, id, generator, [&](const std::vector<std::uint8_t>& b) { answers.push_back(b); });
    ASSERT_TRUE(Pump([&] { return answers.size() == 1; }));
    FileCache::Generate(app.consumer, id, generator, [&](const std::vector<std::uint8_t>& b) { answers.push_back(b); });
    ASSERT_TRUE(Pump([&] { return answers.size() == 2; }));
    // The second call got its bytes without the generator running again.
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(answers[1], (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(FileCache::GetFileData(id)->filename, "generated.dat");
}

}  // namespace

namespace {

class FetchSourceTest : public CacheTest::PipelineFixture {};

TEST_F(FetchSourceTest, TheBackendGetsTheAccountTokenAndAPeerItsOwnAuthorisation) {
    auto backendReq = FileCache::HTTP_GET("/file/abcdefghijk/metadata");
    EXPECT_EQ(backendReq->uri, backend.URL() + "/file/abcdefghijk/metadata");
    EXPECT_EQ(backendReq->headers.Get("Authorization"), "Zorvik " + *app.backend.account->token);

    std::vector<std::uint8_t> id(16);
    // The bytes F0 to FF are chosen for their encoding: FC FD FE would be /P3+ in plain Base64, so
    // the check for forbidden characters below has something to catch.
    for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(0xF0 + i);
    const std::string member = FileCache::PeerAuthorization(false, id);
    EXPECT_EQ(member.rfind("ClientGUID ", 0), 0u);
    // 16 bytes make six groups of four characters, 24 in all. The last group holds a single byte
    // and so ends in two padding characters, written here as dots.
    EXPECT_EQ(member.size(), std::string("ClientGUID ").size() + 24);
    EXPECT_EQ(member.substr(member.size() - 2), "..");
    EXPECT_EQ(member.find_first_of("+/="), std::string::npos);
    EXPECT_EQ(FileCache::PeerAuthorization(true, id).rfind("SessionGUID ", 0), 0u);
    // An id must be exactly 16 bytes long; one of 15 is refused with an exception and not padded.
    EXPECT_THROW(FileCache::PeerAuthorization(false, std::vector<std::uint8_t>(15)), std::invalid_argument);

    FileCache::SetEndpoint("http://192.168.1.20:8080", member);
    auto peer = FileCache::HTTP_GET_Streamed("/file/abcdefghijk/chunks?got=0");
    EXPECT_EQ(peer->uri, "http://192.168.1.20:8080/file/abcdefghijk/chunks?got=0");
    EXPECT_EQ(peer->headers.Get("Authorization"), member);
    EXPECT_EQ(peer->headers.Get("Accept"), "application/octet-stream");
    EXPECT_EQ(peer->timeout, 0);
    // With the backend online the source goes back to it within a second.
    PumpFor(1.5);
    EXPECT_TRUE(FileCache::SourceIsBackend());
    EXPECT_EQ(FileCache::HTTP_GET("/x")->uri, backend.URL() + "/x");
}

TEST_F(FetchSourceTest, SmallFilesQueueApartAndScoresFavourNearlyCompleteAndHighPriorityFiles) {
    auto& state = h.runtime().Service<FileCache::State>();
    auto makeData = [](int chunks, int seed) {
        FileData d;
        d.filename = "f";
        d.mediaType = "a/b";
        d.checksum = "sha256:" + std::string(64, 'c');
        d.length = static_cast<std::int64_t>(chunks) * 131072;
        d.chunks = std::vector<std::string>{};
        for (int i = 0; i < chunks; ++i) {
            // Seed and index give each chunk its own id: seed 3 and index 7 make 3007, padded with
            // zeros to 64 digits. Files with different seeds therefore share no chunks, as long as
            // none has more than 1000.
            std::string hex = std::to_string(seed * 1000 + i);
            d.chunks->push_back("sha256:" + std::string(64 - hex.size(), '0') + hex);
        }
        return d;
    };
    // Routing: three chunks to the fast queue, four to the slow one.
    FileCache::Fetch(app.consumer, "threechunk01", nullptr, nullptr, 0, makeData(3, 1));
    FileCache::Fetch(app.consumer, "fourchunks01", nullptr, nullptr, 0, makeData(4, 2));
    // Checked before any frame is pumped, while both items are still waiting in their queues.
    EXPECT_TRUE(state.fastDownloadQueue.IsQueued("threechunk01"));
    EXPECT_TRUE(state.slowDownloadQueue.IsQueued("fourchunks01"));

    // 40 chunks, 32 of them held, against 40 with none held.
    auto nearly = std::make_shared<FileCache::LoadItem>();
    nearly->fileID = "nearlydone01";
    nearly->fileData = makeData(40, 3);
    // One byte is enough for each chunk, since the score depends on which chunk ids are held and
    // nothing here reads the content.
    std::vector<std::uint8_t> fake(1);
    for (int i = 0; i < 32; ++i) {
        Zorvik::FileCacheChunks::AddChunk((*nearly->fileData->chunks)[static_cast<std::size_t>(i)], fake,
                                          FileCacheChunks::DOWNLOAD);
    }
    auto fresh = std::make_shared<FileCache::LoadItem>();
    fresh->fileID = "notstarted01";
    fresh->fileData = makeData(40, 4);
    // Eight chunks are left here against 40 for the other file; the 32 already held are worth 4
    // points.
    EXPECT_EQ(FileCache::GetFilePriority(nearly), 65535);
    EXPECT_EQ(FileCache::GetFilePriority(fresh), 65531);
    Zorvik::DownloadQueue queue("slowDL");
    // The lower score is added first, so arrival order alone cannot explain the results below.
    queue.Add(fresh);
    queue.Add(nearly);
    // CheckQueue tells whether something in the queue outranks the given item: nothing beats
    // 65535, but the nearly complete file beats 65531.
    EXPECT_FALSE(FileCache::CheckQueue(queue, nearly));
    EXPECT_TRUE(FileCache::CheckQueue(queue, fresh));
    FileCache::AddHighPriority("notstarted01");
    // The bonus of 0x10000000 is far above the 4 points between the two files, so the order turns
    // round and the nearly complete file now has to give way.
    EXPECT_EQ(FileCache::GetFilePriority(fresh), 65531 + 0x10000000);
    EXPECT_TRUE(FileCache::CheckQueue(queue, nearly));
    // The size in the log line follows from 40 chunks of 131072 bytes, which is 5242880 bytes or 5
    // MB.
    h.ExpectLogged(
        "slowDL: /file/nearlydone01 - f (a/b, 5 MB) is lower priority than /file/notstarted01 - f (a/b, 5 MB)");
}

}  // namespace

namespace {

class FetchBackoffTest : public CacheTest::PipelineFixture {};

TEST_F(FetchBackoffTest, AnAnswerWithoutNewChunksIsRetriedWithBackOffNotAtOnce) {
    const std::string id = "emptyanswer01";
    Files().AddFile(id, RandomText(2 * 131072, 51));
    // A 200 with an empty body succeeds as a request but brings no chunk. Asking again at once
    // would turn into a tight loop.
    backend.Script("GET", "/file/" + id + "/chunks",
                   {.status = 200, .body = "", .contentType = "application/octet-stream"}, -1);
    Answers a;
    FileCache::Load(app.consumer, id, a.Memory());
    PumpFor(10, 0.05);
    // With pauses of 1, 2 and 4 seconds the requests fall at about 0, 1, 3 and 7 seconds, so some
    // four fit into the ten. The bounds leave room for frame timing.
    const auto asked = backend.Count("GET", "/file/" + id + "/chunks");
    EXPECT_GE(asked, 2u);
    EXPECT_LE(asked, 5u);  // 1, 2, 4 s apart
    h.ExpectLogged("No new chunks of /file/" + id + " in the answer", Engine::LogType::Warning);
    // From here on the backend serves the real chunks, and the load that has been backing off all
    // along must finish without being started again.
    backend.ClearScripts();
    ASSERT_TRUE(Pump([&] { return a.calls > 0; }, 3000, 0.1));
    EXPECT_TRUE(a.bytes);
}

}  // namespace

namespace {

TEST_F(FetchBackoffTest, AConsumerDestroyedMidDownloadCancelsItWithoutAnAnswer) {
    const std::string id = "midcancel0001";
    const auto meta = Files().AddFile(id, RandomText(5 * 131072, 52));
    // With the metadata known, the chunk request is the first one sent and can be caught while it
    // is out.
    ASSERT_TRUE(FileCache::SetFileData(id, FileData(meta), FileCacheChunks::DOWNLOAD));
    backend.Script("GET", Chunks(id),
                   {.status = 200,
                    .body = ZorvikTest::StandInFiles::FrameBody({}),
                    .contentType = "application/octet-stream",
                    .delay_ms = 3000});
    Answers a;
    FileCache::Load(app.consumer, id, a.Memory());
    // Frames while the slow answer is still out.
    h.StepFramesUnsettled(3);
    // Makes sure that the download is really under way; otherwise the test would only cover an
    // item still in the queue.
    ASSERT_EQ(h.runtime().Service<FileCache::State>().CURRENT_REQUESTS, 1);
    Engine::Object::Destroy(app.consumer);
    h.StepFramesUnsettled(3);
    h.ExpectLogged("/file/" + id + " download cancelled (/Consumer destroyed)");
    // Runs well past the 3 second delay, so a late answer to the cancelled request would be
    // noticed.
    PumpFor(20, 0.1);
    EXPECT_EQ(a.calls, 0);
    // Exactly 0 shows that the cancelled download gave back its place once. A place kept would
    // hold up later downloads, and one given back twice would make the count negative.
    EXPECT_EQ(h.runtime().Service<FileCache::State>().CURRENT_REQUESTS, 0);
    EXPECT_LE(backend.Count("GET", Chunks(id)), 1u);  // never asked again
}

}  // namespace

namespace {

TEST(FetchBeforeStart, RequestsMadeBeforeTheDatabasesOpenWaitAndAnEmptyFileLoadsToo) {
    // Backend, harness and app are set up by hand here, since the first load has to fall between
    // Start and Ready.
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    ZorvikTest::RuntimeHarness h;
    backend.Area<ZorvikTest::StandInFiles>().AddFile("earlyfile0001", "early bytes");
    backend.Area<ZorvikTest::StandInFiles>().AddFile("emptyfile0001", "");
    CacheTest::CacheApp app;
    app.Start(backend.URL());
    Answers early, empty;
    // Called before the app is ready. The request must be kept and answered later, not dropped or
    // failed.
    FileCache::Load(app.consumer, "earlyfile0001", early.Memory());
    ASSERT_TRUE(ZorvikTest::PumpUntil(
        h, [&] { return app.Ready(); }, 3000));
    FileCache::Load(app.consumer, "emptyfile0001", empty.Memory());
    ASSERT_TRUE(ZorvikTest::PumpUntil(
        h, [&] { return early.calls && empty.calls; }, 3000));
    EXPECT_EQ(*early.bytes, AsBytes("early bytes"));
    // An empty file has no chunks to wait for, yet its load must still answer, with an empty
    // vector and not with no bytes.
    ASSERT_TRUE(empty.bytes);
    EXPECT_TRUE(empty.bytes->empty());
    EXPECT_EQ(empty.length, 0);
}

}  // namespace

namespace {

TEST_F(FetchBackoffTest, WaitForFetchEndsWhenTheFileIsHereOrAtItsDeadline) {
    Files().AddFile("waitedfor0001", RandomText(1000, 53));
    backend.Script("GET", "/file/slowwait00001/metadata", {.status = 500, .body = "{}"}, -1);
    auto* cache = FileCache::instance();
    // The handle turns false once its coroutine has ended. Without an id there is nothing to wait
    // for, so it has already ended when StartCoroutine returns.
    const auto none = cache->StartCoroutine(FileCache::WaitForFetch(std::nullopt, 5));
    EXPECT_FALSE(none);
    h.ExpectLogged("Cannot wait for null file ID", Engine::LogType::Error);
    // Nothing else in this test asks for the file, so the wait itself must start the fetch.
    const auto found = cache->StartCoroutine(FileCache::WaitForFetch("waitedfor0001", 30));
    // The metadata request keeps failing and being retried, so only the 3 second deadline can end
    // this wait. Its end does not mean that the file is here; callers must check HasFile.
    const auto late = cache->StartCoroutine(FileCache::WaitForFetch("slowwait00001", 3));
    ASSERT_TRUE(Pump([&] { return !found; }));
    EXPECT_TRUE(FileCache::HasFile("waitedfor0001"));
    ASSERT_TRUE(Pump([&] { return !late; }, 3000, 0.1));
    EXPECT_FALSE(FileCache::HasFile("slowwait00001"));
}

}  // namespace
