#pragma once
// The colour buffer of a render target (the screen, a render texture, one
// face of a cube render texture): width x height RGBA pixels, rows bottom-up
// as textures keep them. A buffer cleared as a whole holds one colour and no
// pixel array until a part of it is written, so the big targets of the
// capture tools cost nothing while cameras only clear them. A buffer written
// in part once keeps its array across later clears (its pixels stale while
// uniform), so a camera that clears and draws a part every frame reuses it
// rather than allocating and constructing it anew.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Color32.h"

namespace Engine {

class PixelSurface {
public:
    PixelSurface(int width, int height, Color32 fill = Color32(0, 0, 0, 255));

    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }
    // A new size; every pixel takes the current fill colour.
    void Resize(int width, int height);

    // Every pixel.
    void Fill(Color32 colour);
    // The pixels of the rectangle that lie inside the buffer.
    void FillRect(int x, int y, int width, int height, Color32 colour);
    // Outside the buffer: ignored (Set) or transparent black (Get).
    void Set(int x, int y, Color32 colour);
    Color32 Get(int x, int y) const;
    // Pixels x0 to x1 - 1 of row y into out (both cut to the buffer by the caller).
    void CopyRow(int y, int x0, int x1, Color32* out) const;
    // Rows y0 to y1 - 1, whole, as the one run of pixels they are, to read
    // without a copy; empty while uniform (no pixel array) or for rows
    // outside the buffer.
    std::span<const Color32> Rows(int y0, int y1) const noexcept;

    // Row y (0 to height - 1) to write width pixels into; the buffer stops
    // being uniform.
    Color32* Row(int y);

    // One colour everywhere (the last Fill, nothing written since).
    bool uniform() const noexcept { return m_uniform; }
    Color32 fillColour() const noexcept { return m_fill; }

private:
    void Materialise();

    int m_width;
    int m_height;
    Color32 m_fill;
    bool m_uniform = true;
    // width x height pixels once written in part; while uniform, empty or stale.
    std::vector<Color32> m_pixels;
};

}  // namespace Engine
