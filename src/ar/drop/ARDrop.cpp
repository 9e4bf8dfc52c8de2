#include "ar/drop/ARDrop.h"

#include "filecache/FileCache.h"

namespace Zorvik {

void ARDrop::fetch() {
    // The drop is a plain object: it asks as no scene object.
    FileCache::Fetch(FileCache::Consumer(), m_header.m_recordingID, [](const FileData*) {});
}

}  // namespace Zorvik
