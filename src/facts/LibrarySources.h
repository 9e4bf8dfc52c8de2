#pragma once
// The content library as the places below it (the experience registry and
// loader, the session recorder and its playbacks) see it: a file by id, its
// views, the space left, the record dialog, a recording's upload, a new
// file id, and the bus event it sends when its files change. The library
// installs the calls once per process when it registers its components;
// until then, and in a program without it, there is no library: no file,
// no space used or left, no dialog, no upload (false) and no new id (empty).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EventArgs.h"

namespace Zorvik {

class LibraryFile;
class LocalFile;

// Sent by the content library when its list of files has changed.
struct ContentLibraryUpdated : EventArgs {};

class LibrarySources {
public:
    static constexpr const char* PNG_MEDIA_TYPE = "image/png";

    struct Calls {
        bool (*exists)() = nullptr;
        // The file by id (none: none); the library holds at least one file.
        std::shared_ptr<LibraryFile> (*file)(const std::string& fileID) = nullptr;
        bool (*hasFiles)() = nullptr;
        // Counts one more view of the file.
        void (*incrementViews)(const std::string& fileID) = nullptr;
        // The quota's bytes used, and left.
        std::int64_t (*usedSizeBytes)() = nullptr;
        std::int64_t (*freeSpaceBytes)() = nullptr;
        // Opens the library screen on the record dialog of the last recording.
        void (*showRecordDialog)() = nullptr;
        // Uploads a recording: a local file of the library's (its file must
        // open), or the named file with its bytes (true: the upload went
        // through). Either may throw.
        bool (*uploadReplay)(LocalFile& file) = nullptr;
        bool (*uploadReplayBytes)(const std::string& fileName, std::vector<std::uint8_t> bytes) = nullptr;
        // A new id for a file of the own account.
        std::string (*createFileID)() = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static bool exists() { return Get().exists && Get().exists(); }
    static std::shared_ptr<LibraryFile> File(const std::string& fileID) {
        return Get().file ? Get().file(fileID) : nullptr;
    }
    static bool HasFiles() { return Get().hasFiles && Get().hasFiles(); }
    static void IncrementViews(const std::string& fileID) {
        if (Get().incrementViews) Get().incrementViews(fileID);
    }
    static std::int64_t UsedSizeBytes() { return Get().usedSizeBytes ? Get().usedSizeBytes() : 0; }
    static std::int64_t FreeSpaceBytes() { return Get().freeSpaceBytes ? Get().freeSpaceBytes() : 0; }
    static void ShowRecordDialog() {
        if (Get().showRecordDialog) Get().showRecordDialog();
    }
    static bool UploadReplay(LocalFile& file) { return Get().uploadReplay && Get().uploadReplay(file); }
    static bool UploadReplay(const std::string& fileName, std::vector<std::uint8_t> bytes) {
        return Get().uploadReplayBytes && Get().uploadReplayBytes(fileName, std::move(bytes));
    }
    static std::string CreateFileID() { return Get().createFileID ? Get().createFileID() : std::string(); }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
