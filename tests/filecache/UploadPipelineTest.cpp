#include <gtest/gtest.h>

#include "PipelineFixture.h"
#include "backend/Account.h"
#include "library/ContentLibrary.h"
#include "foundation/LocalString.h"
#include "library/PostUpload.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/NotificationDriver.h"
#include "support/ServedLibrary.h"

namespace {

using CacheTest::AsBytes;
using CacheTest::RandomText;
using Zorvik::FileCache;
using Zorvik::FileCacheChunks;
using Zorvik::FileData;
using Zorvik::PostUploadAction;

// Reads a priority straight from the cache database, under its lock. Table and column names cannot
// be bound as SQL parameters, so they are joined into the text and must be constants of the tests;
// only the id is bound. A missing row gives -99.
std::int64_t Priority(const std::string& table, const std::string& key, const std::string& id) {
    auto db = Zorvik::Database::RequireCacheDB();
    std::lock_guard lock(*db);
    Zorvik::SQLiteQuery q(*db, "SELECT `Priority` FROM " + table + " WHERE `" + key + "` = ?");
    q.Bind(id);
    const std::int64_t p = q.Step() ? q.GetLong(0) : -99;
    q.Release();
    return p;
}

// The content library, fed by the stand-in, and the notification stack in
// the current runtime. Until the account's file list arrives the library
// grants its default 100 MiB.
void AddLibrary(ZorvikTest::BackendStandIn& backend, Engine::GameObject* on) {
    ZorvikTest::NotificationDriver::Add();
    ZorvikTest::NotificationDriver::Resume();
    ZorvikTest::ServedLibrary(backend).Add(on);
}

// Falls back to the term itself when there is no text for it.
std::string Text(const char* term) { return Zorvik::LocalString::Get(term).value_or(term); }

class UploadPipelineTest : public CacheTest::PipelineFixture {
protected:
    std::string Path(const std::string& id, const char* what) { return "/file/" + id + "/" + what; }
};

TEST_F(UploadPipelineTest, AFileUnknownToTheBackendIsAnnouncedPostedChunkByChunkConfirmedAndActedOnOnce) {
    AddLibrary(backend, app.cacheObject);
    // Two full chunks of 131072 bytes and one of 10, hence the three posts expected below.
    const std::string content = RandomText(2 * 131072 + 10, 11);
    const std::string id = FileCache::Save(AsBytes(content), "selfie.jpg", "image/jpeg", R"({"kind":"selfie"})",
                                           PostUploadAction::NOTIFY_ORBIQ_UPLOADED, std::nullopt);
    EXPECT_TRUE(FileCache::IsUploading(id));
    // While it waits, the file is kept at the upload priority; once sent, it and its chunks drop
    // to the library priority.
    EXPECT_EQ(Priority("Files", "id", id), FileCacheChunks::UPLOAD);
    ASSERT_TRUE(Pump([&] { return !FileCache::IsUploading(id); }));
    EXPECT_EQ(Files().Content(id), content);
    EXPECT_EQ(Files().Usage(id), R"({"kind":"selfie"})");
    // One read of the bitmap tells what is missing before the posts, the other confirms the
    // result.
    EXPECT_EQ(backend.Count("GET", Path(id, "uploaded")), 2u);
    EXPECT_EQ(backend.Count("PUT", Path(id, "metadata")), 1u);
    EXPECT_EQ(backend.Count("PUT", Path(id, "usage")), 1u);
    EXPECT_EQ(backend.Count("POST", Path(id, "chunk")), 3u);
    EXPECT_EQ(Priority("Files", "id", id), FileCacheChunks::LIBRARY);
    const auto stored = FileCache::GetFileData(id);
    for (const auto& c : *stored->chunks) EXPECT_EQ(Priority("Chunks", "Checksum", c), FileCacheChunks::LIBRARY);
    // The whole list is compared, so a second notice for the same upload would fail here.
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(), std::vector<std::string>{Text("Notifications_Uploaded_Orbiq")});
    EXPECT_EQ(FileCache::GetUploadProgress(id), 1.0f);
    // The stored queue is empty again, so a restart would not send the file a second time.
    EXPECT_EQ(Zorvik::DBPrefs::GetString(FileCache::UPLOAD_DB_KEY), "[]");
}

TEST_F(UploadPipelineTest, AFileTheBackendHoldsSendsNoChunkAndA462CountsAsUploaded) {
    AddLibrary(backend, app.cacheObject);
    const std::string content = RandomText(131072 + 1, 12);
    const std::string held = "alreadyhere01";
    Files().AddFile(held, content);
    // Store takes an id chosen by the test, where Save returns one of its own. It only fills the
    // local cache; the separate Upload call queues the file.
    const FileData data = FileCache::Store(held, AsBytes(content), "a", "b/c", FileCacheChunks::UPLOAD);
    FileCache::Upload(held, data, "{}", PostUploadAction::NO_ACTION, std::nullopt);
    ASSERT_TRUE(Pump([&] { return !FileCache::IsUploading(held); }));
    EXPECT_EQ(backend.Count("POST", Path(held, "chunk")), 0u);
    // Even when no chunk is needed, the usage still has to reach the backend.
    EXPECT_EQ(backend.Count("PUT", Path(held, "usage")), 1u);

    // The backend already has the second chunk although its bitmap said not.
    const std::string racing = "racingfile001";
    Files().AddFile(racing, content);
    backend.Script("GET", Path(racing, "uploaded"), {.status = 200, .body = R"({"uploaded":"8"})"});
    const FileData data2 = FileCache::Store(racing, AsBytes(content), "a", "b/c", FileCacheChunks::UPLOAD);
    FileCache::Upload(racing, data2, "{}", PostUploadAction::NO_ACTION, std::nullopt);
    ASSERT_TRUE(Pump([&] { return !FileCache::IsUploading(racing); }));
    // That single post is not repeated: the refusal counts as done and the file moves on to the
    // library priority.
    EXPECT_EQ(backend.Count("POST", Path(racing, "chunk")), 1u);
    EXPECT_EQ(Priority("Files", "id", racing), FileCacheChunks::LIBRARY);
}

TEST_F(UploadPipelineTest, AFileWithALostChunkIsDroppedWithoutARequest) {
    AddLibrary(backend, app.cacheObject);
    const std::string id = "lostchunk0001";
    const FileData data =
        FileCache::Store(id, AsBytes(RandomText(3 * 131072, 13)), "a", "b/c", FileCacheChunks::UPLOAD);
    // Takes away the middle chunk after storing, so the file's record still names three chunks
    // while only two can be read.
    FileCacheChunks::DeleteChunk((*data.chunks)[1]);
    FileCache::Upload(id, data, "{}", PostUploadAction::NO_ACTION, std::nullopt);
    ASSERT_TRUE(Pump([&] { return !FileCache::IsUploading(id); }));
    h.ExpectLogged("Cannot upload /file/" + id + ", chunks lost (got 2/3)", Engine::LogType::Warning);
    // Goes on for a while after the item has left the queue, so that a late request would be seen
    // too.
    PumpFor(5);
    for (const auto& r : backend.Requests()) EXPECT_EQ(r.path.find(id), std::string::npos) << r.path;
}

TEST_F(UploadPipelineTest, TooLittleLibrarySpaceWarnsOnceAndWaits) {
    AddLibrary(backend, app.cacheObject);
    ZorvikTest::ServedLibrary served(backend);
    // A quota of 1 MiB with 1048576 - 1000 bytes used leaves 1000 bytes, too few for the 5000-byte
    // file.
    served.SetQuota(1, (1 << 20) - 1000);
    ASSERT_TRUE(served.Serve(h));
    ASSERT_EQ(Zorvik::ContentLibrary::instance()->freeSpaceBytes(), 1000);
    const std::string id =
        FileCache::Save(AsBytes(RandomText(5000, 14)), "big", "b/c", "{}", PostUploadAction::NO_ACTION, std::nullopt);
    // The item stays queued during these 35 simulated seconds, yet the notice appears once, and
    // the backend is not even asked for the bitmap.
    PumpFor(35, 0.1);
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(), std::vector<std::string>{Text("Content_LibraryFull")});
    EXPECT_TRUE(FileCache::IsUploading(id));
    EXPECT_EQ(backend.Count("GET", Path(id, "uploaded")), 0u);
    // With the space free again, the waiting item goes out without being queued anew.
    served.SetQuota(1, 0);
    ASSERT_TRUE(served.Serve(h, 600, 0.1));
    ASSERT_TRUE(Pump([&] { return !FileCache::IsUploading(id); }, 3000, 0.1));
}

TEST_F(UploadPipelineTest, StoredListsComeBackAndAnItemWithoutUsageIsDropped) {
    const std::string id = "restored00001";
    const FileData data = FileCache::Store(id, AsBytes("abc"), "r", "b/c", FileCacheChunks::UPLOAD);
    FileCache::SaveItem good;
    good.fileID = id;
    good.usage = "{}";
    good.fileData = data;
    good.action = PostUploadAction::GROUP_PICTURE;
    Zorvik::GroupUploadParams params;
    params.timeTaken = 7;
    params.experienceID = "exp";
    params.users.push_back({"acc1", "Ann", 0.25f, 0.5f});
    good.postUploadParams = params;
    // The same item under another id and without usage, so the missing usage is the difference
    // that gets it dropped.
    FileCache::SaveItem noUsage = good;
    noUsage.fileID = "nousage000001";
    noUsage.usage.reset();
    // The faulty item goes into the main list and the good one into the retry list, which shows
    // that both lists are read back.
    Zorvik::DBPrefs::SetString(FileCache::UPLOAD_DB_KEY, nlohmann::json::array({noUsage.ToJSON()}).dump());
    Zorvik::DBPrefs::SetString(FileCache::UPLOAD_RETRY_DB_KEY, nlohmann::json::array({good.ToJSON()}).dump());
    // Called by hand because the lists were written after SetUp had already started the cache.
    FileCache::LoadUploadQueues();
    h.ExpectLogged("nousage000001 cannot be restored to upload queue: Usage is null.", Engine::LogType::Warning);
    EXPECT_TRUE(FileCache::IsUploading(id));
    EXPECT_FALSE(FileCache::IsUploading("nousage000001"));
    // The round trip through JSON must keep the group parameters and the file data, since a
    // restart has nothing else to restore them from.
    const auto back = FileCache::SaveItem::FromJSON(good.ToJSON());
    EXPECT_EQ(back.postUploadParams, params);
    EXPECT_EQ(back.fileData, data);
}

// An account switch between queuing and sending: the upload waits for its
// own account, and every request of it carries that account's token.
TEST_F(UploadPipelineTest, AnUploadGoesOnlyWithTheAccountThatQueuedIt) {
    AddLibrary(backend, app.cacheObject);
    Zorvik::Account* account = app.backend.account;
    // Copied now, because the account object changes its id and token at the switch below.
    const std::string first = *account->id, firstToken = *account->token;
    const std::string second = "SECOND01", secondToken = "second-token";
    backend.AddAccount({second, secondToken, "second@example.test", true});
    const std::string content = RandomText(131072 + 3, 16);
    const std::string queued =
        FileCache::Save(AsBytes(content), "mine.jpg", "image/jpeg", "{}", PostUploadAction::NO_ACTION, std::nullopt);
    // No frame has been pumped since Save, so nothing of the first file has been sent when the
    // account changes.
    account->SetIDToken(second, secondToken);
    const std::string theirs =
        FileCache::Save(AsBytes("theirs"), "theirs.jpg", "image/jpeg", "{}", PostUploadAction::NO_ACTION, std::nullopt);
    // The second account's file passes the first one, so an item held back for its owner does not
    // block those queued after it.
    ASSERT_TRUE(Pump([&] { return !FileCache::IsUploading(theirs); }));
    PumpFor(15);
    EXPECT_TRUE(FileCache::IsUploading(queued)) << "kept for its own account";
    EXPECT_EQ(Files().Metadata(theirs)->value("accountID", ""), second);
    for (const auto& r : backend.Requests()) EXPECT_EQ(r.path.find(queued), std::string::npos) << r.path;

    account->SetIDToken(first, firstToken);
    ASSERT_TRUE(Pump([&] { return !FileCache::IsUploading(queued); }));
    EXPECT_EQ(Files().Content(queued), content);
    EXPECT_EQ(Files().Metadata(queued)->value("accountID", ""), first);
    // Counts the matching requests, so that the token check cannot pass merely because the loop
    // found none.
    std::size_t sent = 0;
    for (const auto& r : backend.Requests()) {
        if (r.path.find(queued) == std::string::npos) continue;
        ++sent;
        EXPECT_EQ(r.Header("Authorization"), "Zorvik " + firstToken) << r.method << " " << r.path;
    }
    EXPECT_GE(sent, 4u);
}

// Stored items from before owners were kept belong to the stored account.
TEST_F(UploadPipelineTest, AStoredUploadWithoutOwnerBelongsToTheStoredAccount) {
    const FileData data = FileCache::Store("ownerless001", AsBytes("abc"), "r", "b/c", FileCacheChunks::UPLOAD);
    nlohmann::json item = FileCache::SaveItem{.fileID = "ownerless001", .usage = "{}", .fileData = data}.ToJSON();
    // ToJSON writes an owner, so it is removed to get an item as it was stored without one.
    item.erase("accountID");
    Zorvik::DBPrefs::SetString(FileCache::UPLOAD_DB_KEY, nlohmann::json::array({item}).dump());
    Zorvik::DBPrefs::SetString(FileCache::UPLOAD_RETRY_DB_KEY, "[]");
    FileCache::LoadUploadQueues();
    ASSERT_TRUE(FileCache::IsUploading("ownerless001"));
    // Writing the queue back shows the owner the item was given on loading.
    FileCache::SaveUploadQueue();
    const auto again = nlohmann::json::parse(*Zorvik::DBPrefs::GetString(FileCache::UPLOAD_DB_KEY));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["accountID"], *app.backend.account->id);
}

// An upload cut off by the end of the app resumes at the next start from the
// backend's bitmap, and another device then fetches the file.
TEST(UploadAcrossRuns, AnInterruptedUploadResumesAfterARestartAndAnotherRuntimeFetchesIt) {
    // Declared before all the runs, since the chunks it already holds must outlast the first one.
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    // Three full chunks and one of 500 bytes, so four posts in the first run.
    const std::string content = RandomText(3 * 131072 + 500, 15);
    std::string id;
    ZorvikTest::RuntimeHarness first;
    {
        CacheTest::CacheApp app;
        app.Start(backend.URL());
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            first, [&] { return app.Ready(); }, 3000));
        app.Verify(backend);
        AddLibrary(backend, app.cacheObject);
        // The first chunk's post fails; the run ends with the item waiting.
        id = FileCache::Save(AsBytes(content), "rec.bin", "application/octet-stream", "{}", PostUploadAction::NO_ACTION,
                             std::nullopt);
        // Scripted after Save because the path needs the id. The one failing answer is used up by
        // the first post, and the three after it succeed.
        backend.Script("POST", "/file/" + id + "/chunk", {.status = 500, .body = "{}"});
        ASSERT_TRUE(ZorvikTest::PumpUntil(first, [&] { return backend.Count("POST", "/file/" + id + "/chunk") == 4; }));
        // The id must have reached the stored retry list before the run ends, because the next run
        // learns of the upload from there.
        ASSERT_TRUE(ZorvikTest::PumpUntil(first, [&] {
            const auto retry = Zorvik::DBPrefs::GetString(FileCache::UPLOAD_RETRY_DB_KEY);
            return retry && retry->find(id) != std::string::npos;
        }));
        // The run ends here: its files are let go, nothing of it runs again.
        app.backend.database->Close();
    }
    EXPECT_EQ(backend.Area<ZorvikTest::StandInFiles>().ChunksHeld(id), 3u);
    {
        // Starts on the first run's data path and so finds its databases. The account needs no
        // second Verify, as its verified e-mail was stored with them.
        ZorvikTest::NextRun next(first.dataPath());
        CacheTest::CacheApp app;
        app.Start(backend.URL());
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            next.runtime(), [&] { return app.Ready(); }, 3000));
        AddLibrary(backend, app.cacheObject);
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            next.runtime(), [&] { return !FileCache::IsUploading(id); }, 3000, 0.05));
        // Four posts in the first run and one in this one.
        EXPECT_EQ(backend.Count("POST", "/file/" + id + "/chunk"), 5u);  // only the missing one again
        EXPECT_EQ(backend.Area<ZorvikTest::StandInFiles>().Content(id), content);
    }
    // A fresh runtime without the file in its cache, so its content has to come from the backend.
    ZorvikTest::RuntimeHarness other;
    CacheTest::CacheApp app;
    app.Start(backend.URL());
    ASSERT_TRUE(ZorvikTest::PumpUntil(
        other, [&] { return app.Ready(); }, 3000));
    std::optional<std::vector<std::uint8_t>> got;
    FileCache::Load(app.consumer, id, [&](const FileData*, const std::vector<std::uint8_t>* b) {
        // The callback may come without bytes; only a call that brings them ends the wait.
        if (b) got = *b;
    });
    ASSERT_TRUE(ZorvikTest::PumpUntil(other, [&] { return got.has_value(); }));
    EXPECT_EQ(*got, AsBytes(content));
}

}  // namespace
