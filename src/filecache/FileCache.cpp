/*
 * Connects the file cache to the code that uses it and starts its background work. Wake installs
 * the hooks through which the database, texture loader and picture fetcher reach the cache, and
 * Teardown clears them again. Start only subscribes to the database opening; that event leads to
 * StartTasks, which launches the pipeline coroutines once per State.
 */
#include "filecache/FileCache.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/ProfilePictureFetcher.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "foundation/ObjectSync.h"
#include "foundation/TextureLoader.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "storage/SQLiteDB.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FileCache, "Zorvik.FileCache");

namespace Zorvik {

void FileCache::Wake() {
    Singleton<FileCache>::Wake();
    // A second component that did not become the instance leaves the hooks alone; Teardown makes
    // the matching check before clearing them.
    if (instance() != this) return;
    Database::SetCacheTest([](const std::shared_ptr<SQLiteDB>& db) {
        // The chunk store raises its failures; the check counts them as failed.
        if (!FileCacheChunks::Test(db)) return false;
        return Test(db);
    });
    TextureLoader::SetFileSource([](Engine::GameObject* consumer, const std::string& fileID,
                                    TextureLoader::FileBytesAction action, TextureLoader::FileProgressAction progress) {
        Load(
            Consumer(consumer), fileID,
            [action = std::move(action)](const FileData* data, const std::vector<std::uint8_t>* bytes) {
                // The metadata is the cache's for the call only: a decode keeps a copy.
                action(data, bytes && data ? std::make_shared<const FileData>(*data) : nullptr, bytes);
            },
            std::move(progress));
    });
    ProfilePictureFetcher::FileSource pictures;
    pictures.load = [](const Consumer& consumer, const std::string& fileID,
                       std::function<void(const std::vector<std::uint8_t>*)> done) {
        Load(consumer, fileID,
             [done = std::move(done)](const FileData*, const std::vector<std::uint8_t>* bytes) { done(bytes); });
    };
    pictures.fetchDerived = [](const Consumer& consumer, const std::string& fileID, const std::string& derivation,
                               std::function<void(const std::string&)> done) {
        FetchDerived(consumer, fileID, derivation, std::move(done));
    };
    ProfilePictureFetcher::SetFileSource(std::move(pictures));
}

void FileCache::Start() {
    // The field can only switch the extra log lines on; false leaves a setting made elsewhere as
    // it is.
    if (m_verbose) SetVerbose(true);
    ObjectSync::Subscribe(MakeHandler(this, &FileCache::OnDatabaseOpened));
    m_subscribed = true;
}

void FileCache::Teardown() {
    // Read before the base Teardown, which may change what instance() returns.
    const bool registered = exists() && instance() == this;
    Singleton<FileCache>::Teardown();
    if (registered) {
        Database::SetCacheTest({});
        TextureLoader::SetFileSource({});
        ProfilePictureFetcher::SetFileSource({});
    }
    if (m_subscribed) {
        // Cleared before the attempt, so a failed unsubscribe is logged once and not tried again
        // by a later Teardown.
        m_subscribed = false;
        try {
            ObjectSync::UnSubscribe(MakeHandler(this, &FileCache::OnDatabaseOpened));
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

void FileCache::OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened) {
    if (!opened) return;
    StartTasks();
}

void FileCache::StartTasks() {
    State& s = FileCacheFetch::Current();
    // The flag lives in the shared State, not in the component, so a repeated opening event cannot
    // start a second set of loops over the same queues.
    if (s.tasksStarted) return;
    s.tasksStarted = true;
    // The upload queues are filled before UploadLoop starts to work on them.
    LoadUploadQueues();
    StartCoroutine(InfoLoop());
    StartCoroutine(FetchLoop(&s.slowDownloadQueue, this));
    StartCoroutine(FetchLoop(&s.fastDownloadQueue, this));
    StartCoroutine(LoadLoop());
    StartCoroutine(RetryLoop());
    StartCoroutine(UploadLoop());
    StartCoroutine(GenerateLoop());
    StartCoroutine(MonitorEndpointsLoop());
}

}  // namespace Zorvik
