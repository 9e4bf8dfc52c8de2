/*
 * Carries a request for a remote file from the moment it is made until its callback is answered.
 * Load, Fetch and Extract build a LoadItem and hand it to Enqueue, which puts it in the queue for
 * the first step still to be done: metadata (InfoLoop), chunk download (FetchLoop) or assembly
 * into memory or a disk file (LoadLoop). The loops are coroutines that work on the queues and
 * counters of one shared State, and each passes an item on by adding it to the next queue. A step
 * that fails puts the item in retryQueue, and RetryLoop later issues it as a fresh request through
 * the same entry points. Once terminated is set on an item it has been settled, and RetryLoad no
 * longer accepts it.
 */
#include "filecache/FileCacheFetch.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "filecache/ChunkDownloader.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/FileCacheDerived.h"
#include "filecache/FileCacheFiles.h"
#include "filecache/FileCacheSource.h"
#include "filecache/FileCacheUploads.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/BaseComponent.h"
#include "foundation/Bits.h"
#include "foundation/Describe.h"
#include "foundation/Hex.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "storage/Database.h"
#include "storage/SQLite.h"

namespace Zorvik {

FileCacheFetch::State::State(Engine::Runtime&) {}
FileCacheFetch::State::~State() = default;

// State is a service of the runtime rather than a static, so its queues and counters belong to the
// current Engine::Runtime.
FileCacheFetch::State& FileCacheFetch::Current() { return Engine::Runtime::Get().Service<State>(); }

namespace {

// The download stage takes its stop signal from the SQLite layer. It is polled, so a running
// FetchLoop notices it only between steps.
bool IsShuttingDown() { return SQLite::ShuttingDown(); }

}  // namespace

// Picks the first stage that still has work for a request. No metadata means infoQueue; chunks not
// all held means a download queue, where a file of exactly MAX_CHUNK_FAST_QUEUE chunks still
// counts as fast; everything held means loadingQueue. A null result means nothing is left to do,
// as for DataOnly with metadata known or FetchOnly with all chunks held, and Enqueue then finishes
// the item on the spot. Metadata passed in must have its chunks set, because they are dereferenced
// here.
DownloadQueue* FileCacheFetch::GetDownloadQueue(const std::optional<FileData>& data, LoadType type) {
    State& s = Current();
    if (!data) return &s.infoQueue;
    if (type == LoadType::DataOnly) return nullptr;
    if (!FileCacheChunks::HasAll(*data->chunks))
        return data->chunks->size() <= static_cast<std::size_t>(MAX_CHUNK_FAST_QUEUE) ? &s.fastDownloadQueue
                                                                                      : &s.slowDownloadQueue;
    if (type == LoadType::FetchOnly) return nullptr;
    return &s.loadingQueue;
}

void FileCacheFetch::Enqueue(const LoadItemPtr& item) {
    // The back-off is fixed here from the number of tries so far, but it only starts to count down
    // once the item sits in retryQueue.
    item->timeTillRetry = LoadItem::RetryDelayFor(item->retries);
    State& s = Current();
    if (!FileCacheFiles::HasDB() && !Database::OpenNow()) {
        // Before the databases open nothing can be looked up: the request
        // waits in its queue for the tasks, which start once they have.
        if (!item->fileData)
            s.infoQueue.Add(item);
        else if (item->fileData->chunks &&
                 item->fileData->chunks->size() <= static_cast<std::size_t>(MAX_CHUNK_FAST_QUEUE))
            s.fastDownloadQueue.Add(item);
        else
            s.slowDownloadQueue.Add(item);
        return;
    }
    // Metadata the caller passed in, or a retry carried over, is kept; the lookup runs only when
    // there is none. If it finds nothing, the item goes to infoQueue.
    if (!item->fileData) item->fileData = FileCacheFiles::GetFileData(item->fileID);
    if (DownloadQueue* queue = GetDownloadQueue(item->fileData, item->type))
        queue->Add(item);
    else
        OnFinished(item);
}

namespace {

// What the public request entry points share, before their action.
FileCacheFetch::LoadItemPtr NewRequest(FileCacheFetch::LoadType type, const FileCacheFetch::Consumer& consumer, const std::string& fileID,
                                  FileCacheFetch::ProgressAction progress, std::int32_t priority,
                                  std::optional<FileData> fileData, std::int32_t retries) {
    // Runs before the item exists, so the source is chosen for this id ahead of any request that a
    // queue may start for it.
    FileCacheSource::UseForSession(fileID);
    auto item = std::make_shared<FileCacheFetch::LoadItem>();
    item->type = type;
    item->consumer = consumer;
    item->fileID = fileID;
    item->progress = std::move(progress);
    item->priority = priority;
    item->fileData = std::move(fileData);
    item->retries = retries;
    return item;
}

}  // namespace

// Asks for the file's bytes in memory. An id of the wrong length is logged and dropped without a
// call to action, while a null consumer throws. RetryPass also comes through here, passing the
// metadata and try count of the earlier item.
void FileCacheFetch::Load(const Consumer& consumer, const std::string& fileID, MemoryAction action, ProgressAction progress,
                     std::int32_t priority, std::optional<FileData> fileData, std::int32_t retries) {
    if (!FileCacheFiles::VerifyFileIDLength(fileID)) {
        Engine::Debug::LogError("Couldn't verify File ID: " + fileID);
        return;
    }
    FileCacheFiles::CheckFileID(fileID);
    if (!consumer) throw std::invalid_argument("Missing consumer");
    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Loading " + fileID);
    auto item = NewRequest(LoadType::ToMemory, consumer, fileID, std::move(progress), priority, std::move(fileData), retries);
    item->memoryAction = std::move(action);
    Enqueue(item);
}

// Brings all chunks of the file into the local store and hands over only its metadata; nothing is
// assembled.
void FileCacheFetch::Fetch(const Consumer& consumer, const std::string& fileID, FileAction action, ProgressAction progress,
                      std::int32_t priority, std::optional<FileData> fileData, std::int32_t retries) {
    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Fetching " + fileID);
    FileCacheFiles::CheckFileID(fileID);
    if (!consumer) throw std::invalid_argument("Missing consumer");
    auto item = NewRequest(LoadType::FetchOnly, consumer, fileID, std::move(progress), priority, std::move(fileData), retries);
    // Must be set before Enqueue, which calls it from inside this very call when all chunks are
    // already held.
    item->fileAction = std::move(action);
    Enqueue(item);
}

// Asks for the file to be written to filename on disk. The action gets the metadata once the
// written file has been checked for its length.
void FileCacheFetch::Extract(const Consumer& consumer, const std::string& fileID, const std::string& filename,
                        FileAction action, ProgressAction progress, std::int32_t priority,
                        std::optional<FileData> fileData, std::int32_t retries) {
    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Extracting " + fileID + " as " + filename);
    FileCacheFiles::CheckFileID(fileID);
    if (filename.empty()) throw std::invalid_argument("filename cannot be null");
    if (!consumer) throw std::invalid_argument("Missing consumer");
    auto item = NewRequest(LoadType::ToFile, consumer, fileID, std::move(progress), priority, std::move(fileData), retries);
    // A negative limit makes RetryPass reissue the item however many tries it has had.
    item->maxRetries = -1;
    item->filename = filename;
    item->fileAction = std::move(action);
    Enqueue(item);
}

void FileCacheFetch::FetchData(const std::string& fileID, FileAction action, std::int32_t retries) {
    // The id goes into a URL: even here only a well-formed id is accepted.
    FileCacheFiles::CheckFileID(fileID);
    FileCacheSource::UseForSession(fileID);
    auto item = std::make_shared<LoadItem>();
    item->type = LoadType::DataOnly;
    // This request has no consumer whose lifetime could end it, so it is marked as belonging to
    // the cache itself.
    item->ownedByCache = true;
    // RetryPass compares retries <= maxRetries, so with a start at 0 and the server online the
    // requests go out with retries 0, 1 and 2, and the next failure leads to GiveUp.
    item->maxRetries = 1;
    item->fileID = fileID;
    item->fileAction = std::move(action);
    item->priority = FileCacheChunks::DOWNLOAD;
    item->retries = retries;
    item->timeTillRetry = LoadItem::RetryDelayFor(retries);
    // Goes straight to infoQueue instead of through Enqueue, which would finish a DataOnly item at
    // once if metadata were already stored. This way the server is asked.
    Current().infoQueue.Add(item);
}

// Gives the success answer for requests whose action takes only metadata. ToMemory loads are
// answered in AssembleItem instead, since their action also needs the bytes.
void FileCacheFetch::OnFinished(const LoadItemPtr& item) {
    // Set before the callbacks run, so the item already counts as answered if one of them throws
    // or makes a new request.
    item->terminated = true;
    if (item->progress && item->fileData) {
        // Progress and action have separate try blocks, so an exception from the progress callback
        // can't keep the action from being called.
        try {
            item->progress(*item->fileData, 1.0f);
        } catch (...) {
            LogCallbackError(nullptr);
        }
    }
    if (item->fileAction && item->fileData) {
        try {
            item->fileAction(&*item->fileData);
        } catch (...) {
            LogCallbackError(nullptr);
        }
    }
}

// Final answer for a file the server reports as gone, or as not found at the metadata stage. The
// local copy is deleted first, and the callback then receives GoneError in place of metadata.
void FileCacheFetch::OnGone(const LoadItemPtr& item) {
    item->terminated = true;
    Engine::Debug::Log("/file/" + item->fileID + " is blocked or not found");
    // A failed delete is only logged, because the caller must get its answer either way.
    try {
        FileCacheFiles::Delete(item->fileID);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    try {
        if (item->type == LoadType::ToMemory) {
            if (item->memoryAction) item->memoryAction(&FileCacheFiles::GoneError(), nullptr);
        } else if (item->fileAction) {
            item->fileAction(&FileCacheFiles::GoneError());
        }
    } catch (...) {
        LogCallbackError("Error handling file gone or not found: ");
    }
}

// Parks a failed item until RetryPass finds its delay used up. Settled items are turned away, so a
// caller can't be answered a second time through a retry.
void FileCacheFetch::RetryLoad(const LoadItemPtr& item) {
    item->downloaded.reset();  // the retry is a request of its own
    if (item->terminated) return;
    Current().retryQueue.push_back(item);
}

void FileCacheFetch::GiveUp(const LoadItemPtr& item) {
    item->terminated = true;
    if (FileCacheFiles::Verbose())
        Engine::Debug::Log("FileCacheRetry - Giving up on /file/" + item->fileID + ", done " +
                           std::to_string(item->retries) + " tries");
    if (item->fileData) return;
    // Null arguments set this answer apart from OnGone, which passes a pointer to GoneError.
    try {
        if (item->fileAction) item->fileAction(nullptr);
        if (item->memoryAction) item->memoryAction(nullptr, nullptr);
    } catch (...) {
        LogCallbackError("FileCacheRetry - exception of some kind: ");
    }
}

void FileCacheFetch::QueueForLoading(const LoadItemPtr& item) { Current().loadingQueue.Add(item); }

// Tells whether a request for the file's content is waiting for metadata, for chunks or for a
// retry. Requests for metadata alone don't count, and neither do files that already wait in
// loadingQueue.
bool FileCacheFetch::IsDownloading(const std::string& fileID) {
    State& s = Current();
    auto notDataOnly = [&](const LoadItemPtr& i) { return i->fileID == fileID && i->type != LoadType::DataOnly; };
    if (s.infoQueue.Any(notDataOnly)) return true;
    for (const auto& i : s.retryQueue)
        if (notDataOnly(i)) return true;
    // No type filter is needed here, because DataOnly requests finish at the metadata stage and
    // don't move on to the download queues.
    return s.slowDownloadQueue.IsQueued(fileID) || s.fastDownloadQueue.IsQueued(fileID);
}

// Ranks files by how little is left to fetch, so nearly complete ones go first. With 100 chunks of
// which 20 are held, 80 / 8 = 10 gives 65526; with 95 held, 5 / 8 rounds down to 0 and gives
// 65536. Files within the same group of eight chunks score alike.
std::int32_t FileCacheFetch::GetFilePriority(const LoadItemPtr& item) {
    std::int32_t held = 0;
    std::int32_t n = 0;
    if (item->fileData && item->fileData->chunks) {
        n = static_cast<std::int32_t>(item->fileData->chunks->size());
        FileCacheChunks::HasAllChunks(*item->fileData->chunks, held);
    }
    std::int32_t score = 65536 - (n - held) / 8;
    // The bonus is far larger than the base score of 65536, so a high-priority file outranks the
    // others whatever they have left to fetch.
    if (FileCacheFiles::IsHighPriority(item->fileID)) score += 0x10000000;
    return score;
}

// Answers true when a different file in the queue now outranks the one being downloaded. It relies
// on FetchLoop leaving the item in the queue during its download. Files are compared by id, so two
// requests for the same file don't displace each other.
bool FileCacheFetch::CheckQueue(DownloadQueue& queue, const LoadItemPtr& item) {
    if (queue.empty()) return false;
    const LoadItemPtr best = queue.GetHighestPriority(&FileCacheFetch::GetFilePriority);
    if (!best || best->fileID == item->fileID) {
        if (FileCacheFiles::Verbose()) Engine::Debug::Log(queue.name + ":/file/" + item->ToString() + " is highest priority.");
        return false;
    }
    Engine::Debug::Log(queue.name + ": /file/" + item->ToString() + " is lower priority than /file/" +
                       best->ToString());
    return true;
}

// Metadata stage ------------------------------------------------------------

Engine::Coroutine FileCacheFetch::InfoLoop() {
    State& s = Current();
    for (;;) {
        co_await Engine::NextFrame();
        if (!FileCacheDerived::Current().derivedQueue.empty()) {
            try {
                co_await FileCacheDerived::FetchDerivedInfo();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
        co_await Engine::NextFrame();
        if (!s.infoQueue.empty()) {
            try {
                co_await FetchLoadInfo();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
    }
}

Engine::Coroutine FileCacheFetch::FetchLoadInfo() {
    State& s = Current();
    const LoadItemPtr item = s.infoQueue.PopHead();
    if (!item) co_return;
    // The reference stays valid across the awaits below, because the coroutine frame holds item
    // and item owns the string.
    const std::string& id = item->fileID;
    if (!item->ConsumerAlive()) {
        if (FileCacheFiles::Verbose()) Engine::Debug::Log("No need to fetch /file/" + id + "/metadata, consumer has been destroyed");
        co_return;
    }
    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Fetching /file/" + id + "/metadata");
    const RequestPtr req = FileCacheSource::HTTP_GET(FilePath(id) + "/metadata");
    co_await req->Send();
    if (!Server::OK(*req)) {
        Engine::Debug::LogWarning("Cannot download file " + id + " metadata: " + Server::DescribeError(*req));
        // Gone and not found are final. Other errors, such as a server that can't be reached, may
        // pass and go to the retry list.
        if (Server::Gone(*req) || Server::NotFound(*req))
            OnGone(item);
        else
            RetryLoad(item);
        co_return;
    }
    std::optional<FileData> data;
    try {
        const auto text = req->response.Text();
        // With exceptions switched off, the parser returns a discarded value for bad or empty
        // text. That leaves data unset, and the check below treats it as damaged metadata. The
        // catch is for JSON that parses but that FileData rejects by throwing.
        const nlohmann::json json = nlohmann::json::parse(text.value_or(""), nullptr, false);
        if (!json.is_discarded() && json.is_object()) data = FileData(json);
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning("Metadata for /file/" + id + " broken: " + e.what());
        RetryLoad(item);
        co_return;
    }
    if (!data || !data->Valid()) {
        Engine::Debug::LogWarning(id + " metadata was damaged");
        RetryLoad(item);
        co_return;
    }
    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Metadata for /file/" + id + " fetched");
    // Stored before the item moves on, so that later requests for this id can find the metadata in
    // Enqueue and skip this stage.
    FileCacheFiles::SetFileData(id, *data, item->priority);
    item->fileData = data;
    if (item->type == LoadType::DataOnly) {
        OnFinished(item);
        co_return;
    }
    // The split by size is the same as in GetDownloadQueue, but held chunks aren't looked at here.
    // If all of them are present, DownloadItem returns without sending a request and FetchLoop
    // passes the item on.
    if (data->chunks->size() > static_cast<std::size_t>(MAX_CHUNK_FAST_QUEUE))
        s.slowDownloadQueue.Add(item);
    else
        s.fastDownloadQueue.Add(item);
}

// Download stage ------------------------------------------------------------

Engine::Coroutine FileCacheFetch::FetchLoop(DownloadQueue* queue, Engine::Behaviour* owner) {
    State& s = Current();
    if (IsShuttingDown()) co_return;
    for (;;) {
        while (!queue->empty() && FileCacheChunks::OK()) {
            // The choice is made anew each round, so a file that was added or gained rank in the
            // meantime comes first. The item stays in the queue until its download has ended,
            // which CheckQueue and IsDownloading depend on.
            const LoadItemPtr item = queue->GetHighestPriority(&FileCacheFetch::GetFilePriority);
            if (!item) break;
            const std::string id = item->fileID;
            if (!item->ConsumerAlive()) {
                Engine::Debug::LogWarning("No need to fetch /file/" + id + ", consumer destroyed");
                queue->Remove(item);
                continue;
            }
            if (!item->fileData) {
                Engine::Debug::LogWarning("Cannot fetch /file/" + id + ", metadata lost");
                queue->Remove(item);
                RetryLoad(item);
                continue;
            }
            try {
                const std::int64_t max = FileCacheChunks::GetMaxSize();
                // Makes room for a file larger than the whole store, plus a quarter of the old
                // limit. With a limit of 1000 and a length of 1200, the store grows to 1200 + 250
                // = 1450. If growing fails, the download is still tried.
                if (item->fileData->length > max) FileCacheChunks::Grow(item->fileData->length + max / 4);
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
            if (s.CURRENT_DOWNLOADS >= MAX_DOWNLOADS) {
                auto free = Engine::WaitUntil([&s] { return s.CURRENT_DOWNLOADS < MAX_DOWNLOADS; });
                co_await free;
            }
            ++s.CURRENT_DOWNLOADS;
            // The exception is caught here so that the decrement below still runs. A count left
            // too high would take a download slot away from all loops for good.
            try {
                co_await DownloadItem(item, queue, owner);
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
            --s.CURRENT_DOWNLOADS;
            queue->Remove(item);
            // Gone: the caller has had its one answer.
            if (item->terminated) continue;
            try {
                // A ToMemory item that has received each chunk in its own buffer passes even if
                // the store no longer holds them all. The others depend on the store.
                if (!item->WholeInMemory() && !FileCacheChunks::HasAll(*item->fileData->chunks)) {
                    // If the consumer is gone, the item is simply dropped, as nobody is left to
                    // answer.
                    if (item->ConsumerAlive()) {
                        Engine::Debug::Log("Haven't got all chunks for /file/" + id + ", will retry");
                        RetryLoad(item);
                    }
                } else if (item->type == LoadType::FetchOnly) {
                    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Prefetched /file/" + id);
                    OnFinished(item);
                } else if (item->type == LoadType::ToFile && item->filename.empty()) {
                    Engine::Debug::LogError("LoadType.ToFile && item.filename == null ?!");
                } else {
                    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Have all chunks for /file/" + id + ", can now load");
                    s.loadingQueue.Add(item);
                }
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
            if (IsShuttingDown()) co_return;
        }
        co_await Engine::NextFrame();
    }
}

// Requests the chunks not yet held, over as many rounds as it takes, and returns when all are
// there, the consumer is gone, the request failed or was cancelled, or a round brought nothing
// new. It doesn't report which; FetchLoop finds out from the chunks. The item is taken by value so
// that the coroutine frame keeps it alive across its awaits.
Engine::Coroutine FileCacheFetch::DownloadItem(LoadItemPtr item, DownloadQueue* queue, Engine::Behaviour* owner) {
    State& s = Current();
    const std::string id = item->fileID;
    // The callbacks below capture this copy, so they go on using the same chunk list and length
    // however long they outlive the round.
    const FileData data = *item->fileData;
    for (;;) {
        if (IsShuttingDown()) co_return;
        std::int32_t held = 0;
        if (FileCacheChunks::HasAllChunks(*data.chunks, held)) co_return;
        // None held: no need to ask the store which.
        const Bits got =
            held > 0 ? FileCacheChunks::GetExistingFast(*data.chunks) : Bits(static_cast<int>(data.chunks->size()));
        if (!item->ConsumerAlive()) {
            if (FileCacheFiles::Verbose()) Engine::Debug::Log("No need to fetch /file/" + id + ", consumer has been destroyed");
            co_return;
        }
        if (FileCacheFiles::Verbose()) Engine::Debug::Log("Fetching chunks of /file/" + id);
        const std::string consumerName = BaseComponent::QualifiedName(item->consumer);  // while it is there to name
        const std::size_t chunkCount = data.chunks->size();
        // Main thread (the validator), for each chunk checked and stored.
        auto consumer = [item, data, chunkCount](const std::string&, std::int32_t total, std::int32_t index,
                                                 std::span<const std::uint8_t> bytes) {
            // In its place already when it arrived there or a worker settled it; else copied now.
            if (const auto& got = item->downloaded; got && index >= 0 && static_cast<std::size_t>(index) < chunkCount) {
                // A slot is marked only after Fill has accepted the bytes, and a marked slot is
                // skipped. So count matches the number of marked slots, and a chunk that comes
                // twice is counted once.
                if (!got->have[static_cast<std::size_t>(index)] && got->places->Fill(index, bytes)) {
                    got->have[static_cast<std::size_t>(index)] = 1;
                    ++got->count;
                }
            }
            if (IsShuttingDown() || !item->progress) return;
            // With 30 of 120 chunks this gives 0.25.
            const float fraction = static_cast<float>(total) / static_cast<float>(chunkCount);
            // Progress is queued rather than called directly, so caller code doesn't run in the
            // middle of handling a chunk. The captured item keeps the callback alive until then.
            BackgroundTasks::EnqueueMainThread([item, data, fraction] {
                try {
                    if (item->progress) item->progress(data, fraction);
                } catch (...) {
                    LogCallbackError(nullptr);
                }
            });
        };
        auto checker = [queue, item](ChunkDownloader&) { return CheckQueue(*queue, item); };
        auto downloader = std::make_shared<ChunkDownloader>(id, data, item->priority, held, consumer, checker);

        // The got parameter tells the server which chunks are already here, as a bit set written
        // in hex, so that the answer can leave them out.
        const RequestPtr req = FileCacheSource::HTTP_GET_Streamed(FilePath(id) + "/chunks?got=" + Hex::FromBits(got));
        req->receiver = downloader;
        // CURRENT_REQUESTS counts requests in flight across all downloads. The wait comes before
        // the read timeout starts, so time spent here isn't held against the server.
        if (s.CURRENT_REQUESTS >= MAX_REQUESTS) {
            auto free = Engine::WaitUntil([&s] { return s.CURRENT_REQUESTS < MAX_REQUESTS; });
            co_await free;
        }
        ++s.CURRENT_REQUESTS;
        const Engine::CoroutineHandle timeout = owner->StartCoroutine(downloader->StartReadTimeout(CHUNK_READ_TIMEOUT_S));
        const Engine::HttpOperationPtr op = req->Send();
        // Can only follow Send, which creates the operation.
        downloader->SetRequest(op);
        // Made while the request is out: the chunks reach it on this thread,
        // in a later frame.
        if (item->type == LoadType::ToMemory && !item->downloaded) {
            // Made once per item and kept over later rounds, so chunks from several answers
            // collect in one buffer. Chunks that were in the store beforehand don't get into it;
            // such a load is read from the store in AssembleItem.
            item->downloaded = std::make_shared<LoadItem::Downloaded>();
            item->downloaded->places = std::make_shared<ChunkPlaces>(static_cast<std::size_t>(data.length),
                                                                     static_cast<std::size_t>(FileData::CHUNK_SIZE));
            item->downloaded->have.assign(chunkCount, 0);
        }
        // Repeated each round, because each round has a downloader of its own.
        if (item->downloaded) downloader->SetPlaces(item->downloaded->places);
        bool cancelledForConsumer = false;
        while (!op->isDone()) {
            // The flag makes the cancel happen once. The loop still waits for the operation to
            // finish, so the timeout and the request count below are cleaned up on this path too.
            if (!cancelledForConsumer && !item->ConsumerAlive()) {
                cancelledForConsumer = true;
                Engine::Debug::Log("/file/" + id + " download cancelled (" + consumerName + " destroyed)");
                downloader->Cancel();
            }
            co_await Engine::NextFrame();
        }
        owner->StopCoroutine(timeout);
        --s.CURRENT_REQUESTS;
        // Chunks of the body's end may still wait for their check.
        ChunkValidator::Queues()->Run();
        // Comes after the validator has run, so chunks that arrived before the cancel still count
        // next time. It comes before the status check, so a cancelled request isn't logged as a
        // failed one.
        if (downloader->WasCancelled()) co_return;
        if (!Server::OK(*req)) {
            Engine::Debug::LogWarning("Failed to fetch /file/" + id + " chunks: " + Server::DescribeError(*req));
            // Other failures just return. FetchLoop then sees that chunks are lacking and puts the
            // item on the retry list.
            if (Server::Gone(*req)) OnGone(item);
            co_return;
        }
        // An answer that brought nothing new would be asked again at once,
        // without end: leave it to the retry list and its back-off instead.
        std::int32_t after = 0;
        if (item->WholeInMemory() || FileCacheChunks::HasAllChunks(*data.chunks, after)) co_return;
        // Of 60 chunks with 40 held before, an answer that leaves 40 ends the download here, while
        // one that leads to 55 starts another round for the last 5.
        if (after <= held) {
            Engine::Debug::LogWarning("No new chunks of /file/" + id + " in the answer");
            co_return;
        }
    }
}

// Assembly stage ------------------------------------------------------------

Engine::Coroutine FileCacheFetch::LoadLoop() {
    State& s = Current();
    for (;;) {
        if (!s.loadingQueue.empty() && FileCacheChunks::OK()) {
            const LoadItemPtr item = s.loadingQueue.PopHead();
            if (item) {
                try {
                    co_await AssembleItem(item);
                } catch (const std::exception& e) {
                    Engine::Debug::LogException(e);
                }
            }
        }
        co_await Engine::NextFrame();
    }
}

// Turns the chunks into the result: one buffer for ToMemory, a file on disk for ToFile. Whatever
// prevents that sends the item back through RetryLoad, so chunks that have gone from the store are
// downloaded again.
Engine::Coroutine FileCacheFetch::AssembleItem(LoadItemPtr item) {
    const std::string id = item->fileID;
    if (!item->ConsumerAlive()) {
        if (FileCacheFiles::Verbose()) Engine::Debug::Log("No need to load /file/" + id + ", consumer has been destroyed");
        co_return;
    }
    if (item->type == LoadType::DataOnly) {
        Engine::Debug::LogWarning("No need to load /file/" + id + ", metadata fetch only");
        co_return;
    }
    const FileData data = *item->fileData;
    const bool inMemory = item->type == LoadType::ToMemory && item->WholeInMemory();
    // Checked again because the item waited in a queue since its download, and the store may have
    // dropped chunks in that time.
    if (!inMemory && !FileCacheChunks::HasAll(*data.chunks)) {
        Engine::Debug::LogWarning("Can't load /file/" + id + ", chunks missing");
        RetryLoad(item);
        co_return;
    }
    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Downloading /file/" + id);
    if (item->type == LoadType::ToMemory) {
        // The metadata is valid, so length is exactly what its chunks hold.
        auto bytes = std::make_shared<std::vector<std::uint8_t>>();
        // Becomes true only when bytes holds the complete file. While it is false, the next slower
        // way is tried: bulk read first, then chunk by chunk.
        auto whole = std::make_shared<bool>(false);
        // Every chunk came with this load's download, checked: the file is
        // in memory already, and is read back only when some were here before.
        if (const auto got = std::move(item->downloaded); inMemory) {
            *bytes = got->places->TakeBytes();
            FileCacheChunks::TouchAll(*data.chunks);
            *whole = true;
        } else {
            // Gets its full size up front, because the copying below writes into it by position
            // and measures against its size.
            bytes->resize(static_cast<std::size_t>(data.length));
        }
        // Else the whole file in one job, its chunks read and checked at once.
        std::function<void()> readAll = [bytes, whole, chunks = *data.chunks] {
            *whole = FileCacheChunks::ReadAll(chunks, *bytes, [&chunks] { FileCacheChunks::TouchAll(chunks); });
        };
        // An exception in the bulk read is logged and leaves whole false, so the load falls
        // through to the chunk-by-chunk read instead of failing.
        std::function<void(std::exception_ptr)> readFailed = [](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (...) {
                LogCallbackError(nullptr);
            }
        };
        const bool pooled = BackgroundTasks::CurrentPool().started();
        if (!*whole && pooled) {
            // On the fast worker: the chunks spread over every worker, and
            // the job is as short as one chunk's share.
            Engine::Coroutine work = BackgroundTasks::DoBackground(readAll, readFailed, false);
            co_await std::move(work);
        } else if (!*whole) {
            // Without a running pool the same job is done right here, with the same handling of
            // exceptions.
            try {
                readAll();
            } catch (...) {
                readFailed(std::current_exception());
            }
        }
        // A complete buffer starts at its end, so the length check below passes without a copy.
        // Otherwise copying starts at 0 and overwrites whatever a failed bulk read left behind.
        auto position = std::make_shared<std::size_t>(*whole ? bytes->size() : 0);
        auto overflow = std::make_shared<bool>(false);
        auto lock = std::make_shared<std::mutex>();
        // Something is amiss: chunk by chunk, which reports and mends.
        if (!*whole) for (const auto& chunk : *data.chunks) {
            auto arrived = std::make_shared<bool>(false);
            std::function<void(std::optional<std::vector<std::uint8_t>>)> onChunk =
                [=](std::optional<std::vector<std::uint8_t>> part) {
                    std::lock_guard guard(*lock);
                    *arrived = part.has_value();
                    // An absent chunk doesn't advance the position, so the total comes out short.
                    // With chunks of 4, 4 and 2 bytes and the second absent, the position ends at
                    // 6 instead of 10 and the buffer is rejected.
                    if (!part) return;
                    // The subtraction can't wrap, since position stays within the buffer until an
                    // overflow, and the loop ends there. With 10 bytes, position 8 and a part of
                    // 5, 5 > 2 holds; position becomes 13 without a copy, which the length check
                    // then catches.
                    if (part->size() > bytes->size() - *position) {
                        *overflow = true;
                        *position += part->size();
                        return;
                    }
                    std::memcpy(bytes->data() + *position, part->data(), part->size());
                    *position += part->size();
                };
            // Named first: g++ 12 mishandles callables made inside a co_await.
            Engine::Coroutine read = FileCacheChunks::LoadAsync(chunk, onChunk);
            co_await std::move(read);
            if (!*arrived) Engine::Debug::LogWarning("Missing chunk " + chunk);
            if (*overflow) break;
        }
        if (*position != bytes->size()) {
            Engine::Debug::LogError("Lost/corrupt file chunks?! Expected length to be " + std::to_string(data.length) +
                                    " but was " + std::to_string(*position));
            RetryLoad(item);
            co_return;
        }
        // From here on the load counts as settled, even if the consumer has gone or the callback
        // throws.
        item->terminated = true;
        if (!item->ConsumerAlive()) {
            if (FileCacheFiles::Verbose()) Engine::Debug::Log("No need to load /file/" + id + ", consumer has been destroyed");
            co_return;
        }
        try {
            // The action gets a plain pointer into a buffer owned by this coroutine, so it has to
            // copy or move out what it wants to keep before it returns.
            if (item->memoryAction) item->memoryAction(&*item->fileData, bytes.get());
        } catch (...) {
            LogCallbackError(nullptr);
        }
        co_return;
    }
    // ToFile
    if (item->filename.empty()) {
        Engine::Debug::LogError("Can't load file, filename is null");
        RetryLoad(item);
        co_return;
    }
    // Carries the outcome of the write job back to this coroutine; an empty string means success.
    auto failure = std::make_shared<std::string>();
    std::function<void()> write = [filename = item->filename, data] {
        {
            // Truncating lets a retry start over on a file that an earlier attempt left half
            // written.
            std::ofstream out(filename, std::ios::binary | std::ios::trunc);
            if (!out) throw std::runtime_error("Cannot create " + filename);
            for (const auto& chunk : *data.chunks) {
                // Chunks are loaded and written one at a time, so a large file is not held in
                // memory as a whole.
                const auto bytes = FileCacheChunks::Load(chunk);
                if (!bytes) throw std::runtime_error("Missing chunk " + chunk);
                out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
            }
            // Closing flushes the buffered data, so a write error may show only now. The stream is
            // therefore tested after the close, and the size below is measured on the finished
            // file.
            out.close();
            if (!out) throw std::runtime_error("Cannot write " + filename);
        }
        std::error_code ec;
        // The overload with an error code reports a failed lookup through ec, which then counts as
        // a wrong length.
        const auto size = std::filesystem::file_size(filename, ec);
        if (ec || static_cast<std::int64_t>(size) != data.length) throw std::runtime_error("File length differed");
    };
    std::function<void(std::exception_ptr)> thrown = [failure](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            *failure = ex.what();
        } catch (...) {
            *failure = "unknown error";
        }
        // An exception with an empty message would otherwise be taken for success.
        if (failure->empty()) *failure = "unknown error";
    };
    if (BackgroundTasks::CurrentPool().started()) {
        Engine::Coroutine work = BackgroundTasks::DoBackground(write, thrown, true);
        co_await std::move(work);
    } else {
        try {
            write();
        } catch (...) {
            thrown(std::current_exception());
        }
    }
    if (!failure->empty()) {
        Engine::Debug::LogError("Retrying extracting /file/" + id + ": " + *failure);
        RetryLoad(item);
        co_return;
    }
    OnFinished(item);
}

// Retries -------------------------------------------------------------------

bool FileCacheFetch::RetryPass(State& s) {
    const std::int32_t online = ServerStatus::Online() ? 1 : 0;
    // 1. Loads.
    LoadItemPtr due;
    for (auto it = s.retryQueue.begin(); it != s.retryQueue.end(); ++it) {
        (*it)->timeTillRetry -= 1;
        // A delay of 5 is counted down through 0 to -1, so the item is due on the sixth pass that
        // reaches it.
        if ((*it)->timeTillRetry < 0) {
            due = *it;
            // The erase invalidates the iterator, so the search stops here; due keeps the item
            // alive.
            s.retryQueue.erase(it);
            break;
        }
    }
    if (due) {
        const std::string& id = due->fileID;
        if (due->terminated) {
            // Already answered (gone): nothing more.
        } else if (!due->ConsumerAlive()) {
            if (FileCacheFiles::Verbose())
                Engine::Debug::Log("FileCacheRetry - No need to retry /file/" + id + ", consumer has been destroyed");
            return false;
        } else if (due->maxRetries < 0 || due->retries <= due->maxRetries) {
            // Tries made while the server is offline aren't counted. An item with retries 1 is
            // reissued with 2 when online but stays at 1 when offline, so an outage alone doesn't
            // use up its limit.
            const std::int32_t retries = due->retries + online;
            try {
                switch (due->type) {
                    case LoadType::ToMemory:
                        Engine::Debug::Log("FileCacheRetry - Retrying load /file/" + id);
                        // The reissue creates a new LoadItem. Known metadata goes along with it,
                        // so the metadata stage is skipped the second time.
                        Load(due->consumer, id, due->memoryAction, due->progress, due->priority, due->fileData,
                             retries);
                        break;
                    case LoadType::ToFile:
                        Engine::Debug::Log("FileCacheRetry - Retrying extract /file/" + id);
                        Extract(due->consumer, id, due->filename, due->fileAction, due->progress, due->priority,
                                due->fileData, retries);
                        break;
                    case LoadType::FetchOnly:
                        Engine::Debug::Log("FileCacheRetry - Retrying fetch /file/" + id);
                        Fetch(due->consumer, id, due->fileAction, due->progress, due->priority, due->fileData, retries);
                        break;
                    case LoadType::DataOnly:
                        Engine::Debug::Log("FileCacheRetry - Retrying getting /file/" + id + " metadata");
                        FetchData(id, due->fileAction, retries);
                        break;
                }
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        } else {
            GiveUp(due);
            return false;
        }
    }
    // 2. Uploads.
    FileCacheUploads::RetryDue(online != 0);
    // 3. Derived lookups.
    FileCacheDerived::RetryDue(online != 0);
    return true;
}

// Runs a pass about once a second, which makes one second the unit of timeTillRetry. With nothing
// waiting anywhere, the pass is skipped.
Engine::Coroutine FileCacheFetch::RetryLoop() {
    State& s = Current();
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(1);
        if (s.retryQueue.empty() && !FileCacheUploads::HasWork() && !FileCacheDerived::HasWork()) continue;
        try {
            RetryPass(s);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

// Starts a fetch and waits until it is answered or the time is up. The caller isn't told which,
// and an answer can also mean that the file is gone. A timeout ends only the wait; the fetch
// itself goes on.
Engine::Coroutine FileCacheFetch::WaitForFetch(std::optional<std::string> fileID, double timeoutSeconds) {
    if (!fileID) {
        Engine::Debug::LogError("Cannot wait for null file ID");
        co_return;
    }
    const double deadline = Engine::Time::unscaledTime() + timeoutSeconds;
    // Shared with the callback, which may still be called after a timeout has ended this
    // coroutine.
    auto done = std::make_shared<bool>(false);
    Consumer self;
    if (FileCache::exists()) self = Consumer(FileCache::instance()->gameObject());
    if (!self) {
        Engine::Debug::LogError("No file cache to wait for /file/" + *fileID);
        co_return;
    }
    // The file cache's own object serves as consumer, so the fetch lives as long as that does. If
    // all chunks are already held, the callback runs inside this call and the wait below ends at
    // once.
    Fetch(self, *fileID, [done](const FileData*) { *done = true; });
    while (!*done && Engine::Time::unscaledTime() < deadline) co_await Engine::NextFrame();
}

}  // namespace Zorvik
