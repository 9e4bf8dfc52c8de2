#pragma once
// The user's content library as the file cache sees it: the quota left and
// the library's files by id. Its owner fills the list and the byte counts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"
#include "library/records/LibraryFile.h"

namespace Zorvik {

class ContentLibrary : public Singleton<ContentLibrary> {
public:
    // Sent after the list of files changed, with the library as sender.
    struct Updated : EventArgs {};

    std::int64_t quotaBytes = 0;
    std::int64_t usedBytes = 0;

    // The quota minus the bytes used.
    std::int64_t freeSpaceBytes() const { return quotaBytes - usedBytes; }
    // The record of that id, or null.
    std::shared_ptr<LibraryFile> GetLibObjFromID(const std::string& fileID) const;
    // The local and server library files.
    const std::vector<std::shared_ptr<LibraryFile>>& GetAllFiles() const { return m_files; }
    void SetFiles(std::vector<std::shared_ptr<LibraryFile>> files);

protected:
    // While registered, the file cache's uploads see the quota and run the after-upload actions here.
    void Wake() override;
    void Teardown() override;

private:
    std::vector<std::shared_ptr<LibraryFile>> m_files;
};

}  // namespace Zorvik
