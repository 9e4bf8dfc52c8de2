#pragma once
// A cube map texture: six square faces (CubemapFace order +X, -X, +Y, -Y,
// +Z, -Z) of one size and format, each a CPU pixel buffer (rows bottom-up,
// pixel (x, y) at y * width + x) and what was uploaded by Apply, without
// mipmaps. Throws std::invalid_argument for a size below 1 or above the cap.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Color32.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureFormat.h"

namespace Engine {

class Cubemap : public Texture {
public:
    static constexpr int kFaces = 6;
    Cubemap(int size, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false, std::string name = {});

    TextureFormat format() const noexcept { return m_format; }
    // Exactly size * size pixels, else std::invalid_argument.
    void SetPixels32(std::span<const Color32> colors, CubemapFace face);
    const std::vector<Color32>& GetPixels32(CubemapFace face) const { return m_cpu[Index(face)]; }
    Color32 GetPixel32(CubemapFace face, int x, int y) const;
    // Uploads every face's CPU copy.
    void Apply();
    const std::vector<Color32>& UploadedPixels32(CubemapFace face) const { return m_uploaded[Index(face)]; }
    std::uint64_t applyCount() const noexcept { return m_applyCount; }

private:
    static std::size_t Index(CubemapFace face) { return static_cast<std::size_t>(face); }
    TextureFormat m_format;
    std::array<std::vector<Color32>, kFaces> m_cpu;
    std::array<std::vector<Color32>, kFaces> m_uploaded;
    std::uint64_t m_applyCount = 0;
};

}  // namespace Engine
