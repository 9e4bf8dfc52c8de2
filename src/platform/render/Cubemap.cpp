/*
 * Keeps six square faces of pixels on the CPU and copies them as a whole into a second set that
 * stands for the uploaded texture. Setting a face changes only the CPU set; the uploaded faces are
 * empty until the first Apply and keep their old pixels until the next one.
 */
#include "platform/render/Cubemap.h"

#include <stdexcept>

#include "platform/render/Texture2D.h"

namespace Engine {

namespace {
// Called in the base-class initialiser, so a bad size throws before a face is allocated.
int CheckedSize(int size) {
    if (size < 1 || size > Texture2D::kMaxSide) throw std::invalid_argument("Cubemap: bad face size " + std::to_string(size));
    return size;
}
}  // namespace

Cubemap::Cubemap(int size, TextureFormat format, bool mipChain, std::string name)
    : Texture(std::move(name), CheckedSize(size), size), m_format(format) {
    (void)mipChain;  // faces keep one level
    for (auto& face : m_cpu) face.assign(std::size_t(size) * std::size_t(size), Color32());
}

void Cubemap::SetPixels32(std::span<const Color32> colors, CubemapFace face) {
    if (colors.size() != std::size_t(width()) * std::size_t(width()))
        throw std::invalid_argument("Cubemap::SetPixels32: " + std::to_string(colors.size()) + " pixels for a face of " +
                                    std::to_string(width()) + " x " + std::to_string(width()));
    m_cpu[Index(face)].assign(colors.begin(), colors.end());
}

Color32 Cubemap::GetPixel32(CubemapFace face, int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= width()) throw std::out_of_range("Cubemap::GetPixel32");
    // Rows are width() long: in a face of 4, pixel (1, 2) is at 2 * 4 + 1 = 9.
    return m_cpu[Index(face)][std::size_t(y) * std::size_t(width()) + std::size_t(x)];
}

void Cubemap::Apply() {
    m_uploaded = m_cpu;
    ++m_applyCount;
}

}  // namespace Engine
