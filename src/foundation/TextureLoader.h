#pragma once
// Image data into textures without stalling the frame: decoding and
// conversion run on the worker pool's slow queue; the pixels then go into
// the destination in square blocks of WorkspaceSize a side, one block after
// another over several frames (each block copied into a staging array on the
// single ordered worker, then uploaded through a workspace texture and copied
// on the GPU). Only one block upload runs at a time.
//
// Pixel arrays hold Color32 pixels with rows bottom-up (index y * width + x);
// RGB and RGBA byte arrays use the same order with 3 or 4 bytes a pixel.
//
// A request that cannot finish (undecodable image, no pixels, a failed block
// copy) ends and calls its callback with no texture, so nothing waits forever.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/math/Color32.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureFormat.h"

namespace Engine {
class Component;
class GameObject;
}  // namespace Engine

namespace Zorvik {

class FileData;

class TextureLoader : public Singleton<TextureLoader> {
public:
    enum class BitsPerPixel { RGB24 = 0, RGBA32 = 1 };

    using Pixels = std::vector<Engine::Color32>;
    using TextureAction = std::function<void(std::shared_ptr<Engine::Texture2D>)>;

    struct GridBlockInfo {
        GridBlockInfo(std::shared_ptr<const Pixels> src, int srcWidth, int width, int height, int left, int bottom,
                      BitsPerPixel bits, std::shared_ptr<Engine::Texture2D> dest)
            : m_src(std::move(src)), m_src_width(srcWidth), m_this_width(width), m_this_height(height),
              m_this_left(left), m_this_bottom(bottom), m_dest_type(bits), m_dest(std::move(dest)) {}
        std::shared_ptr<const Pixels> m_src;
        int m_src_width;
        int m_this_width;
        int m_this_height;
        int m_this_left;
        int m_this_bottom;
        BitsPerPixel m_dest_type;
        std::shared_ptr<Engine::Texture2D> m_dest;
    };

    // 1024 on HD devices, which this build has none of.
    static int WorkspaceSize() { return 512; }

    using FileTextureAction = std::function<void(const FileData*, std::shared_ptr<Engine::Texture2D>)>;
    using FileProgressAction = std::function<void(const FileData&, float)>;
    // The file cache's read: the metadata as the cache gave it, a copy of it
    // that may be kept when there are bytes, and the bytes (none: gone,
    // blocked, given up).
    using FileBytesAction =
        std::function<void(const FileData*, std::shared_ptr<const FileData>, const std::vector<std::uint8_t>*)>;
    using FileSource = std::function<void(Engine::GameObject* consumer, const std::string& fileID, FileBytesAction,
                                          FileProgressAction)>;
    // The file cache, above this layer, installs its read while it is
    // registered; without it a file read gets nothing at once.
    static void SetFileSource(FileSource source);

    // Loads the file through the file cache for the consumer (dropped when
    // the consumer goes first) and decodes it as FromEncoded does; action
    // gets the file's metadata and the texture. Without bytes (gone, blocked,
    // given up) it gets the metadata as the cache gave it and no texture at
    // once; an image that does not decode gives no texture.
    void FromFileCache(Engine::GameObject* consumer, const std::string& fileID, FileTextureAction action,
                       FileProgressAction progress = {});
    void FromFileCache(Engine::Component* consumer, const std::string& fileID, FileTextureAction action,
                       FileProgressAction progress = {});

    // Decodes JPEG or PNG bytes on the slow worker into an RGB24 texture
    // without mipmaps whose CPU copy is released; action gets it (or none).
    void FromEncoded(std::vector<std::uint8_t> bytes, TextureAction action);
    // Creates the texture at once and fills it by the block upload.
    std::shared_ptr<Engine::Texture2D> FromBytesRGB(std::vector<std::uint8_t> rgb, int width, int height,
                                                    Engine::TextureFormat format, BitsPerPixel bits,
                                                    bool use_mipmaps, bool keep_readable, TextureAction on_finished);
    // Converts first; the texture is created once the pixels are ready.
    void FromBytesRGBA(std::vector<std::uint8_t> rgba, int width, int height, Engine::TextureFormat format,
                       BitsPerPixel bits, bool use_mipmaps, bool keep_readable, TextureAction on_finished);

    // Fills an existing texture by the block upload, as a task of the loader.
    // keep_readable is the final Apply's release flag: true releases the CPU copy.
    void smoothTextureUpload(std::vector<std::uint8_t> rgb_source, int width, int height,
                             std::shared_ptr<Engine::Texture2D> dest, BitsPerPixel bits, bool update_mipmaps,
                             bool keep_readable, TextureAction on_finished);
    void smoothTextureUpload(std::shared_ptr<const Pixels> source_pixels, int width, int height,
                             std::shared_ptr<Engine::Texture2D> dest, BitsPerPixel bits, bool update_mipmaps,
                             bool keep_readable, TextureAction on_finished);
    // The same tasks, returned for a caller's task to await.
    Engine::Coroutine smoothTextureUploadTask(std::vector<std::uint8_t> rgb_source, int width, int height,
                                              std::shared_ptr<Engine::Texture2D> dest, BitsPerPixel bits,
                                              bool update_mipmaps, bool keep_readable, TextureAction on_finished);
    Engine::Coroutine smoothTextureUploadTask(std::shared_ptr<const Pixels> source_pixels, int width, int height,
                                              std::shared_ptr<Engine::Texture2D> dest, BitsPerPixel bits,
                                              bool update_mipmaps, bool keep_readable, TextureAction on_finished);

    // Length / 4 pixels of r, g, b, a (a remainder is ignored); none for no bytes.
    static Pixels BytesRGBAToColor32(std::span<const std::uint8_t> bytes);
    // Length / 3 pixels of r, g, b with the given alpha; none for no bytes.
    static Pixels BytesRGBToColor32(std::span<const std::uint8_t> bytes, std::uint8_t alpha);
    // Copies a width x height region between pixel arrays; an index outside
    // either array logs "TextureLoader CopyPixels OOR! ..." and throws std::out_of_range.
    static void copyPixels(std::span<const Engine::Color32> src, int srcRowLength, int srcLeft, int srcBottom,
                           std::span<Engine::Color32> dst, int dstRowLength, int dstLeft, int dstBottom, int width,
                           int height);

    bool working() const noexcept { return m_working; }

protected:
    void Wake() override;

private:
    Engine::Coroutine FromBytesRGBATask(std::vector<std::uint8_t> rgba, int width, int height,
                                        Engine::TextureFormat format, BitsPerPixel bits, bool use_mipmaps,
                                        bool keep_readable, TextureAction on_finished);
    Engine::Coroutine FromEncodedTask(std::vector<std::uint8_t> bytes, TextureAction action);
    const GridBlockInfo* getNextBlock();
    void queueBlock();
    void consumePixels(const GridBlockInfo* block, bool copied);

    std::shared_ptr<Pixels> m_workspace_pixels;
    std::shared_ptr<Engine::Texture2D> m_workspace_24;
    std::shared_ptr<Engine::Texture2D> m_workspace_32;
    bool m_working = false;
    int m_current_block = 0;
    std::vector<GridBlockInfo> m_block_list;
    const GridBlockInfo* m_block = nullptr;
    bool m_block_failed = false;
};

}  // namespace Zorvik
