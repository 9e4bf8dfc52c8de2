/*
 * Copies texture regions in memory and records full-image blits for the running pass. CopyTexture
 * checks everything first, then settles owed mips, then copies row by row, so a rejected call
 * changes no pixels. Blit stores a copy of the material and the pass number in the current pass
 * for others to read.
 */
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
        // Subtracting the region from the level avoids overflow in x + w. For a level 8 wide and a
        // region 4 wide, x may be 0 to 4.
        return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x <= W - w && y <= H - h;
    };
    if (!inside(srcX, srcY, srcWidth, srcHeight, s.width, s.height) ||
        !inside(dstX, dstY, srcWidth, srcHeight, d.width, d.height))
        throw std::out_of_range("Graphics.CopyTexture: region " + std::to_string(srcWidth) + "x" +
                                std::to_string(srcHeight) + " outside a texture");
    const std::size_t bpp = BytesPerPixel(src.format());
    // Owed mips are made first: a copy into level 0 does not make them again.
    if (srcMip > 0) src.MakeOwedMips();
    // This comes before the empty-region return, so even a copy of no pixels settles the mips.
    dst.MakeOwedMips();
    const auto copy = [&](const std::uint8_t* from, std::uint8_t* to) {
        for (int r = 0; r < srcHeight; ++r) {
            // In a level 8 wide with 4 bytes per pixel, a region at (2, 1) starts at byte (1 * 8 +
            // 2) * 4 = 40.
            std::uint8_t* out = to + (static_cast<std::size_t>(dstY + r) * d.width + dstX) * bpp;
            const std::size_t n = static_cast<std::size_t>(srcWidth) * bpp;
            if (from)
                std::memmove(out, from + (static_cast<std::size_t>(srcY + r) * s.width + srcX) * bpp, n);
            else
                std::memset(out, 0, n);
        }
    };
    // A level without a buffer gives null, which the copy above treats as zeros.
    const auto bytes = [](const std::shared_ptr<Texture2D::Bytes>& b) { return b ? b->data() : nullptr; };
    if (srcWidth == 0 || srcHeight == 0) return;
    auto& level = dst.m_levels[static_cast<std::size_t>(dstMip)];
    // Readable on both sides: the CPU copies follow, as on the device. Where
    // both sides hold each level once, the one buffer takes the one copy.
    const bool both = src.isReadable() && dst.isReadable();
    if (both && s.cpu == s.uploaded && level.cpu == level.uploaded) {
        // Both pointers get the same new buffer, so the level still holds its data once.
        if (!level.uploaded) level.uploaded = level.cpu = std::make_shared<Texture2D::Bytes>(dst.LevelBytes(level));
        copy(bytes(s.uploaded), level.uploaded->data());
        return;
    }
    // From here uploaded and CPU data may differ, so each is copied from its own counterpart. The
    // CPU side is left alone unless both textures are readable.
    std::uint8_t* up = dst.OwnUploaded(level, true).data();
    std::uint8_t* cpu = both ? dst.OwnCpu(level, true).data() : nullptr;
    copy(bytes(s.uploaded), up);
    if (cpu) copy(bytes(s.cpu), cpu);
}

void Graphics::Blit(const Material& material, int pass) {
    RenderPass* current = RenderLoop::Instance().currentPass();
    if (!current) return;
    current->blits.push_back({std::make_shared<const Material>(material), pass});
}

}  // namespace Engine
