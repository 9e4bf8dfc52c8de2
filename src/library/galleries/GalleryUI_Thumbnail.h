#pragma once
// A small picture on the bubble of its object: a library file's thumbnail,
// any file of the content file cache, or a thumbnail made on the spot from a
// picture on the device (kept in the file cache under "thumb:" + the SHA-256
// of path, length and last-write time, at the lowest priority, so each
// version of a file is thumbnailed once).
//
// A grey tile with a loading indicator shows at once; the picture replaces
// the grey when it arrives. A picture that is held but does not decode (from
// the cache or from the device) shows the broken-image icon, and its tile
// does nothing when selected unless keepActionWhenBroken says the tile's
// file is more than its picture; a cache file that cannot be had leaves the
// grey tile.
//
// Threads: the bubble is touched on the main thread only. The device path's
// look-ups, native thumbnail and cache writes run on the worker pool, which
// sees only the shared cancel flag; results for a tile that has gone are
// dropped.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"

namespace Zorvik {

class BubbleNode2;
class LibraryFile;

class GalleryUI_Thumbnail : public BaseComponent {
public:
    // Files shorter than this are thumbnailed on the slow queue.
    static constexpr std::int64_t kSmallFile_bytes = 262144;
    static constexpr const char* THUMBNAIL_PREFIX = "thumb:";

    Engine::Ref<Engine::GameObject> loading;
    // Set before Show by a page whose files are more than their pictures (a
    // recording plays without one): a broken picture then leaves the tile's
    // action alone. A picture's own tile has nothing to open once its
    // picture is broken, and loses its action.
    bool keepActionWhenBroken = false;

    void Show(const std::string& fileID, const std::string& fileName, const std::optional<std::string>& thumbnailID);
    void Show(const LibraryFile& file);
    void ShowForFileID(const std::string& fileID);
    // A picture on the device, or with binaryFile the encoded picture itself
    // (a recording's preview) kept under the device file's thumbnail id.
    void Show(const std::string& filename, const std::optional<std::vector<std::uint8_t>>& binaryFile);
    std::shared_ptr<Engine::Sprite> GetThumbnail() const;
    // The broken-image icon on node, whose action goes unless keepAction.
    static void FailedThumbnail(Engine::Ref<Engine::GameObject>& loading, BubbleNode2* node, bool keepAction = false);

    // The device file's thumbnail id; none when the file cannot be examined.
    static std::optional<std::string> ThumbnailID(const std::string& path, std::int64_t* length = nullptr);

    bool cancelled() const { return m_cancelled->load(std::memory_order_relaxed); }
    void Teardown();

protected:
    void OnDestroy() override;

private:
    BubbleNode2* Prepare(const std::optional<std::string>& label, bool cacheFile);
    void LoadFromCache(const std::string& fileID);
    void ShowBytes(std::optional<std::vector<std::uint8_t>> bytes, bool last);
    void DropLoading();

    // Shared with the workers: they may outlive the tile.
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace Zorvik
