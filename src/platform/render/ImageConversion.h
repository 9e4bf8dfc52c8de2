#pragma once
// Pictures as files: a texture's level 0 encoded as PNG (libpng, 8-bit RGBA)
// or JPEG (libjpeg-turbo, 8-bit RGB, alpha dropped), rows written top-down as
// image files hold them, and PNG bytes decoded into a new readable texture.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

class Texture2D;

class ImageConversion {
public:
    // The CPU copy of level 0; std::runtime_error when the texture is no
    // longer readable or the encoder fails.
    static std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
    // The same at a quality of 1 to 100 (clamped), the engine's default 75.
    static std::vector<std::uint8_t> EncodeToJPG(const Texture2D& texture, int quality = 75);
    // Null when the bytes are no PNG or the picture is outside the texture caps.
    static std::shared_ptr<Texture2D> DecodePNG(std::string_view bytes);
};

}  // namespace Engine
