#include "platform/render/Texture2D.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

namespace {
void Write(TextureFormat f, std::uint8_t* p, const Color32& c) {
    switch (f) {
        case TextureFormat::RGB24: p[0] = c.r; p[1] = c.g; p[2] = c.b; break;
        case TextureFormat::RGBA32: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; break;
        case TextureFormat::ARGB32: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; break;
    }
}

Color32 Read(TextureFormat f, const std::uint8_t* p) {
    switch (f) {
        case TextureFormat::RGB24: return {p[0], p[1], p[2], 255};
        case TextureFormat::RGBA32: return {p[0], p[1], p[2], p[3]};
        case TextureFormat::ARGB32: return {p[1], p[2], p[3], p[0]};
    }
    return {};
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear, std::string name)
    : Texture(std::move(name), width, height), m_format(format), m_linear(linear) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        throw std::invalid_argument("Texture2D: size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " outside 1.." + std::to_string(kMaxSide));
    int w = width, h = height;
    for (;;) {
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * BytesPerPixel(format);
        m_levels.push_back(Level{w, h, std::vector<std::uint8_t>(bytes, 0), std::vector<std::uint8_t>(bytes, 0)});
        if (!mipChain || (w == 1 && h == 1)) break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

const Texture2D::Level& Texture2D::CheckedLevel(int mip) const {
    if (mip < 0 || mip >= mipmapCount())
        throw std::out_of_range("Texture2D: mip level " + std::to_string(mip) + " of " + std::to_string(mipmapCount()));
    return m_levels[static_cast<std::size_t>(mip)];
}

void Texture2D::CheckReadable() const {
    if (!m_readable)
        throw std::runtime_error("Texture '" + name() + "' is not readable: its CPU copy was released");
}

int Texture2D::MipWidth(int mip) const { return CheckedLevel(mip).width; }
int Texture2D::MipHeight(int mip) const { return CheckedLevel(mip).height; }

void Texture2D::SetPixels32(std::span<const Color32> colors, int miplevel) {
    CheckReadable();
    const Level& cl = CheckedLevel(miplevel);
    const std::size_t count = static_cast<std::size_t>(cl.width) * static_cast<std::size_t>(cl.height);
    if (colors.size() != count)
        throw std::invalid_argument("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " pixels for a " +
                                    std::to_string(cl.width) + "x" + std::to_string(cl.height) + " level");
    Level& level = m_levels[static_cast<std::size_t>(miplevel)];
    const std::size_t bpp = BytesPerPixel(m_format);
    for (std::size_t i = 0; i < count; ++i) Write(m_format, level.cpu.data() + i * bpp, colors[i]);
}

void Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors,
                            int miplevel) {
    CheckReadable();
    const Level& cl = CheckedLevel(miplevel);
    if (blockWidth < 0 || blockHeight < 0)
        throw std::invalid_argument("Texture2D.SetPixels32: a block of " + std::to_string(blockWidth) + "x" +
                                    std::to_string(blockHeight));
    const std::size_t count = static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight);
    if (colors.size() != count)
        throw std::invalid_argument("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " pixels for a " +
                                    std::to_string(blockWidth) + "x" + std::to_string(blockHeight) + " block");
    if (count == 0) return;
    if (x < 0 || y < 0 || x > cl.width - blockWidth || y > cl.height - blockHeight)
        throw std::invalid_argument("Texture2D.SetPixels32: a " + std::to_string(blockWidth) + "x" +
                                    std::to_string(blockHeight) + " block at " + std::to_string(x) + "," +
                                    std::to_string(y) + " outside a " + std::to_string(cl.width) + "x" +
                                    std::to_string(cl.height) + " level");
    Level& level = m_levels[static_cast<std::size_t>(miplevel)];
    const std::size_t bpp = BytesPerPixel(m_format);
    for (int row = 0; row < blockHeight; ++row) {
        std::uint8_t* out = level.cpu.data() + (static_cast<std::size_t>(y + row) * cl.width + x) * bpp;
        const Color32* in = colors.data() + static_cast<std::size_t>(row) * blockWidth;
        for (int i = 0; i < blockWidth; ++i, out += bpp) Write(m_format, out, in[i]);
    }
}

std::vector<Color32> Texture2D::GetPixels32(int miplevel) const {
    CheckReadable();
    const Level& level = CheckedLevel(miplevel);
    const std::size_t bpp = BytesPerPixel(m_format);
    std::vector<Color32> out(level.cpu.size() / bpp);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Read(m_format, level.cpu.data() + i * bpp);
    return out;
}

Color32 Texture2D::GetPixel32(int x, int y, int miplevel) const {
    CheckReadable();
    const Level& level = CheckedLevel(miplevel);
    x = std::clamp(x, 0, level.width - 1);
    y = std::clamp(y, 0, level.height - 1);
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) + static_cast<std::size_t>(x);
    return Read(m_format, level.cpu.data() + i * BytesPerPixel(m_format));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    if (m_readable) {
        const std::size_t bpp = BytesPerPixel(m_format);
        if (updateMipmaps) {
            // Each texel of a level is the rounded mean of the 2x2 texels
            // above it, the last row and column repeated where a side is odd.
            for (std::size_t m = 1; m < m_levels.size(); ++m) {
                const Level& src = m_levels[m - 1];
                Level& dst = m_levels[m];
                const std::uint8_t* from = src.cpu.data();
                const std::size_t srcRow = static_cast<std::size_t>(src.width) * bpp;
                std::uint8_t* q = dst.cpu.data();
                for (int y = 0; y < dst.height; ++y) {
                    const std::uint8_t* r0 = from + static_cast<std::size_t>(std::min(src.height - 1, 2 * y)) * srcRow;
                    const std::uint8_t* r1 = from + static_cast<std::size_t>(std::min(src.height - 1, 2 * y + 1)) * srcRow;
                    for (int x = 0; x < dst.width; ++x, q += bpp) {
                        const std::size_t c0 = static_cast<std::size_t>(std::min(src.width - 1, 2 * x)) * bpp;
                        const std::size_t c1 = static_cast<std::size_t>(std::min(src.width - 1, 2 * x + 1)) * bpp;
                        for (std::size_t k = 0; k < bpp; ++k)
                            q[k] = static_cast<std::uint8_t>(
                                (unsigned{r0[c0 + k]} + r0[c1 + k] + r1[c0 + k] + r1[c1 + k] + 2) / 4);
                    }
                }
            }
        }
        for (auto& level : m_levels) level.uploaded = level.cpu;
    }
    ++m_applyCount;
    if (makeNoLongerReadable) {
        m_readable = false;
        for (auto& level : m_levels) {
            level.cpu.clear();
            level.cpu.shrink_to_fit();
        }
    }
}

std::vector<Color32> Texture2D::UploadedPixels32(int miplevel) const {
    const Level& level = CheckedLevel(miplevel);
    const std::size_t bpp = BytesPerPixel(m_format);
    std::vector<Color32> out(level.uploaded.size() / bpp);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Read(m_format, level.uploaded.data() + i * bpp);
    return out;
}

}  // namespace Engine
