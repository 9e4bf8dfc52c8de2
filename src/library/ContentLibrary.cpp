#include "library/ContentLibrary.h"

#include "filecache/FileCache.h"
#include "foundation/EventHandlers.h"
#include "library/PostUpload.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibrary, "Zorvik.ContentLibrary");

namespace Zorvik {

void ContentLibrary::SetFiles(std::vector<std::shared_ptr<LibraryFile>> files) {
    m_files = std::move(files);
    Updated updated;
    EventHandlers::Send(this, updated);
}

void ContentLibrary::Wake() {
    Singleton<ContentLibrary>::Wake();
    if (instance() != this) return;
    FileCache::LibrarySource source;
    source.freeSpaceBytes = [] { return exists() ? instance()->freeSpaceBytes() : std::int64_t{0}; };
    source.showNotification = &PostUpload::ShowNotification;
    source.onPostUpload = &PostUpload::OnPostUpload;
    source.hasFiles = [] { return exists() && !instance()->GetAllFiles().empty(); };
    source.fileByID = [](const std::string& fileID) {
        return exists() ? instance()->GetLibObjFromID(fileID) : nullptr;
    };
    FileCache::SetLibrarySource(std::move(source));
}

void ContentLibrary::Teardown() {
    const bool registered = exists() && instance() == this;
    Singleton<ContentLibrary>::Teardown();
    if (registered) FileCache::SetLibrarySource({});
}

std::shared_ptr<LibraryFile> ContentLibrary::GetLibObjFromID(const std::string& fileID) const {
    for (const auto& f : m_files)
        if (f && f->id == fileID) return f;
    return nullptr;
}

}  // namespace Zorvik
