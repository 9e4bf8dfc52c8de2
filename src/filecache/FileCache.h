#pragma once
// The content file cache's interface by file id, under the names callers
// use: the component and facade over the cache's sections, each a class of
// its own (their headers say what each does):
//
//   FileCacheFiles    rows and the Files table: store, read back, delete,
//                     prioritise, ids, the table's self-test
//   FileCacheFetch    read requests: metadata, chunk downloads, assembly, retries
//   FileCacheDerived  derived and generated files
//   FileCacheUploads  saves and their uploads
//   FileCacheSource   the download source and the sources installed from above
//
// The chunk store under them is FileCacheChunks.

#include <memory>

#include "filecache/FileCacheDerived.h"
#include "filecache/FileCacheFetch.h"
#include "filecache/FileCacheFiles.h"
#include "filecache/FileCacheSource.h"
#include "filecache/FileCacheUploads.h"
#include "foundation/Singleton.h"
#include "platform/engine/ComponentRegistry.h"
#include "storage/Database.h"

namespace Zorvik {

// The component (one, for the whole run) runs the pipelines once the
// databases have opened: metadata, two download queues, assembly, retries,
// uploads, generated files and the choice of download source. Requests made
// before then wait in their queues.
class FileCache : public Singleton<FileCache>,
                  public FileCacheFiles,
                  public FileCacheFetch,
                  public FileCacheDerived,
                  public FileCacheUploads,
                  public FileCacheSource {
public:
    // The fetch pipeline's state: its queues and counters.
    using State = FileCacheFetch::State;
    using LoadType = FileCacheTypes::LoadType;
    using LoadItem = FileCacheTypes::LoadItem;
    using LoadItemPtr = FileCacheTypes::LoadItemPtr;
    using Consumer = FileCacheTypes::Consumer;
    using FileAction = FileCacheTypes::FileAction;
    using MemoryAction = FileCacheTypes::MemoryAction;
    using ProgressAction = FileCacheTypes::ProgressAction;
    using RequestPtr = FileCacheTypes::RequestPtr;

    // Every section's extra log lines.
    static void SetVerbose(bool verbose) { FileCacheFiles::SetVerbose(verbose); }

    // The pipelines' tasks; the component starts them when the databases open.
    void StartTasks();

    // Set in the scene data: the extra log lines.
    bool m_verbose = false;
    static void RegisterFields(Engine::ComponentFields<FileCache>& f) { f.Add("verbose", &FileCache::m_verbose); }

protected:
    // While registered: the database's cache test and the texture loader's file reads.
    void Wake() override;
    void Start() override;
    void Teardown() override;

private:
    void OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened);
    bool m_subscribed = false;
};

}  // namespace Zorvik
