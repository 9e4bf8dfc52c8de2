#pragma once
// Copies between textures, as the GPU would do them.

#include "platform/render/Texture2D.h"

namespace Engine {
class Material;
}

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

    // Copies the rendered image to the output through a material's pass
    // (-1: every pass). Recorded in the running render pass (RenderPass::
    // blits) with the material's values as they are now; outside a pass it
    // does nothing.
    static void Blit(const Material& material, int pass = -1);
};

}  // namespace Engine
