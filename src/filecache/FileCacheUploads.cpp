/*
 * Stores new files in the cache and sends them to the backend one at a time, keeping the pending
 * work in the preferences so that it can be resumed after a restart. Save and Upload put an item
 * in the upload queue, UploadLoop takes the first one owned by the signed-in account, and
 * UploadItem sends what the server lacks. An item then leaves the queue as finished or hopeless,
 * moves to the retry list, or stays where it is because its account signed out. RetryDue brings
 * retry items back as fresh copies. Both lists sit in the per-runtime State, and each change to
 * them is written out.
 */
#include "filecache/FileCacheUploads.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "backend/Account.h"
#include "backend/HTTP_Request.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/FileCacheFiles.h"
#include "filecache/FileCacheSource.h"
#include "foundation/Bits.h"
#include "foundation/Describe.h"
#include "foundation/Hex.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "storage/DBPrefs.h"

namespace Zorvik {

namespace {

// Invalid UTF-8, for instance in a file name, is replaced rather than raising, so one bad string
// cannot stop the queues from being stored.
std::string Dump(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

FileCacheUploads::State::State(Engine::Runtime&) {}
FileCacheUploads::State::~State() = default;

FileCacheUploads::State& FileCacheUploads::Current() { return Engine::Runtime::Get().Service<State>(); }

nlohmann::json FileCacheUploads::SaveItem::ToJSON() const {
    return {{"retries", retries},
            {"fileID", fileID},
            {"accountID", accountID},
            {"usage", usage ? nlohmann::json(*usage) : nlohmann::json(nullptr)},
            {"usageUploaded", usageUploaded},
            {"progress", progress},
            {"fileData", fileData.ToJSON()},
            {"action", static_cast<std::int32_t>(action)},
            {"postUploadParams", postUploadParams ? postUploadParams->ToJSON() : nlohmann::json(nullptr)}};
}

// Absent members keep SaveItem's defaults. A wrongly typed member generally raises, but accountID
// and usage are simply left unset, which LoadSaveItems then deals with.
FileCacheUploads::SaveItem FileCacheUploads::SaveItem::FromJSON(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("upload item is not an object");
    SaveItem item;
    if (auto it = json.find("retries"); it != json.end()) item.retries = it->get<std::int32_t>();
    if (auto it = json.find("fileID"); it != json.end()) item.fileID = it->get<std::string>();
    if (auto it = json.find("accountID"); it != json.end() && it->is_string()) item.accountID = it->get<std::string>();
    if (auto it = json.find("usage"); it != json.end() && it->is_string()) item.usage = it->get<std::string>();
    if (auto it = json.find("usageUploaded"); it != json.end()) item.usageUploaded = it->get<bool>();
    if (auto it = json.find("progress"); it != json.end()) item.progress = it->get<float>();
    if (auto it = json.find("fileData"); it != json.end()) item.fileData = FileData(*it);
    if (auto it = json.find("action"); it != json.end()) {
        const auto v = it->get<std::int32_t>();
        // Checked before the cast, so a stored number outside 0 to 3 never becomes an action.
        if (v < 0 || v > 3) throw std::invalid_argument("unknown post-upload action " + std::to_string(v));
        item.action = static_cast<PostUploadAction>(v);
    }
    if (auto it = json.find("postUploadParams"); it != json.end())
        item.postUploadParams = GroupUploadParams::FromJSON(*it);
    return item;
}

// The bytes are stored at UPLOAD priority before the item is queued, because UploadItem reads its
// chunks back from the store and does not carry them in the queue.
void FileCacheUploads::Save(const std::string& fileID, std::span<const std::uint8_t> bytes, const std::string& filename,
                     const std::string& mediaType, const std::optional<std::string>& usage, PostUploadAction action,
                     const std::optional<GroupUploadParams>& postUploadParams) {
    FileCacheFiles::CheckFileID(fileID);
    const FileData data = FileCacheFiles::Store(fileID, bytes, filename, mediaType, FileCacheChunks::UPLOAD);
    FileCacheSource::UseForSession(fileID);
    Upload(fileID, data, usage, action, postUploadParams, 0);
}

// Returns the new id as soon as the item is queued; the upload itself happens later.
std::string FileCacheUploads::Save(std::span<const std::uint8_t> bytes, const std::string& filename,
                            const std::string& mediaType, const std::optional<std::string>& usage,
                            PostUploadAction action, const std::optional<GroupUploadParams>& postUploadParams) {
    const std::string id = FileCacheFiles::CreateFileID();
    Save(id, bytes, filename, mediaType, usage, action, postUploadParams);
    return id;
}

// Ties the item to the account signed in now, and only that account will send it. With nobody
// signed in the owner is empty, which NextForCurrentAccount never matches; LoadSaveItems fills in
// an owner when the stored queue is next read.
void FileCacheUploads::Upload(const std::string& fileID, const std::optional<FileData>& fileData,
                       const std::optional<std::string>& usage, PostUploadAction action,
                       const std::optional<GroupUploadParams>& postUploadParams, std::int32_t retries) {
    FileCacheFiles::CheckFileID(fileID);
    if (!fileData) throw std::invalid_argument("fileData is null");
    if (!usage) throw std::invalid_argument(fileData->filename.value_or("") + ": usage is null");
    auto item = std::make_shared<SaveItem>();
    item->retries = retries;
    item->fileID = fileID;
    item->accountID = CurrentAccountID();
    item->usage = usage;
    item->fileData = *fileData;
    item->action = action;
    item->postUploadParams = postUploadParams;
    Queue(std::move(item));
}

void FileCacheUploads::Queue(SaveItemPtr item) {
    Current().uploadQueue.push_back(std::move(item));
    SaveUploadQueue();
}

std::string FileCacheUploads::CurrentAccountID() {
    return Account::exists() ? Account::instance()->id.value_or("") : std::string();
}

// Takes the first match in queue order and passes over other accounts' items without moving them:
// with owners B, A, A and A signed in, it returns the second item. The early return keeps an empty
// account from matching ownerless items.
FileCacheUploads::SaveItemPtr FileCacheUploads::NextForCurrentAccount() {
    const std::string account = CurrentAccountID();
    if (account.empty()) return nullptr;
    for (const auto& i : Current().uploadQueue)
        if (i->accountID == account) return i;
    return nullptr;
}

// Asked again before each request, since the account can change during any wait. On false,
// UploadItem returns without touching the lists, so the item keeps its place until its owner is
// back.
bool FileCacheUploads::StillOwner(const SaveItem& item) {
    if (CurrentAccountID() == item.accountID) return true;
    Engine::Debug::Log("Upload of /file/" + item.fileID + " held: its account is not signed in");
    return false;
}

// Writes both lists each time, so an item moved from one to the other is stored in its new place
// and gone from the old one.
void FileCacheUploads::SaveUploadQueue() {
    State& s = Current();
    auto dump = [](const std::vector<SaveItemPtr>& list) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& i : list) array.push_back(i->ToJSON());
        return Dump(array);
    };
    DBPrefs::SetString(UPLOAD_DB_KEY, dump(s.uploadQueue));
    DBPrefs::SetString(UPLOAD_RETRY_DB_KEY, dump(s.retryUploads));
}

void FileCacheUploads::LoadSaveItems(const char* key, std::vector<SaveItemPtr>& list) {
    const auto text = DBPrefs::GetString(key);
    if (!text) return;
    try {
        const nlohmann::json array = nlohmann::json::parse(*text);
        if (!array.is_array()) throw std::invalid_argument(std::string(key) + " is not a list");
        // Entries collect here and reach the caller's list only once all have been read. An entry
        // that raises therefore leaves that list as it was, while one that merely fails a check
        // below is skipped alone.
        std::vector<SaveItemPtr> items;
        // The preferences are wiped whenever the account changes, so items
        // stored without an owner were queued by the account stored here.
        const std::string storedAccount = DBPrefs::GetString(Account::KEY_ID).value_or("");
        for (const auto& entry : array) {
            auto item = std::make_shared<SaveItem>(SaveItem::FromJSON(entry));
            if (item->accountID.empty()) item->accountID = storedAccount;
            if (!item->usage) {
                Engine::Debug::LogWarning(item->fileID + " cannot be restored to upload queue: Usage is null.");
                continue;
            }
            // Stored text is outside input too: its id names URLs.
            if (!FileCacheFiles::IsWellFormedFileID(item->fileID) || !item->fileData.Valid()) {
                Engine::Debug::LogWarning(item->fileID + " cannot be restored to upload queue: bad file data.");
                continue;
            }
            items.push_back(std::move(item));
        }
        list.insert(list.end(), items.begin(), items.end());
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

// Adds to whatever the lists already hold, so a second call on the same State would list each
// stored item twice.
void FileCacheUploads::LoadUploadQueues() {
    State& s = Current();
    LoadSaveItems(UPLOAD_DB_KEY, s.uploadQueue);
    LoadSaveItems(UPLOAD_RETRY_DB_KEY, s.retryUploads);
}

// Moves the item to the back of the retry list. Pass a pointer of your own, not a reference to an
// element of uploadQueue: the erase would change that element before it is added here.
void FileCacheUploads::RetrySave(const SaveItemPtr& item) {
    State& s = Current();
    std::erase(s.uploadQueue, item);
    s.retryUploads.push_back(item);
    SaveUploadQueue();
}

void FileCacheUploads::RemoveSave(const SaveItemPtr& item) {
    std::erase(Current().uploadQueue, item);
    SaveUploadQueue();
}

// Only waiting retries count, as UploadLoop watches the upload queue itself.
bool FileCacheUploads::HasWork() { return !Current().retryUploads.empty(); }

// Puts the longest-waiting item back in the upload queue, one per call. The retry count rises only
// while online: 2 becomes 3, but stays 2 when offline.
void FileCacheUploads::RetryDue(bool online) {
    State& s = Current();
    if (s.retryUploads.empty()) return;
    // Held by value, since the erase on the next line drops the list's own reference.
    const SaveItemPtr item = s.retryUploads.front();
    s.retryUploads.erase(s.retryUploads.begin());
    Engine::Debug::Log("FileCacheRetry -Retrying save /file/" + item->fileID);
    try {
        FileCacheFiles::CheckFileID(item->fileID);
        if (!item->usage) throw std::invalid_argument(item->fileData.filename.value_or("") + ": usage is null");
        // A fresh item in the queue, still its own account's.
        auto again = std::make_shared<SaveItem>(*item);
        again->retries = item->retries + (online ? 1 : 0);
        // The new attempt sends the usage again and reports its progress from 0.
        again->usageUploaded = false;
        again->progress = 0;
        Queue(std::move(again));
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("FileCacheRetry -Cannot retry: ") + e.what());
        // The item has already left the retry list and is not queued again, so this save makes its
        // removal permanent.
        SaveUploadQueue();
    }
}

// An item waiting for a retry counts as uploading too.
bool FileCacheUploads::IsUploading(const std::string& fileID) {
    State& s = Current();
    for (const auto* list : {&s.uploadQueue, &s.retryUploads})
        for (const auto& i : *list)
            if (i->fileID == fileID) return true;
    return false;
}

// The item being sent is looked at first, so its progress wins if the same file is queued more
// than once. Any id not found gives 1, and that includes files waiting in the retry list.
float FileCacheUploads::GetUploadProgress(const std::string& fileID) {
    State& s = Current();
    if (s.currentlyUploadingItem && s.currentlyUploadingItem->fileID == fileID)
        return s.currentlyUploadingItem->progress;
    for (const auto& i : s.uploadQueue)
        if (i->fileID == fileID) return i->progress;
    return 1;
}

// Counts full file lengths for all accounts, including chunks the server may already have; the
// retry list is left out.
std::int64_t FileCacheUploads::bytesQueuedToUpload() {
    std::int64_t total = 0;
    for (const auto& i : Current().uploadQueue) total += i->fileData.length;
    return total;
}

namespace {

// The "uploaded" member of a status answer, sized to the file's chunk count;
// none when the body is not a JSON object with a hex text there.
std::optional<Bits> UploadedBits(const HTTP_Request& req, int chunkCount) {
    const auto text = req.response.Text();
    if (!text) return std::nullopt;
    // Parsing with exceptions off yields a discarded value for bad text, which the next line turns
    // into no answer.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto it = json.find("uploaded");
    if (it == json.end() || !it->is_string()) return std::nullopt;
    const std::string hex = it->get<std::string>();
    // Caps what a server can make us allocate: four chunks per digit.
    if (hex.size() > static_cast<std::size_t>(chunkCount) / 4 + 1) return std::nullopt;
    try {
        Bits bits = Hex::ToBits(hex);
        // Copying just chunkCount bits drops the spare ones of the last digit. For 10 chunks, 3
        // digits carry 12 bits; if the extra 2 were counted, a file could look complete with
        // chunks missing.
        Bits sized(chunkCount);
        for (int i = 0; i < chunkCount; ++i) sized.Set(i, bits.Get(i));
        return sized;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

Engine::Coroutine FileCacheUploads::UploadLoop() {
    State& s = Current();
    for (;;) {
        // Waits for a signed-up account, a reachable backend, an installed library and an item of
        // that account. The library matters because its free space is read right after.
        auto ready = Engine::WaitUntil([] {
            return Account::exists() && Account::instance()->signedUp() && ServerStatus::Online() &&
                   FileCacheSource::Current().library.freeSpaceBytes && NextForCurrentAccount();
        });
        co_await ready;
        // Looked up afresh, as the account or queue may differ by the time the wait resumes; with
        // nothing found, the loop waits again.
        const SaveItemPtr item = NextForCurrentAccount();
        if (!item) continue;
        const std::int64_t freeSpace = FileCacheSource::Current().library.freeSpaceBytes();
        if (freeSpace < item->fileData.length) {
            // Notifies once per blocked item, though the space is checked every 10 seconds. The
            // item keeps its place, so this account's later items wait behind it.
            if (s.lastWarnedTooLarge != item) {
                // Reports the shortfall for the whole queue, not just this file: 50 MB queued with
                // 20 MB free gives 30 MB.
                const std::string need = Describe::Bytes(bytesQueuedToUpload() - freeSpace);
                Engine::Debug::LogWarning("Content_LibraryFull: " + need);
                FileCacheSource::Current().library.showNotification("Content_LibraryFull");
                s.lastWarnedTooLarge = item;
            }
            co_await Engine::WaitForSecondsRealtime(10);
            continue;
        }
        s.lastWarnedTooLarge.reset();
        s.currentlyUploadingItem = item;
        Engine::Debug::Log("Uploading /file/" + item->fileID);
        try {
            co_await UploadItem(item);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
            RetrySave(item);
        }
        s.currentlyUploadingItem.reset();
    }
}

// Brings the server's copy up to date: status, metadata if the file is unknown there, usage,
// missing chunks, a confirming status, then the after-upload action. The item is taken by value so
// that the references to its id and chunks hold across the waits, even once it has left the queue.
// Its fileData must have a chunk list.
Engine::Coroutine FileCacheUploads::UploadItem(SaveItemPtr item) {
    // Taken as the upload starts: it completes even if the library goes meanwhile.
    const auto postUpload = FileCacheSource::Current().library.onPostUpload;
    const std::string& id = item->fileID;
    const std::string base = Server::URL() + FilePath(id);
    const auto& chunks = *item->fileData.chunks;
    const int n = static_cast<int>(chunks.size());
    const Bits have = FileCacheChunks::GetExisting(chunks);
    // Checked before any request. Bytes no longer held here cannot be sent by trying again, so the
    // item is dropped instead of going to the retry list.
    if (have.Cardinality() < n) {
        Engine::Debug::LogWarning("Cannot upload /file/" + id + ", chunks lost (got " +
                                  std::to_string(have.Cardinality()) + "/" + std::to_string(n) + ")");
        RemoveSave(item);
        co_return;
    }
    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Have 0x" + Hex::FromBits(have) + " chunks of /file/" + id);
    Bits uploaded(n);
    // Every request below goes with the signed-in account's token: each is
    // made only while that is still the item's owner.
    if (!StillOwner(*item)) co_return;
    {
        // The answer tells which chunks an earlier attempt already delivered, so only the others
        // are sent. Not found means a new file, whose metadata must be accepted before its chunks
        // go out; any other error leads to a retry.
        const RequestPtr status = Server::GET(base + "/uploaded", true);
        co_await status->Send();
        if (Server::OK(*status)) {
            const auto bits = UploadedBits(*status, n);
            if (!bits) {
                Engine::Debug::LogWarning("Failed to get status of /file/" + id);
                RetrySave(item);
                co_return;
            }
            uploaded = *bits;
        } else if (Server::NotFound(*status)) {
            if (!StillOwner(*item)) co_return;
            const RequestPtr meta = Server::PUT(base + "/metadata", item->fileData.ToJSON());
            co_await meta->Send();
            if (!Server::OK(*meta)) {
                Engine::Debug::LogWarning("Failed to send metadata of /file/" + id + ": " +
                                          Server::DescribeError(*meta));
                RetrySave(item);
                co_return;
            }
        } else {
            Engine::Debug::LogWarning("Failed to get status of /file/" + id + ": " + Server::DescribeError(*status));
            RetrySave(item);
            co_return;
        }
    }
    if (item->usage && !item->usageUploaded) {
        if (!StillOwner(*item)) co_return;
        const RequestPtr usage = Server::PUT(base + "/usage", *item->usage, "application/json");
        co_await usage->Send();
        if (!Server::OK(*usage)) {
            Engine::Debug::LogWarning("Failed to send usage of /file/" + id + ": " + Server::DescribeError(*usage));
            RetrySave(item);
            co_return;
        }
        item->usageUploaded = true;
    }
    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Server has 0x" + Hex::FromBits(uploaded) + " chunks of /file/" + id);
    // A failed chunk does not stop the rest. What does arrive shows up in the next attempt's
    // status, so each retry has less to send.
    for (int i = 0; i < n; ++i) {
        if (uploaded.Get(i)) {
            if (FileCacheFiles::Verbose()) Engine::Debug::Log("No need to upload chunk " + std::to_string(i));
            continue;
        }
        const auto bytes = FileCacheChunks::Load(chunks[static_cast<std::size_t>(i)]);
        if (!bytes) {
            if (FileCacheFiles::Verbose()) Engine::Debug::Log("Lost chunk " + chunks[static_cast<std::size_t>(i)]);
            // Its bit stays unset, which leads to the retry below; if the chunk is really gone,
            // the next attempt ends at the check for lost chunks.
            continue;
        }
        if (!StillOwner(*item)) co_return;
        const RequestPtr post = Server::POST(base + "/chunk", *bytes);
        post->headers.Set("Content-Type", "application/octet-stream");
        co_await post->Send();
        // An answer that the chunk is already there counts as success. The chunk then drops from
        // UPLOAD to LIBRARY priority, as it no longer has to be kept for sending.
        if (Server::OK(*post) || Server::AlreadyFulfilled(*post)) {
            if (FileCacheFiles::Verbose()) Engine::Debug::Log("Chunk " + std::to_string(i) + " of /file/" + id + " uploaded");
            FileCacheChunks::SetPriority(chunks[static_cast<std::size_t>(i)], FileCacheChunks::LIBRARY);
            uploaded.Set(i, true);
        } else {
            Engine::Debug::LogWarning("Failed to upload /file/chunk/" + chunks[static_cast<std::size_t>(i)] + ": " +
                                      Server::DescribeError(*post));
        }
        // The share of chunks known to be on the server, earlier attempts included: with 4 chunks
        // and 2 there already, sending one more gives 0.75.
        item->progress = n == 0 ? 1.0f : static_cast<float>(uploaded.Cardinality()) / static_cast<float>(n);
        Engine::Debug::Log("Upload Progress: " + std::to_string(item->progress) + " ID: " + id);
    }
    if (uploaded.Cardinality() < n) {
        if (FileCacheFiles::Verbose()) Engine::Debug::Log("Not all chunks uploaded, will retry /file/" + id);
        RetrySave(item);
        co_return;
    }
    Engine::Debug::Log("Confirming all chunks of /file/" + id + " uploaded");
    if (!StillOwner(*item)) co_return;
    // The count so far rests on the single replies, so the server is asked once more and its own
    // list decides whether the file is complete.
    const RequestPtr confirm = Server::GET(base + "/uploaded", true);
    co_await confirm->Send();
    if (!Server::OK(*confirm)) {
        Engine::Debug::Log("Confirming /file/" + id + " failed: " + Server::DescribeError(*confirm));
        RetrySave(item);
        co_return;
    }
    const auto answer = UploadedBits(*confirm, n);
    if (!answer) {
        Engine::Debug::LogWarning("Failed to get status of /file/" + id);
        RetrySave(item);
        co_return;
    }
    if (answer->Cardinality() < n) {
        Engine::Debug::LogWarning("Server hasn't got all chunks of /file/" + id + ": We have " +
                                  Hex::FromBits(uploaded) + ", it has " + Hex::FromBits(*answer));
        RetrySave(item);
        co_return;
    }
    Engine::Debug::Log("All chunks of /file/" + id + " uploaded");
    FileCacheFiles::SetPriority(id, FileCacheChunks::LIBRARY);
    try {
        // A failure here is only logged: the file is already complete on the server, and a retry
        // would have no chunks to send.
        if (postUpload) postUpload(item->action, id, item->postUploadParams);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("OnPostUpload failed: ") + e.what());
    }
    // Removed last, so if the program ends before this point the stored item is taken up again.
    // That run finds all chunks present and goes straight to confirming, which means the
    // after-upload action can run twice.
    RemoveSave(item);
}

}  // namespace Zorvik
