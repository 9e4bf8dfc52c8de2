#pragma once
// The file cache's fetch pipeline: read requests queued by kind, metadata
// fetched for unknown files, chunks downloaded (two queues: files of a few
// chunks apart), files assembled into memory or written out, and retries
// with back-off (of loads here; of uploads and derived look-ups for their
// sections). Main thread, apart from the queues' own locks. Reached through
// the FileCache facade.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "filecache/DownloadQueue.h"
#include "filecache/FileCacheTypes.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class Behaviour;
class Runtime;
}  // namespace Engine

namespace Zorvik {

class FileCacheFetch : public FileCacheTypes {
public:
    static constexpr std::int32_t MAX_CHUNK_FAST_QUEUE = 3;
    static constexpr std::int32_t MAX_DOWNLOADS = 10;
    static constexpr std::int32_t MAX_REQUESTS = 10;
    // Seconds without a byte before a chunk download is given up.
    static constexpr double CHUNK_READ_TIMEOUT_S = 10;

    // Per-runtime state (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime&);
        ~State();
        DownloadQueue infoQueue{"info"}, slowDownloadQueue{"slowDL"}, fastDownloadQueue{"fastDL"}, loadingQueue{"load"};
        std::vector<LoadItemPtr> retryQueue;
        std::int32_t CURRENT_DOWNLOADS = 0;
        std::int32_t CURRENT_REQUESTS = 0;
        bool tasksStarted = false;
    };

    // --- Reading (queued; callbacks later on the main thread) ---
    // An id of 10 characters or fewer is logged and dropped.
    static void Load(const Consumer& consumer, const std::string& fileID, MemoryAction action,
                     ProgressAction progress = {}, std::int32_t priority = 0, std::optional<FileData> fileData = {},
                     std::int32_t retries = 0);
    // Already complete: progress(1) and action, before returning.
    static void Fetch(const Consumer& consumer, const std::string& fileID, FileAction action,
                      ProgressAction progress = {}, std::int32_t priority = 0, std::optional<FileData> fileData = {},
                      std::int32_t retries = 0);
    static void Extract(const Consumer& consumer, const std::string& fileID, const std::string& filename,
                        FileAction action, ProgressAction progress = {}, std::int32_t priority = 0,
                        std::optional<FileData> fileData = {}, std::int32_t retries = 0);
    static void FetchData(const std::string& fileID, FileAction action, std::int32_t retries = 0);
    static Engine::Coroutine WaitForFetch(std::optional<std::string> fileID, double timeoutSeconds);

    static bool IsDownloading(const std::string& fileID);
    static std::int32_t GetFilePriority(const LoadItemPtr& item);
    static bool CheckQueue(DownloadQueue& queue, const LoadItemPtr& item);

    // A file that is already here, straight to the assembly queue.
    static void QueueForLoading(const LoadItemPtr& item);

    // The pipeline's tasks, started by the FileCache component (`owner`,
    // which also runs each download's read timeout).
    static Engine::Coroutine InfoLoop();
    static Engine::Coroutine FetchLoop(DownloadQueue* queue, Engine::Behaviour* owner);
    static Engine::Coroutine LoadLoop();
    static Engine::Coroutine RetryLoop();

    static State& Current();

private:
    static void Enqueue(const LoadItemPtr& item);
    static DownloadQueue* GetDownloadQueue(const std::optional<FileData>& data, LoadType type);
    static void OnFinished(const LoadItemPtr& item);
    static void OnGone(const LoadItemPtr& item);
    static void RetryLoad(const LoadItemPtr& item);
    static void GiveUp(const LoadItemPtr& item);
    static bool RetryPass(State& s);

    static Engine::Coroutine FetchLoadInfo();
    static Engine::Coroutine DownloadItem(LoadItemPtr item, DownloadQueue* queue, Engine::Behaviour* owner);
    static Engine::Coroutine AssembleItem(LoadItemPtr item);
};

}  // namespace Zorvik
