#include "platform/render/Graphics.h"

#include "platform/render/Material.h"
#include "platform/render/RenderLoop.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

bool Graphics::CopyTextureSupported() {
    return Runtime::Get().Service<DeviceDescription>().GetBool("graphics.copyTextureSupport", true);
}

void Graphics::CopyTexture(const Texture2D& src, int srcElement, int srcMip, int srcX, int srcY, int srcWidth,
                           int srcHeight, Texture2D& dst, int dstElement, int dstMip, int dstX, int dstY) {
    if (srcElement != 0 || dstElement != 0) throw std::out_of_range("Graphics.CopyTexture: 2D textures have element 0 only");
    if (src.format() != dst.format()) throw std::invalid_argument("Graphics.CopyTexture: formats differ");
    const auto& s = src.CheckedLevel(srcMip);
    const auto& d = dst.CheckedLevel(dstMip);
    const auto inside = [](int x, int y, int w, int h, int W, int H) {
        return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x <= W - w && y <= H - h;
    };
    if (!inside(srcX, srcY, srcWidth, srcHeight, s.width, s.height) ||
        !inside(dstX, dstY, srcWidth, srcHeight, d.width, d.height))
        throw std::out_of_range("Graphics.CopyTexture: region " + std::to_string(srcWidth) + "x" +
                                std::to_string(srcHeight) + " outside a texture");
    const std::size_t bpp = BytesPerPixel(src.format());
    const auto copy = [&](const std::vector<std::uint8_t>& from, std::vector<std::uint8_t>& to) {
        for (int r = 0; r < srcHeight; ++r)
            std::memcpy(to.data() + (static_cast<std::size_t>(dstY + r) * d.width + dstX) * bpp,
                        from.data() + (static_cast<std::size_t>(srcY + r) * s.width + srcX) * bpp,
                        static_cast<std::size_t>(srcWidth) * bpp);
    };
    auto& level = dst.m_levels[static_cast<std::size_t>(dstMip)];
    copy(s.uploaded, level.uploaded);
    // Readable on both sides: the CPU copies follow, as on the device.
    if (src.isReadable() && dst.isReadable()) copy(s.cpu, level.cpu);
}

void Graphics::Blit(const Material& material, int pass) {
    RenderPass* current = RenderLoop::Instance().currentPass();
    if (!current) return;
    current->blits.push_back({std::make_shared<const Material>(material), pass});
}

}  // namespace Engine
