#pragma once
// A 2D texture as CPU pixel buffers, one per mip level, in the order of the
// engine: rows bottom-up, pixel (x, y) at y * width + x.
//
// SetPixels32 writes the CPU (readable) copy; Apply uploads it: the uploaded
// data is what Graphics::CopyTexture reads and writes and what a renderer
// would show. Apply(..., makeNoLongerReadable = true) releases the CPU copy,
// after which reading or writing pixels throws.
//
// Memory: a level nothing has written holds no bytes (it reads as zero); a
// level whose CPU copy and upload are equal holds them once, until a write
// to one of them parts them; and the mip chain an Apply asks for is made
// from the uploaded level 0 the first time a level above 0 is read or
// written, so a texture whose mips nothing reads never holds them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/ZeroedArray.h"
#include "platform/math/Color32.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureFormat.h"

namespace Engine {

class Texture2D : public Texture {
public:
    // Throws std::invalid_argument for a size below 1 x 1 or above the cap.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true,
              bool linear = false, std::string name = {});

    // True for a plain 2D texture (not a render target, cube or other kind).
    static bool IsPlain(const Texture* texture) noexcept { return dynamic_cast<const Texture2D*>(texture) != nullptr; }

    // Caps a texture's side against sizes nobody can hold.
    static constexpr int kMaxSide = 16384;

    TextureFormat format() const noexcept { return m_format; }
    int mipmapCount() const noexcept { return static_cast<int>(m_levels.size()); }
    bool linear() const noexcept { return m_linear; }
    bool isReadable() const noexcept { return m_readable; }
    int MipWidth(int mip) const;
    int MipHeight(int mip) const;

    // Exactly MipWidth * MipHeight pixels, else std::invalid_argument;
    // std::runtime_error once no longer readable; a bad mip is std::out_of_range.
    void SetPixels32(std::span<const Color32> colors, int miplevel = 0);
    // The block of blockWidth x blockHeight pixels from (x, y), rows bottom-up:
    // exactly that many colours, and a block inside the level, else
    // std::invalid_argument (an empty block writes nothing); the same
    // std::runtime_error and std::out_of_range as above.
    void SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors, int miplevel = 0);
    std::vector<Color32> GetPixels32(int miplevel = 0) const;
    Color32 GetPixel32(int x, int y, int miplevel = 0) const;

    // Uploads the CPU copy; with updateMipmaps levels 1 and up are first
    // rebuilt from level 0 (2 x 2 box filter).
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

    // The uploaded data of one level, as pixels (RGB24 reads alpha 255).
    std::vector<Color32> UploadedPixels32(int miplevel = 0) const;
    std::uint64_t applyCount() const noexcept { return m_applyCount; }

    // Bytes of pixel data this texture holds now (a buffer shared by the CPU
    // copy and the upload counted once).
    std::size_t memoryBytes() const noexcept;

private:
    friend class Graphics;
    using Bytes = ZeroedArray<std::uint8_t>;
    struct Level {
        int width;
        int height;
        // Null: all zero. The two may be one buffer while their bytes agree.
        std::shared_ptr<Bytes> cpu;
        std::shared_ptr<Bytes> uploaded;
    };
    const Level& CheckedLevel(int mip) const;
    void CheckReadable() const;
    std::size_t LevelBytes(const Level& level) const noexcept;
    // The level's CPU copy or upload, alone and allocated, to be written:
    // `keep` copies the bytes it had, else they are left zero.
    Bytes& OwnCpu(Level& level, bool keep);
    Bytes& OwnUploaded(Level& level, bool keep);
    // Makes the mip chain an Apply asked for, if it is still owed.
    void MakeOwedMips() const;

    TextureFormat m_format;
    bool m_linear;
    bool m_readable = true;
    // Made on demand (MakeOwedMips), hence mutable.
    mutable std::vector<Level> m_levels;
    // Levels 1 and up of both copies are owed: the box chain of the uploaded level 0.
    mutable bool m_mipsOwed = false;
    std::uint64_t m_applyCount = 0;
};

}  // namespace Engine
