/*
 * Turns image bytes into textures in two stages: a slow worker job decodes or converts them to
 * Color32 pixels, then a block loop moves those pixels to the GPU. An encoded file passes through
 * FromFileCache, FromEncodedTask and the RGB upload task before it reaches the pixel upload task,
 * where raw RGB and RGBA input also arrive. There queueBlock and consumePixels alternate, worker
 * copy then upload, while the coroutine polls m_block until it is null. Those methods share that
 * pointer, the block list and the staging array, and Wake must have created the workspaces first.
 */
#include "foundation/TextureLoader.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/BackgroundTasks.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/native/ZorvikNative.h"
#include "platform/render/Graphics.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TextureLoader, "Zorvik.TextureLoader");

namespace Zorvik {

namespace {

// The default ok = false matters: RunSlow hands back a default-constructed value after an
// exception, so a throw and a rejected image look the same to FromEncodedTask.
struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The native helper library's decode: RGB rows bottom-up. Sizes are checked
// against the library's caps before anything is allocated, since images
// arrive from other users.
Decoded DecodeImage(const std::vector<std::uint8_t>& bytes) {
    Decoded out;
    if (bytes.empty()) return out;
    ZorvikMemory encoded{};
    Memory_Assign(&encoded, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    ZorvikImageSize size{};
    if (!Image_GetSize_Memory(&encoded, &size)) return out;
    // The lower bounds come before the casts to size_t, where a negative size would turn huge. The
    // area is multiplied in 64 bits so that it cannot overflow an int before the comparison.
    if (size.width < 1 || size.height < 1 || size.width > ZORVIK_IMAGE_MAX_DIMENSION ||
        size.height > ZORVIK_IMAGE_MAX_DIMENSION ||
        static_cast<std::int64_t>(size.width) * size.height > ZORVIK_IMAGE_MAX_PIXELS)
        return out;
    // Three bytes a pixel with no padding between rows: 640 x 480 needs 921600 bytes. The library
    // decodes straight into this vector, so it must not be resized until the load returns.
    out.rgb.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 3);
    ZorvikMemory pixels{};
    Memory_Assign(&pixels, out.rgb.data(), static_cast<std::int64_t>(out.rgb.size()));
    if (!Image_Load_Memory_Prealloced(&encoded, &pixels, 1)) {
        out.rgb.clear();
        return out;
    }
    out.ok = true;
    out.width = size.width;
    out.height = size.height;
    return out;
}

// Runs producer on the slow worker (once the pool runs) and waits a frame at
// a time for its product. A failing producer gives T{} after logging.
template <class T>
Engine::Coroutine RunSlow(std::function<T()> producer, std::shared_ptr<std::optional<T>> out) {
    while (!BackgroundTasks::CurrentPool().started()) co_await Engine::NextFrame();
    BackgroundTasks::Enqueue<T>(
        [producer = std::move(producer)]() -> T {
            // The catch sits inside the job so that a product is still delivered; without one the
            // wait loop below would not end. T{} is a null pointer for the pixel conversions and
            // ok = false for a decode.
            try {
                return producer();
            } catch (const std::exception& e) {
                Engine::Debug::LogError(e.what());
                return T{};
            }
        },
        [out](T product) { *out = std::move(product); }, true);
    while (!out->has_value()) co_await Engine::NextFrame();
}

}  // namespace

void TextureLoader::Wake() {
    Singleton<TextureLoader>::Wake();
    const int W = WorkspaceSize();
    // The staging array holds 512 x 512 = 262144 pixels. It and the two workspace textures are
    // made once and reused by later blocks and uploads.
    m_workspace_pixels = std::make_shared<Pixels>(static_cast<std::size_t>(W) * static_cast<std::size_t>(W));
    m_workspace_32 = std::make_shared<Engine::Texture2D>(W, W, Engine::TextureFormat::RGBA32, false);
    m_workspace_24 = std::make_shared<Engine::Texture2D>(W, W, Engine::TextureFormat::RGB24, false);
}

TextureLoader::Pixels TextureLoader::BytesRGBAToColor32(std::span<const std::uint8_t> bytes) {
    Pixels out(bytes.size() / 4);
    // Pixel 2 reads bytes 8 to 11. The count was rounded down, so 4 * i + 3 stays inside the input
    // even when its length is not a multiple of 4.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
    return out;
}

TextureLoader::Pixels TextureLoader::BytesRGBToColor32(std::span<const std::uint8_t> bytes, std::uint8_t alpha) {
    Pixels out(bytes.size() / 3);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2], alpha};
    return out;
}

// Bounds are tested against the whole arrays, not the row lengths, so the caller must keep left +
// width within a row; a wider region runs on into the next row without an error.
void TextureLoader::copyPixels(std::span<const Engine::Color32> src, int srcRowLength, int srcLeft, int srcBottom,
                               std::span<Engine::Color32> dst, int dstRowLength, int dstLeft, int dstBottom, int width,
                               int height) {
    // Signed sizes let the tests below catch negative indices, which would wrap to large values in
    // an unsigned comparison.
    const auto srcSize = static_cast<std::int64_t>(src.size());
    const auto dstSize = static_cast<std::int64_t>(dst.size());
    for (int r = 0; r < height; ++r) {
        // For a source 1300 pixels wide and a block at left 1024, bottom 512, row 3 starts at (512
        // + 3) * 1300 + 1024 = 670524. Widening before the multiplication keeps large images from
        // overflowing an int.
        const std::int64_t si0 = (static_cast<std::int64_t>(srcBottom) + r) * srcRowLength + srcLeft;
        const std::int64_t di0 = (static_cast<std::int64_t>(dstBottom) + r) * dstRowLength + dstLeft;
        // Whole rows are copied at once; a row that leaves either array is
        // walked to its first bad index, as far as it is good.
        if (width > 0 && si0 >= 0 && di0 >= 0 && si0 + width <= srcSize && di0 + width <= dstSize) {
            std::copy_n(src.begin() + si0, width, dst.begin() + di0);
            continue;
        }
        for (int c = 0; c < width; ++c) {
            const std::int64_t si = si0 + c;
            const std::int64_t di = di0 + c;
            // Pixels before the bad index have already been written when this throws, so a failed
            // copy leaves dst partly changed.
            if (si < 0 || di < 0 || si >= srcSize || di >= dstSize) {
                const std::string error = "Index was outside the bounds of the array.";
                Engine::Debug::LogError("TextureLoader CopyPixels OOR! DestLength: " + std::to_string(dst.size()) +
                                        " DestPos: " + std::to_string(di) + " SrcLength: " + std::to_string(src.size()) +
                                        " SrcPos: " + std::to_string(si) + "\n" + error);
                throw std::out_of_range(error);
            }
            dst[static_cast<std::size_t>(di)] = src[static_cast<std::size_t>(si)];
        }
    }
}

// Hands out the block at m_current_block and moves the index on; null marks the end. The pointer
// goes into m_block_list, so that list must not reallocate while a block is in progress.
const TextureLoader::GridBlockInfo* TextureLoader::getNextBlock() {
    if (m_current_block >= static_cast<int>(m_block_list.size())) return nullptr;
    return &m_block_list[static_cast<std::size_t>(m_current_block++)];
}

void TextureLoader::queueBlock() {
    const GridBlockInfo& block = *m_block;
    // Serves as an identity for consumePixels to compare and is not dereferenced there, since the
    // list may have been cleared by the time the job reports back.
    const GridBlockInfo* key = m_block;
    auto workspace = m_workspace_pixels;
    const int W = WorkspaceSize();
    Engine::Ref<TextureLoader> self(this);
    // The staging array is shared with the worker without a lock: the next
    // block is queued only after this one's consumer has uploaded it. The
    // job takes the source and the block's place, never the destination: an
    // upload stopped meanwhile frees its texture on the main thread at once.
    BackgroundTasks::EnqueueSingleThreaded<bool>(
        [src = block.m_src, srcWidth = block.m_src_width, left = block.m_this_left, bottom = block.m_this_bottom,
         width = block.m_this_width, height = block.m_this_height, workspace, W]() -> bool {
            try {
                // The block lands at the staging array's origin with W as the row length, so one
                // smaller than W leaves older pixels beside and above it. consumePixels copies
                // just the block's own size, which keeps them out of the destination.
                copyPixels(*src, srcWidth, left, bottom, *workspace, W, 0, 0, width, height);
                return true;
            } catch (const std::exception& e) {
                // Turning the exception into false lets the consumer still run and end the upload,
                // instead of leaving the task polling m_block.
                Engine::Debug::LogError(e.what());
                return false;
            }
        },
        [self, key](bool copied) {
            if (self) self->consumePixels(key, copied);
        });
}

void TextureLoader::consumePixels(const GridBlockInfo* block, bool copied) {
    if (block != m_block || !m_block) return;  // an upload that was stopped meanwhile
    if (copied) {
        try {
            auto& workspace = m_block->m_dest_type == BitsPerPixel::RGBA32 ? m_workspace_32 : m_workspace_24;
            // SetPixels32 takes the full W x W array whatever the block's size, and Apply must
            // send it to the GPU before CopyTexture reads it there. Apply's second argument is
            // false to keep the CPU copy, which the next block fills again.
            workspace->SetPixels32(*m_workspace_pixels);
            workspace->Apply(false, false);
            Engine::Graphics::CopyTexture(*workspace, 0, 0, 0, 0, m_block->m_this_width, m_block->m_this_height,
                                          *m_block->m_dest, 0, 0, m_block->m_this_left, m_block->m_this_bottom);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(e.what());
            copied = false;
        }
    }
    // Clearing m_block releases the polling task, and m_block_failed tells it that the blocks did
    // not simply run out. The remaining blocks are not tried.
    if (!copied) {
        m_block_failed = true;
        m_block = nullptr;
        return;
    }
    // Chaining from here starts the next copy as soon as the staging array is free, without
    // waiting for the coroutine's next frame.
    m_block = getNextBlock();
    if (m_block) queueBlock();
}

Engine::Coroutine TextureLoader::smoothTextureUploadTask(std::shared_ptr<const Pixels> source_pixels, int width,
                                                         int height, std::shared_ptr<Engine::Texture2D> dest,
                                                         BitsPerPixel bits, bool update_mipmaps, bool keep_readable,
                                                         TextureAction on_finished) {
    if (!dest || dest->width() != width || dest->height() != height) {
        Engine::Debug::LogError("Can't smooth upload texture! Data and texture are different sizes: " +
                                std::to_string(width) + "x" + std::to_string(height) + " vs " +
                                std::to_string(dest ? dest->width() : 0) + "x" + std::to_string(dest ? dest->height() : 0));
        co_return;
    }
    // A texture with a single level has no mipmaps to update, whatever the caller asked for.
    const bool mipmaps = update_mipmaps && dest->mipmapCount() > 1;
    const auto finish = [&](std::shared_ptr<Engine::Texture2D> result) {
        if (on_finished) on_finished(std::move(result));
    };
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);

    // Without GPU copies the image goes in as one piece, so it takes neither the staging array nor
    // a turn in the m_working queue. It needs at least width * height pixels, and the span cuts
    // off any surplus.
    if (!Engine::Graphics::CopyTextureSupported()) {
        if (!source_pixels || source_pixels->size() < count) {
            finish(nullptr);
            co_return;
        }
        dest->SetPixels32(std::span<const Engine::Color32>(source_pixels->data(), count));
        co_await Engine::NextFrame();
        dest->Apply(mipmaps, keep_readable);
        co_await Engine::NextFrame();
        finish(dest);
        co_return;
    }

    const int W = WorkspaceSize();
    // Rounds up: a width of 1300 gives 2 + 1 = 3 columns, while 1024 gives exactly 2.
    const int columns = width / W + (width % W ? 1 : 0);
    const int rows = height / W + (height % W ? 1 : 0);
    while (m_working) co_await Engine::NextFrame();

    // Ends the upload however the task ends, so later uploads go on, and
    // lets go of its source pixels and destination (the block jobs hold
    // copies of what they use).
    struct Working {
        TextureLoader* loader;
        ~Working() {
            loader->m_working = false;
            loader->m_block = nullptr;
            loader->m_block_list.clear();
        }
    } working{this};
    // Nothing suspends between the wait loop's last check and this line, so when several waiting
    // uploads resume in one frame, the first claims the flag and the others go on waiting.
    m_working = true;
    m_block_failed = false;
    m_block_list.clear();
    // Reserving the final count also keeps the addresses of the blocks steady, which m_block
    // relies on.
    m_block_list.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // The last column takes what is left: 1300 - 2 * 512 = 276 pixels. An exact multiple
            // such as 1024 leaves a full 512.
            const int w = j == columns - 1 ? width - j * W : W;
            const int h = i == rows - 1 ? height - i * W : W;
            // The same left and bottom locate the block in the source and in the destination,
            // since both have the image's full size.
            m_block_list.emplace_back(source_pixels, width, w, h, j * W, i * W, bits, dest);
        }
    }
    m_current_block = 0;
    m_block = getNextBlock();
    // A zero width or height makes no blocks, so m_block is null at once and the wait below is
    // skipped.
    if (m_block) queueBlock();
    while (m_block) co_await Engine::NextFrame();
    m_working = false;
    // Blocks uploaded before the failure stay in dest; the callback's null is what tells the
    // caller not to use it.
    if (m_block_failed) {
        finish(nullptr);
        co_return;
    }
    co_await Engine::NextFrame();
    dest->Apply(mipmaps, keep_readable);
    co_await Engine::NextFrame();
    finish(dest);
}

Engine::Coroutine TextureLoader::smoothTextureUploadTask(std::vector<std::uint8_t> rgb_source, int width, int height,
                                                         std::shared_ptr<Engine::Texture2D> dest, BitsPerPixel bits,
                                                         bool update_mipmaps, bool keep_readable,
                                                         TextureAction on_finished) {
    // Two layers of emptiness: an unset optional means the worker is still busy, while a null
    // pointer inside it means the conversion threw. RunSlow returns only once the optional is set,
    // so dereferencing it below is valid.
    auto pixels = std::make_shared<std::optional<std::shared_ptr<const Pixels>>>();
    std::function<std::shared_ptr<const Pixels>()> convert = [rgb = std::move(rgb_source)]() {
        return std::make_shared<const Pixels>(BytesRGBToColor32(rgb, 255));
    };
    co_await RunSlow<std::shared_ptr<const Pixels>>(std::move(convert), pixels);
    // Fewer than 3 bytes convert to no pixels and end here. An array that is merely too short goes
    // on, and fails in the upload's size check or in copyPixels.
    if (!**pixels || (**pixels)->empty()) {
        if (on_finished) on_finished(nullptr);
        co_return;
    }
    co_await smoothTextureUploadTask(**pixels, width, height, std::move(dest), bits, update_mipmaps, keep_readable,
                                     std::move(on_finished));
}

void TextureLoader::smoothTextureUpload(std::vector<std::uint8_t> rgb_source, int width, int height,
                                        std::shared_ptr<Engine::Texture2D> dest, BitsPerPixel bits,
                                        bool update_mipmaps, bool keep_readable, TextureAction on_finished) {
    StartCoroutine(smoothTextureUploadTask(std::move(rgb_source), width, height, std::move(dest), bits, update_mipmaps,
                                           keep_readable, std::move(on_finished)));
}

void TextureLoader::smoothTextureUpload(std::shared_ptr<const Pixels> source_pixels, int width, int height,
                                        std::shared_ptr<Engine::Texture2D> dest, BitsPerPixel bits,
                                        bool update_mipmaps, bool keep_readable, TextureAction on_finished) {
    StartCoroutine(smoothTextureUploadTask(std::move(source_pixels), width, height, std::move(dest), bits,
                                           update_mipmaps, keep_readable, std::move(on_finished)));
}

std::shared_ptr<Engine::Texture2D> TextureLoader::FromBytesRGB(std::vector<std::uint8_t> rgb, int width, int height,
                                                               Engine::TextureFormat format, BitsPerPixel bits,
                                                               bool use_mipmaps, bool keep_readable,
                                                               TextureAction on_finished) {
    // The caller receives this texture before its pixels are in; on_finished later gets the same
    // object, or null if the upload failed.
    auto texture = std::make_shared<Engine::Texture2D>(width, height, format, use_mipmaps);
    smoothTextureUpload(std::move(rgb), width, height, texture, bits, use_mipmaps, keep_readable,
                        std::move(on_finished));
    return texture;
}

void TextureLoader::FromBytesRGBA(std::vector<std::uint8_t> rgba, int width, int height, Engine::TextureFormat format,
                                  BitsPerPixel bits, bool use_mipmaps, bool keep_readable, TextureAction on_finished) {
    StartCoroutine(FromBytesRGBATask(std::move(rgba), width, height, format, bits, use_mipmaps, keep_readable,
                                     std::move(on_finished)));
}

Engine::Coroutine TextureLoader::FromBytesRGBATask(std::vector<std::uint8_t> rgba, int width, int height,
                                                   Engine::TextureFormat format, BitsPerPixel bits, bool use_mipmaps,
                                                   bool keep_readable, TextureAction on_finished) {
    auto pixels = std::make_shared<std::optional<std::shared_ptr<const Pixels>>>();
    std::function<std::shared_ptr<const Pixels>()> convert = [rgba = std::move(rgba)]() {
        return std::make_shared<const Pixels>(BytesRGBAToColor32(rgba));
    };
    co_await RunSlow<std::shared_ptr<const Pixels>>(std::move(convert), pixels);
    if (!**pixels || (**pixels)->empty()) {
        if (on_finished) on_finished(nullptr);
        co_return;
    }
    // Created after the conversion, so input that yields no pixels costs no texture.
    auto texture = std::make_shared<Engine::Texture2D>(width, height, format, use_mipmaps);
    co_await smoothTextureUploadTask(**pixels, width, height, texture, bits, use_mipmaps, keep_readable,
                                     std::move(on_finished));
}

void TextureLoader::FromFileCache(Engine::Component* consumer, const std::string& fileID, FileTextureAction action,
                                  FileProgressAction progress) {
    FromFileCache(consumer ? consumer->gameObject() : nullptr, fileID, std::move(action), std::move(progress));
}

namespace {
// Keeps the source as a service of the runtime instead of a global, so it belongs to one runtime.
struct FileReads {
    explicit FileReads(Engine::Runtime&) {}
    TextureLoader::FileSource source;
};
}  // namespace

void TextureLoader::SetFileSource(FileSource source) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Removing looks the slot up only: the cache may go while its runtime is torn down.
    if (!source) {
        if (auto* reads = runtime->FindService<FileReads>()) reads->source = nullptr;
        return;
    }
    runtime->Service<FileReads>().source = std::move(source);
}

void TextureLoader::FromFileCache(Engine::GameObject* consumer, const std::string& fileID, FileTextureAction action,
                                  FileProgressAction progress) {
    const FileSource& source = Engine::Runtime::Get().Service<FileReads>().source;
    // The callback runs before this function returns here, so callers must be ready for it during
    // the call.
    if (!source) {
        if (action) action(nullptr, nullptr);
        return;
    }
    // The read may finish after the loader is gone; the Ref lets the callback notice that and
    // still report the metadata without a texture.
    Engine::Ref<TextureLoader> self(this);
    source(
        consumer, fileID,
        [self, action = std::move(action)](const FileData* data, std::shared_ptr<const FileData> kept,
                                           const std::vector<std::uint8_t>* bytes) {
            if (!bytes || !self) {
                if (action) action(data, nullptr);
                return;
            }
            // Decoding outlasts this callback, so the closure owns kept and passes its pointer on
            // instead of data. The bytes are copied into FromEncoded for the same reason.
            self->FromEncoded(*bytes, [kept = std::move(kept), action](std::shared_ptr<Engine::Texture2D> texture) {
                if (action) action(kept.get(), std::move(texture));
            });
        },
        std::move(progress));
}

void TextureLoader::FromEncoded(std::vector<std::uint8_t> bytes, TextureAction action) {
    StartCoroutine(FromEncodedTask(std::move(bytes), std::move(action)));
}

Engine::Coroutine TextureLoader::FromEncodedTask(std::vector<std::uint8_t> bytes, TextureAction action) {
    auto decoded = std::make_shared<std::optional<Decoded>>();
    // Named, not a temporary of the co_await expression: g++ 12 destroys such
    // temporaries twice.
    std::function<Decoded()> decode = [bytes = std::move(bytes)]() { return DecodeImage(bytes); };
    co_await RunSlow<Decoded>(std::move(decode), decoded);
    // The reference stays valid across the await below because the coroutine frame holds decoded.
    Decoded& image = **decoded;
    if (!image.ok) {
        if (action) action(nullptr);
        co_return;
    }
    auto texture = std::make_shared<Engine::Texture2D>(image.width, image.height, Engine::TextureFormat::RGB24, false);
    // Mipmaps are requested, but the texture was made with one level, so the upload task turns
    // that off. The second true releases the CPU copy.
    co_await smoothTextureUploadTask(std::move(image.rgb), image.width, image.height, texture, BitsPerPixel::RGB24, true,
                                     true, std::move(action));
}

}  // namespace Zorvik
