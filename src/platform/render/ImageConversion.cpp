#include "platform/render/ImageConversion.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/engine/Resources.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureFile.h"

namespace {
// stb's PNG writer with zlib's deflate in place of its own (faster, and the
// same bytes on every machine with the same zlib). The buffer is freed by
// stb with free().
unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int quality) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), std::clamp(quality, 1, 9)) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}
}  // namespace

// A private copy of the writer (static functions), so that it cannot clash
// with the native helper library's.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_ZLIB_COMPRESS ZlibCompress
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace Engine {

std::vector<std::uint8_t> ImageConversion::EncodeToPNG(const Texture2D& texture) {
    const auto pixels = texture.GetPixels32(0);  // throws when not readable
    const int w = texture.MipWidth(0);
    const int h = texture.MipHeight(0);
    std::vector<std::uint8_t> topDown(pixels.size() * 4);
    for (int y = 0; y < h; ++y) {
        const Color32* src = pixels.data() + static_cast<std::size_t>(h - 1 - y) * w;
        std::uint8_t* dst = topDown.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            dst[x * 4 + 0] = src[x].r;
            dst[x * 4 + 1] = src[x].g;
            dst[x * 4 + 2] = src[x].b;
            dst[x * 4 + 3] = src[x].a;
        }
    }
    std::vector<std::uint8_t> out;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(
            static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &out, w, h, 4, topDown.data(), w * 4))
        throw std::runtime_error("EncodeToPNG failed for a " + std::to_string(w) + "x" + std::to_string(h) +
                                 " texture");
    return out;
}

std::shared_ptr<Texture2D> ImageConversion::DecodePNG(std::string_view bytes) {
    ResourceFile file;
    file.extension = ".png";
    file.contents = std::string(bytes);
    return std::dynamic_pointer_cast<Texture2D>(TextureFile::FromFile(file));
}

}  // namespace Engine
