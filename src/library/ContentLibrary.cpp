#include "library/ContentLibrary.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibrary, "Zorvik.ContentLibrary");

namespace Zorvik {

std::shared_ptr<LibraryFile> ContentLibrary::GetLibObjFromID(const std::string& fileID) const {
    for (const auto& f : m_files)
        if (f && f->id == fileID) return f;
    return nullptr;
}

}  // namespace Zorvik
