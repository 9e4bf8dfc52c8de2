/*
 * Decodes an in-memory PNG with libpng's simplified API in two stages: the header read gives the
 * size, which is checked before pixel memory is allocated, and the finish read then fills the
 * buffer handed to the texture.
 */
#include "platform/render/TextureFile.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/render/Texture2D.h"

namespace Engine {

std::shared_ptr<Asset> TextureFile::FromFile(const ResourceFile& file) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, file.contents.data(), file.contents.size())) {
        png_image_free(&img);
        return nullptr;
    }
    const auto w = static_cast<std::int64_t>(img.width), h = static_cast<std::int64_t>(img.height);
    if (w < 1 || h < 1 || w > Texture2D::kMaxSide || h > Texture2D::kMaxSide) {
        png_image_free(&img);
        Debug::LogError("Texture resource " + file.name + " is " + std::to_string(w) + "x" + std::to_string(h) +
                        ", outside the texture caps");
        return nullptr;
    }
    // Asking for this format makes libpng convert grey, palette or 16-bit input, so each pixel
    // takes 4 bytes, as the stride below expects.
    img.format = PNG_FORMAT_RGBA;
    std::vector<Color32> pixels(static_cast<std::size_t>(w * h));
    // A negative stride writes the last row first: bottom-up, as textures keep rows.
    if (!png_image_finish_read(&img, nullptr, pixels.data(), -static_cast<png_int_32>(w * 4), nullptr)) {
        png_image_free(&img);
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(static_cast<int>(w), static_cast<int>(h), TextureFormat::RGBA32, false,
                                               false, file.name);
    texture->SetPixels32(pixels);
    // Uploads level 0 and keeps the CPU copy readable; with no mip chain there is nothing to
    // rebuild.
    texture->Apply(false, false);
    return texture;
}

}  // namespace Engine
