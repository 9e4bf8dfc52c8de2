#include "platform/render/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// Write for `count` pixels in a row, the format chosen once: RGBA32 is
// Color32's own layout, ARGB32 each pixel's four bytes turned by one. Whole
// textures are written a frame at a time (a camera's picture read back), so
// a row is one copy, or a 64-bit move for two pixels, rather than four byte
// stores a pixel.
static_assert(sizeof(Color32) == 4 && alignof(Color32) == 1, "Color32 is the bytes r, g, b, a");
void WriteRow(TextureFormat f, std::uint8_t* out, const Color32* in, std::size_t count) {
    switch (f) {
        case TextureFormat::RGBA32: std::memcpy(out, in, count * 4); return;
        case TextureFormat::ARGB32: {
            // Bytes r g b a as one word: a first is the word turned by a byte.
            constexpr bool little = std::endian::native == std::endian::little;
            std::size_t i = 0;
            if constexpr (little) {
                // Two pixels a 64-bit word, each 32-bit half turned on its own.
                for (; i + 2 <= count; i += 2) {
                    std::uint64_t two;
                    std::memcpy(&two, in + i, 8);
                    two = ((two << 8) & 0xFFFFFF00FFFFFF00u) | ((two >> 24) & 0x000000FF000000FFu);
                    std::memcpy(out + i * 4, &two, 8);
                }
            }
            for (; i < count; ++i) {
                std::uint32_t rgba;
                std::memcpy(&rgba, in + i, 4);
                const std::uint32_t argb = little ? std::rotl(rgba, 8) : std::rotr(rgba, 8);
                std::memcpy(out + i * 4, &argb, 4);
            }
            return;
        }
        case TextureFormat::RGB24:
            for (std::size_t i = 0; i < count; ++i) Write(f, out + i * 3, in[i]);
            return;
    }
}

Color32 Read(TextureFormat f, const std::uint8_t* p) {
    static constexpr std::uint8_t kZero[4] = {0, 0, 0, 0};
    if (!p) p = kZero;
    switch (f) {
        case TextureFormat::RGB24: return {p[0], p[1], p[2], 255};
        case TextureFormat::RGBA32: return {p[0], p[1], p[2], p[3]};
        case TextureFormat::ARGB32: return {p[1], p[2], p[3], p[0]};
    }
    return {};
}
// Level bytes, null for a level that holds none (all zero).
const std::uint8_t* BytesOf(const std::shared_ptr<ZeroedArray<std::uint8_t>>& b) { return b ? b->data() : nullptr; }

std::vector<Color32> ReadAll(TextureFormat f, const std::uint8_t* p, std::size_t count) {
    std::vector<Color32> out(count);
    const std::size_t bpp = BytesPerPixel(f);
    if (!p) {
        if (f == TextureFormat::RGB24) std::fill(out.begin(), out.end(), Color32{0, 0, 0, 255});
        return out;
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = Read(f, p + i * bpp);
    return out;
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear, std::string name)
    : Texture(std::move(name), width, height), m_format(format), m_linear(linear) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        throw std::invalid_argument("Texture2D: size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " outside 1.." + std::to_string(kMaxSide));
    int w = width, h = height;
    for (;;) {
        m_levels.push_back(Level{w, h, nullptr, nullptr});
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

std::size_t Texture2D::LevelBytes(const Level& level) const noexcept {
    return static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height) * BytesPerPixel(m_format);
}

Texture2D::Bytes& Texture2D::OwnCpu(Level& level, bool keep) {
    if (!level.cpu || level.cpu == level.uploaded)
        level.cpu = keep && level.cpu ? std::make_shared<Bytes>(*level.cpu) : std::make_shared<Bytes>(LevelBytes(level));
    return *level.cpu;
}

Texture2D::Bytes& Texture2D::OwnUploaded(Level& level, bool keep) {
    if (!level.uploaded || level.uploaded == level.cpu)
        level.uploaded = keep && level.uploaded ? std::make_shared<Bytes>(*level.uploaded)
                                                : std::make_shared<Bytes>(LevelBytes(level));
    return *level.uploaded;
}

void Texture2D::MakeOwedMips() const {
    if (!m_mipsOwed) return;
    m_mipsOwed = false;
    const std::size_t bpp = BytesPerPixel(m_format);
    // Each texel of a level is the rounded mean of the 2x2 texels above it,
    // the last row and column repeated where a side is odd.
    for (std::size_t m = 1; m < m_levels.size(); ++m) {
        const Level& src = m_levels[m - 1];
        Level& dst = m_levels[m];
        dst.uploaded.reset();
        if (src.uploaded) {
            auto made = std::make_shared<Bytes>(LevelBytes(dst));
            const std::uint8_t* from = src.uploaded->data();
            const std::size_t srcRow = static_cast<std::size_t>(src.width) * bpp;
            std::uint8_t* q = made->data();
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
            dst.uploaded = std::move(made);
        }
        // The CPU levels were made by the same Apply, so they are the same bytes.
        dst.cpu = m_readable ? dst.uploaded : nullptr;
    }
}

std::size_t Texture2D::memoryBytes() const noexcept {
    std::size_t total = 0;
    for (const Level& level : m_levels) {
        if (level.cpu) total += level.cpu->size();
        if (level.uploaded && level.uploaded != level.cpu) total += level.uploaded->size();
    }
    return total;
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
    if (miplevel > 0) MakeOwedMips();
    Level& level = m_levels[static_cast<std::size_t>(miplevel)];
    // Every byte is written, so a buffer of its own need not keep the old ones.
    WriteRow(m_format, OwnCpu(level, false).data(), colors.data(), count);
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
    if (miplevel > 0) MakeOwedMips();
    Level& level = m_levels[static_cast<std::size_t>(miplevel)];
    // A block over the whole level writes every byte: the old ones need not be kept.
    const bool whole = blockWidth == cl.width && blockHeight == cl.height;
    std::uint8_t* base = OwnCpu(level, !whole).data();
    const std::size_t bpp = BytesPerPixel(m_format);
    for (int row = 0; row < blockHeight; ++row)
        WriteRow(m_format, base + (static_cast<std::size_t>(y + row) * cl.width + x) * bpp,
                 colors.data() + static_cast<std::size_t>(row) * blockWidth, static_cast<std::size_t>(blockWidth));
}

std::vector<Color32> Texture2D::GetPixels32(int miplevel) const {
    CheckReadable();
    const Level& level = CheckedLevel(miplevel);
    if (miplevel > 0) MakeOwedMips();
    return ReadAll(m_format, BytesOf(level.cpu),
                   static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height));
}

Color32 Texture2D::GetPixel32(int x, int y, int miplevel) const {
    CheckReadable();
    const Level& level = CheckedLevel(miplevel);
    if (miplevel > 0) MakeOwedMips();
    if (!level.cpu) return Read(m_format, nullptr);
    x = std::clamp(x, 0, level.width - 1);
    y = std::clamp(y, 0, level.height - 1);
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) + static_cast<std::size_t>(x);
    return Read(m_format, level.cpu->data() + i * BytesPerPixel(m_format));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    if (m_readable) {
        if (updateMipmaps && m_levels.size() > 1) {
            // The chain is owed anew from the level 0 uploaded now; the
            // levels above 0 of both copies are replaced by it.
            m_mipsOwed = true;
            for (std::size_t m = 1; m < m_levels.size(); ++m) m_levels[m].cpu = m_levels[m].uploaded = nullptr;
        } else {
            // Levels above 0 upload as the CPU copy holds them, which may be
            // a chain still owed from the upload before.
            MakeOwedMips();
        }
        for (auto& level : m_levels) level.uploaded = level.cpu;
    }
    ++m_applyCount;
    if (makeNoLongerReadable) {
        m_readable = false;
        for (auto& level : m_levels) level.cpu.reset();
    }
}

std::vector<Color32> Texture2D::UploadedPixels32(int miplevel) const {
    const Level& level = CheckedLevel(miplevel);
    if (miplevel > 0) MakeOwedMips();
    return ReadAll(m_format, BytesOf(level.uploaded),
                   static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height));
}

}  // namespace Engine
