#include "filecache/FileComponents.h"

#include "backend/BackendComponents.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/FileChunkServer.h"
#include "filecache/FileMetadataServer.h"
#include "filecache/Packages.h"
#include "filecache/PrefetchFiles.h"
#include "platform/engine/ComponentRegistry.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_FILES_COMPONENTS(X) \
    X(Zorvik::ChunkValidator)      \
    X(Zorvik::FileCache)           \
    X(Zorvik::FileCacheChunks)     \
    X(Zorvik::FileChunkServer)     \
    X(Zorvik::FileMetadataServer)  \
    X(Zorvik::Packages)            \
    X(Zorvik::PrefetchFiles)

ZORVIK_FILES_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

void RegisterFileComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        RegisterBackendComponents();
        ZORVIK_FILES_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
