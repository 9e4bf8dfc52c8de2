#pragma once
// PNG files among the resources load as readable 8-bit RGBA textures
// (rows bottom-up, as textures store them), without mipmaps.

#include <memory>

#include "platform/engine/Asset.h"

namespace Engine {

struct ResourceFile;

class TextureFile {
public:
    // The resource kind (".png"); null for a file that does not decode or
    // whose size is outside the texture caps.
    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);
};

}  // namespace Engine
