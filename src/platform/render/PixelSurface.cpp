/*
 * Keeps a pixel buffer in one of two states: uniform, where m_fill alone is the picture, or
 * materialised, where m_pixels is. Whole-buffer clears go back to uniform, and the first write
 * that would change a pixel calls Materialise, which spreads the fill colour over the array. While
 * m_uniform is set the array may be empty or stale, so reads test the flag before touching it.
 */
#include "platform/render/PixelSurface.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/render/Texture2D.h"

namespace Engine {

namespace {
void CheckSize(int width, int height) {
    if (width < 1 || height < 1 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide)
        throw std::invalid_argument("render target size out of range");
}

// n pixels of one colour: a few set one by one, then copied onto the rest
// in doubling runs (a megapixel target is filled every frame it is drawn).
void FillPixels(Color32* out, std::size_t n, Color32 colour) {
    // With n = 100, 16 pixels are set singly, then runs of 16, 32 and 36 complete it. A run is
    // never longer than what is already done, so source and destination of the memcpy don't
    // overlap.
    const std::size_t first = std::min<std::size_t>(n, 16);
    std::fill(out, out + first, colour);
    for (std::size_t done = first; done < n;) {
        const std::size_t run = std::min(done, n - done);
        std::memcpy(out + done, out, run * sizeof(Color32));
        done += run;
    }
}
}  // namespace

PixelSurface::PixelSurface(int width, int height, Color32 fill) : m_width(width), m_height(height), m_fill(fill) {
    CheckSize(width, height);
}

void PixelSurface::Resize(int width, int height) {
    // Checked before any member changes, so a refused size leaves the surface as it was.
    CheckSize(width, height);
    m_width = width;
    m_height = height;
    // The old pixels are laid out for the old width; emptying the array makes the next Materialise
    // build it for the new size.
    m_pixels.clear();
    m_uniform = true;
}

void PixelSurface::Fill(Color32 colour) {
    m_fill = colour;
    m_uniform = true;  // the array stays for the next partial write
}

void PixelSurface::FillRect(int x, int y, int width, int height, Color32 colour) {
    // On a 4 x 4 buffer, x = -2 with width 5 is cut to columns 0 to 2.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + width, m_width);
    const int y1 = std::min(y + height, m_height);
    if (x0 >= x1 || y0 >= y1) return;
    // Covering the whole buffer counts as a clear, so it stays uniform and needs no array.
    if (x0 == 0 && y0 == 0 && x1 == m_width && y1 == m_height) {
        Fill(colour);
        return;
    }
    if (uniform() && m_fill == colour) return;
    Materialise();
    const std::size_t w = static_cast<std::size_t>(x1 - x0);
    // The first row is filled once and then serves as the source for the rows above it.
    Color32* const top = m_pixels.data() + static_cast<std::size_t>(y0) * m_width + x0;
    FillPixels(top, w, colour);
    for (int row = y0 + 1; row < y1; ++row)
        std::memcpy(m_pixels.data() + static_cast<std::size_t>(row) * m_width + x0, top, w * sizeof(Color32));
}

void PixelSurface::Set(int x, int y, Color32 colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    if (uniform() && m_fill == colour) return;
    Materialise();
    m_pixels[static_cast<std::size_t>(y) * m_width + x] = colour;
}

Color32 PixelSurface::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color32(0, 0, 0, 0);
    if (uniform()) return m_fill;
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

void PixelSurface::CopyRow(int y, int x0, int x1, Color32* out) const {
    // The row is checked even when the column range is empty; an empty range then writes nothing.
    if (y < 0 || y >= m_height || x0 < 0 || x1 > m_width) throw std::out_of_range("render target row out of range");
    if (x0 >= x1) return;
    if (uniform())
        std::fill(out, out + (x1 - x0), m_fill);
    else
        std::copy_n(m_pixels.data() + static_cast<std::size_t>(y) * m_width + x0, x1 - x0, out);
}

std::span<const Color32> PixelSurface::Rows(int y0, int y1) const noexcept {
    if (uniform() || y0 < 0 || y1 > m_height || y0 >= y1) return {};
    return std::span<const Color32>(m_pixels).subspan(static_cast<std::size_t>(y0) * m_width,
                                                      static_cast<std::size_t>(y1 - y0) * m_width);
}

Color32* PixelSurface::Row(int y) {
    if (y < 0 || y >= m_height) throw std::out_of_range("render target row out of range");
    // Writes through the returned pointer show only until the next Fill, which makes the surface
    // uniform again; Resize ends the pointer's use.
    Materialise();
    return m_pixels.data() + static_cast<std::size_t>(y) * m_width;
}

void PixelSurface::Materialise() {
    if (!m_uniform) return;
    const std::size_t n = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    m_pixels.resize(n);  // made once; kept across clears
    FillPixels(m_pixels.data(), n, m_fill);
    // Cleared last: if the resize throws, the surface is still uniform and readable.
    m_uniform = false;
}

}  // namespace Engine
