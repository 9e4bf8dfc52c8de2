/*
 * Builds a file's URL path and logs whatever a callback threw.
 */
#include "filecache/FileCacheTypes.h"

#include <exception>
#include <stdexcept>

#include "filecache/FileCacheFiles.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

std::string FileCacheTypes::FilePath(const std::string& fileID) {
    return "/file/" + FileCacheFiles::EncodeURLSegment(fileID);
}

// Rethrows to recover the exception's type, so it must be called while one is being handled; a
// bare throw otherwise terminates the program.
void FileCacheTypes::LogCallbackError(const char* prefix) {
    try {
        throw;
    } catch (const std::exception& e) {
        if (prefix)
            Engine::Debug::LogWarning(std::string(prefix) + e.what());
        else
            Engine::Debug::LogException(e);
    } catch (...) {
        Engine::Debug::LogError(prefix ? prefix : "Callback failed");
    }
}

}  // namespace Zorvik
