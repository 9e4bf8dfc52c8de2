#pragma once
// One read request of the file cache (FileCache::LoadItem): what to do with
// a file once its metadata and chunks are here, for whom, and how often to
// retry.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filecache/ChunkPlaces.h"
#include "filecache/FileData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

enum class FileCacheLoadType { ToMemory = 0, ToFile = 1, FetchOnly = 2, DataOnly = 3 };

class FileCacheLoadItem {
public:
    FileCacheLoadType type = FileCacheLoadType::ToMemory;
    std::int32_t retries = 0;
    std::int32_t maxRetries = 6;  // negative: unlimited
    float timeTillRetry = 1;
    Engine::Ref<Engine::GameObject> consumer;
    std::string fileID;
    std::string filename;
    // A null record means "nothing" (given up); FileCache::GoneError() by
    // address means gone or not found. Bytes are null with those.
    std::function<void(const FileData*, const std::vector<std::uint8_t>*)> memoryAction;
    std::function<void(const FileData*)> fileAction;
    std::function<void(const FileData&, float)> progress;
    std::int32_t priority = 0;
    std::optional<FileData> fileData;
    // Owned by the cache itself: never dropped for its consumer.
    bool ownedByCache = false;
    // A terminal callback (done, gone, given up) has been made: the request
    // must not go on anywhere.
    bool terminated = false;
    // A load into memory: the chunks its download brought, each at its place
    // in the file, so that the assembly need not read them back. Which are
    // checked and stored (have, count): main thread.
    struct Downloaded {
        std::shared_ptr<ChunkPlaces> places;
        std::vector<char> have;
        std::size_t count = 0;
    };
    std::shared_ptr<Downloaded> downloaded;
    // Every chunk came, checked and stored, with this load's download: the
    // file is whole in memory, whatever the store has kept of it since.
    bool WholeInMemory() const {
        return downloaded && fileData && fileData->chunks && downloaded->count == fileData->chunks->size();
    }

    bool ConsumerAlive() const { return ownedByCache || static_cast<bool>(consumer); }

    // 2^retries seconds, at most 8.
    static float RetryDelayFor(std::int32_t retries) {
        return retries >= 3 ? 8.0f : static_cast<float>(1 << (retries < 0 ? 0 : retries));
    }
    std::string ToString() const { return fileData ? fileID + " - " + fileData->ToString() : fileID; }
};

}  // namespace Zorvik
