#pragma once
// Copies between textures, as the GPU would do them.

#include "platform/render/Texture2D.h"

namespace Engine {

class Graphics {
public:
    // Whether the device copies between textures on the GPU: the device
    // description's "graphics.copyTextureSupport" (true when missing).
    static bool CopyTextureSupported();

    // Copies a region of one mip level's uploaded data into another texture's
    // uploaded data. Formats must match (std::invalid_argument); a region
    // outside either level is std::out_of_range. When both textures are
    // readable the CPU copy is copied too, so a later Apply keeps the region.
    static void CopyTexture(const Texture2D& src, int srcElement, int srcMip, int srcX, int srcY, int srcWidth,
                            int srcHeight, Texture2D& dst, int dstElement, int dstMip, int dstX, int dstY);
};

}  // namespace Engine
