#pragma once
// The names the file cache's sections share: the consumer of a request, the
// callbacks it is answered with, requests, and two helpers of every stage.
// Each section class derives from it; so does the FileCache facade.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filecache/FileCacheLoadItem.h"
#include "filecache/FileData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class HTTP_Request;

class FileCacheTypes {
public:
    using LoadType = FileCacheLoadType;
    using LoadItem = FileCacheLoadItem;
    using LoadItemPtr = std::shared_ptr<FileCacheLoadItem>;
    using Consumer = Engine::Ref<Engine::GameObject>;
    // Null record: nothing (given up). GoneError() by address: gone.
    using FileAction = std::function<void(const FileData*)>;
    using MemoryAction = std::function<void(const FileData*, const std::vector<std::uint8_t>*)>;
    using ProgressAction = std::function<void(const FileData&, float)>;
    using RequestPtr = std::shared_ptr<HTTP_Request>;

protected:
    // "/file/" + the id as one URL path segment.
    static std::string FilePath(const std::string& fileID);
    // Inside a catch: logs the exception in flight, after prefix when given.
    static void LogCallbackError(const char* prefix);
};

}  // namespace Zorvik
