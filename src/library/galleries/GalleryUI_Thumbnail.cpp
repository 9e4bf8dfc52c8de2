/*
 * Fills a tile with a picture, either from a file id in the file cache or from a file on disk.
 * Prepare comes first: it resets the node, puts up a loading indicator and makes a new cancel
 * flag. File ids then go to LoadFromCache, while disk files pass through background steps that
 * look for a cached thumbnail, store the given bytes or make a new one, and hand the result to
 * ShowBytes. The callbacks carry a Ref to the tile and the flag, as the tile may be gone when they
 * run. A picture that does not decode ends in FailedThumbnail.
 */
#include "library/galleries/GalleryUI_Thumbnail.h"

#include <chrono>
#include <filesystem>

#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/StringHashExtensions.h"
#include "foundation/TextureExt.h"
#include "foundation/TextureLoader.h"
#include "library/records/LibraryFile.h"
#include "menus/SystemMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextBase.h"
#include "storage/Native.h"
#include "storage/SHA256.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace fs = std::filesystem;

namespace {

// Ticks (100 ns) from the start of year 1 to the Unix epoch, and the mark of
// a UTC time in a 64-bit date-time.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr std::int64_t kUtcKindFlag = std::int64_t{1} << 62;

using Bytes = std::vector<std::uint8_t>;

// Gives the bytes back whether or not they could be stored, so a cache that throws costs a log
// line and not the picture.
std::optional<Bytes> StoreThumbnail(const std::string& id, const Bytes& bytes) {
    try {
        FileCache::Store(id, bytes, "thumbnail", "application/octet-stream", FileCacheChunks::GENERATED);
    } catch (const std::exception& e) {
        // The picture can still be shown; it is made again next time.
        Engine::Debug::LogWarning("Couldn't keep thumbnail " + id + ": " + e.what());
    }
    return bytes;
}

}  // namespace

// Builds the cache id from path, size and write time, so an edited file gets a new id and its old
// thumbnail is no longer found. Gives none when the file cannot be examined, and then leaves
// length unwritten.
std::optional<std::string> GalleryUI_Thumbnail::ThumbnailID(const std::string& path, std::int64_t* length) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto written = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    // Converts the write time to 100 ns steps and moves the start from 1970 to year 1: one second
    // after the Unix epoch becomes 621355968010000000.
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
                           std::chrono::file_clock::to_sys(written).time_since_epoch())
                           .count() +
                       kUnixEpochTicks;
    if (length) *length = static_cast<std::int64_t>(size);
    // The flag is bit 62, far above present-day tick counts, so the OR leaves the ticks themselves
    // intact. Any change to this text would give existing files new ids and orphan the thumbnails
    // already stored.
    const std::string text = path + "_" + std::to_string(size) + "_" + std::to_string(ticks | kUtcKindFlag);
    return THUMBNAIL_PREFIX + SHA256::HashNoPrefix(text);
}

// Puts the tile into its waiting state: label, grey background, indicator and a new cancel flag.
// It has to run before a caller copies m_cancelled, or the new work would hold the previous call's
// flag. The label is escaped because file names may contain rich text marks. Without a label the
// old one stays.
BubbleNode2* GalleryUI_Thumbnail::Prepare(const std::optional<std::string>& label, bool cacheFile) {
    BubbleNode2* node = gameObject()->GetComponent<BubbleNode2>();
    if (node) {
        if (label) node->SetLabelText(Engine::RichTextBase::EscapeRichText(*label), true);
        if (cacheFile) node->RemoveIcon();
        if (node->iconBG) node->iconBG->sprite = nullptr;
        node->SetIconBG(Engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
        if (label && ZorvikDynamicReality::isMagicWindow()) node->SetLabelAlwaysVisible(false);
    }
    // The previous indicator goes first, so a tile that is shown again does not collect several.
    DropLoading();
    if (SystemMenu::exists() && SystemMenu::instance()->nodeUI) {
        if (Engine::GameObject* indicator = SystemMenu::instance()->nodeUI->CreateLoadingIndicator(transform())) {
            indicator->SetActive(true);
            loading = indicator;
        }
    }
    // A fresh flag: tasks of an earlier call keep the old one.
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    return node;
}

void GalleryUI_Thumbnail::DropLoading() {
    if (loading) Engine::Object::Destroy(loading.get());
    loading = nullptr;
}

void GalleryUI_Thumbnail::Show(const std::string& fileID, const std::string& fileName,
                               const std::optional<std::string>& thumbnailID) {
    Prepare(fileName, true);
    std::string id = thumbnailID.value_or("");
    // Without a thumbnail id the file itself is loaded as the picture.
    if (id.empty()) {
        Engine::Debug::Log("***No thumbnail!");
        id = fileID;
    }
    LoadFromCache(id);
}

void GalleryUI_Thumbnail::Show(const LibraryFile& file) { Show(file.id, file.filename, file.thumbnailID()); }

void GalleryUI_Thumbnail::ShowForFileID(const std::string& fileID) {
    Prepare(std::nullopt, true);
    LoadFromCache(fileID);
}

void GalleryUI_Thumbnail::LoadFromCache(const std::string& fileID) {
    if (!TextureLoader::exists()) {
        DropLoading();
        return;
    }
    Engine::Ref<GalleryUI_Thumbnail> self(this);
    const auto flag = m_cancelled;
    TextureLoader::instance()->FromFileCache(
        static_cast<Engine::Component*>(this), fileID,
        [self, flag, fileID](const FileData*, std::shared_ptr<Engine::Texture2D> texture) {
            GalleryUI_Thumbnail* tile = self.get();
            if (!tile) return;
            // A cancelled request skips the picture but still drops the indicator below.
            if (!flag->load()) {
                BubbleNode2* node = tile->gameObject()->GetComponent<BubbleNode2>();
                if (texture) {
                    // A missing texture counts as broken only when the cache holds the file.
                    // Otherwise the tile stays grey and just loses its indicator.
                    if (node) node->SetIconBG(TextureExt::ToSprite(texture));
                } else if (FileCache::HasFile(fileID)) {
                    // Held whole, yet no picture: it does not decode.
                    FailedThumbnail(tile->loading, node, tile->keepActionWhenBroken);
                }
            }
            tile->DropLoading();
        });
}

// Works in two background steps. The first looks in the cache and, on a miss, queues the second,
// which stores the given bytes or makes a thumbnail from the file. The first then returns nothing,
// and its consumer, made with last = false, takes that as "more to come"; the second's consumer
// shows the broken picture instead.
void GalleryUI_Thumbnail::Show(const std::string& filename, const std::optional<Bytes>& binaryFile) {
    BubbleNode2* node = Prepare(StringHashExtensions::GetFilename(filename), false);
    std::int64_t length = 0;
    const auto thumbnailID = ThumbnailID(filename, &length);
    if (!thumbnailID) {
        Engine::Debug::LogWarning("Bad file: " + filename);
        FailedThumbnail(loading, node, keepActionWhenBroken);
        return;
    }
    const bool small = length < kSmallFile_bytes;
    Engine::Ref<GalleryUI_Thumbnail> self(this);
    const auto flag = m_cancelled;
    const std::string id = *thumbnailID;
    // The bytes are copied once into shared storage, since the caller's buffer may be gone when
    // the tasks run and both steps can then use the same copy.
    auto binary = binaryFile ? std::make_shared<const Bytes>(*binaryFile) : nullptr;
    // Every consumer: the picture, or on the last step without one the broken icon.
    auto consumer = [self, flag](bool last) {
        return [self, flag, last](std::optional<Bytes> bytes) {
            GalleryUI_Thumbnail* tile = self.get();
            if (!tile) return;
            if (flag->load()) {
                tile->DropLoading();
                return;
            }
            tile->ShowBytes(std::move(bytes), last);
        };
    };
    BackgroundTasks::Enqueue<std::optional<Bytes>>(
        [self, flag, id, filename, binary, small, consumer]() -> std::optional<Bytes> {
            if (flag->load()) return std::nullopt;
            // TryLoad can still come back empty after HasFile said yes; the work then goes on as
            // if nothing were cached.
            if (FileCache::HasFile(id))
                if (auto held = FileCache::TryLoad(id)) return held;
            if (binary) {
                BackgroundTasks::Enqueue<std::optional<Bytes>>(
                    [flag, id, binary]() -> std::optional<Bytes> {
                        if (flag->load()) return std::nullopt;
                        return StoreThumbnail(id, *binary);
                    },
                    consumer(true), small);
                return std::nullopt;
            }
            int width = 0, height = 0;
            if (!Native::GetImageSize(filename, width, height)) {
                Engine::Debug::Log("Bad file: " + filename + " Width: " + std::to_string(width) +
                                   " Height: " + std::to_string(height));
                // An unreadable image queues no second step, and the first consumer ignores an
                // empty result, so the failure is reported here. It goes to the main thread
                // because it changes the tile's node.
                BackgroundTasks::EnqueueMainThread([self, flag] {
                    GalleryUI_Thumbnail* tile = self.get();
                    if (!tile || flag->load()) return;
                    FailedThumbnail(tile->loading, tile->gameObject()->GetComponent<BubbleNode2>(),
                                    tile->keepActionWhenBroken);
                });
                return std::nullopt;
            }
            BackgroundTasks::Enqueue<std::optional<Bytes>>(
                [flag, id, filename]() -> std::optional<Bytes> {
                    // Checked again at the start of this step, as the tile may have been torn down
                    // while it waited in the queue.
                    if (flag->load()) return std::nullopt;
                    const auto made = Native::CreateThumbnail(filename);
                    if (!made) return std::nullopt;
                    return StoreThumbnail(id, *made);
                },
                consumer(true), small);
            return std::nullopt;
        },
        consumer(false), false);
}

void GalleryUI_Thumbnail::ShowBytes(std::optional<Bytes> bytes, bool last) {
    if (!bytes) {
        // The first step hands on to a second one (or the failure path ran).
        if (last) FailedThumbnail(loading, gameObject()->GetComponent<BubbleNode2>(), keepActionWhenBroken);
        return;
    }
    if (!TextureLoader::exists()) {
        DropLoading();
        return;
    }
    Engine::Ref<GalleryUI_Thumbnail> self(this);
    const auto flag = m_cancelled;
    TextureLoader::instance()->FromEncoded(std::move(*bytes), [self, flag](std::shared_ptr<Engine::Texture2D> texture) {
        GalleryUI_Thumbnail* tile = self.get();
        if (!tile) return;
        if (!flag->load()) {
            BubbleNode2* node = tile->gameObject()->GetComponent<BubbleNode2>();
            // FailedThumbnail removes the indicator itself, hence the return before DropLoading.
            if (!texture) {
                FailedThumbnail(tile->loading, node, tile->keepActionWhenBroken);
                return;
            }
            if (node) node->SetIconBG(TextureExt::ToSprite(texture));
        }
        tile->DropLoading();
    });
}

std::shared_ptr<Engine::Sprite> GalleryUI_Thumbnail::GetThumbnail() const {
    const BubbleNode2* node = gameObject()->GetComponent<BubbleNode2>();
    return node && node->iconBG ? node->iconBG->sprite : nullptr;
}

// Works on the references passed in, so the callbacks can use it through their tile pointer. The
// caller's loading reference is cleared along with the object. Unless keepAction is set the node
// also loses its action, so a broken tile no longer responds with it.
void GalleryUI_Thumbnail::FailedThumbnail(Engine::Ref<Engine::GameObject>& loading, BubbleNode2* node,
                                          bool keepAction) {
    if (node) {
        node->SetIconBG(NodeUI::GlobalSprite("BrokenImage"));
        if (node->iconBG) node->iconBG->preserveAspect = true;
        if (!keepAction) node->SetAction({});
    }
    if (loading) Engine::Object::Destroy(loading.get());
    loading = nullptr;
}

// Raises the flag of the latest request, so its queued steps end early without making or storing a
// thumbnail.
void GalleryUI_Thumbnail::Teardown() {
    DropLoading();
    m_cancelled->store(true);
}

void GalleryUI_Thumbnail::OnDestroy() { Teardown(); }

}  // namespace Zorvik
