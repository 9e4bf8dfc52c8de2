/*
 * Clears cube faces, copies textures onto render targets and reads targets back into textures,
 * working on the PixelSurface behind each target. Blit makes its destination active and picks
 * Unwrap for a cube source or Scale for a flat one; ReadPixels reads whichever surface is current,
 * so a Blit beforehand decides what it sees. Uniform surfaces take a short path where one colour
 * is enough, which avoids building pixel arrays.
 */
#include "platform/render/RenderCapture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace Engine {

namespace {

// The cube face a direction points into, and where on that face (0..1 from
// the face's lower-left corner), by the usual cube-map face conventions.
std::pair<CubemapFace, std::pair<float, float>> CubeLookup(float x, float y, float z) {
    // The axis with the largest magnitude picks the face, x winning ties over y and z, and y over
    // z. Dividing the other two by it gives -1 to 1, then 0 to 1. Direction (2, 1, 1) lands on
    // PositiveX with sc = -1, tc = 1 and ma = 2, so at (0.25, 0.75). A zero direction would divide
    // by zero; Unwrap passes only unit-length ones.
    const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    CubemapFace face;
    float sc, tc, ma;
    if (ax >= ay && ax >= az) {
        face = x >= 0 ? CubemapFace::PositiveX : CubemapFace::NegativeX;
        sc = x >= 0 ? -z : z;
        tc = y;
        ma = ax;
    } else if (ay >= az) {
        face = y >= 0 ? CubemapFace::PositiveY : CubemapFace::NegativeY;
        sc = x;
        tc = y >= 0 ? -z : z;
        ma = ay;
    } else {
        face = z >= 0 ? CubemapFace::PositiveZ : CubemapFace::NegativeZ;
        sc = z >= 0 ? x : -x;
        tc = y;
        ma = az;
    }
    return {face, {(sc / ma + 1) * 0.5f, (tc / ma + 1) * 0.5f}};
}

// A coordinate of exactly 1 would give an index of size, one past the end, so it is clamped to
// size - 1.
int Texel(float uv, int size) { return std::clamp(static_cast<int>(uv * static_cast<float>(size)), 0, size - 1); }

void Unwrap(const RenderTexture& cube, PixelSurface& out) {
    // Cameras draw nothing, so faces are usually one colour each; one colour
    // on every face is one colour on the whole panorama.
    bool same = true;
    for (int f = 0; f < 6 && same; ++f) {
        const auto& face = cube.Face(static_cast<CubemapFace>(f));
        // Both tests are needed: a face that isn't uniform can still report the matching colour
        // from its last fill.
        same = face.uniform() && face.fillColour() == cube.Face().fillColour();
    }
    if (same) {
        out.Fill(cube.Face().fillColour());
        return;
    }
    const int w = out.width(), h = out.height();
    const float pi = std::numbers::pi_v<float>;
    for (int py = 0; py < h; ++py) {
        // Sampled at pixel centres, so no row sits exactly on a pole: with h = 2 the rows are at
        // -45 and +45 degrees.
        const float lat = ((static_cast<float>(py) + 0.5f) / static_cast<float>(h) - 0.5f) * pi;
        for (int px = 0; px < w; ++px) {
            // With w = 4 the columns are at -135, -45, 45 and 135 degrees. Longitude 0, the middle
            // of the panorama, looks along +z.
            const float lon = ((static_cast<float>(px) + 0.5f) / static_cast<float>(w)) * 2 * pi - pi;
            const auto [face, uv] =
                CubeLookup(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            const auto& src = cube.Face(face);
            out.Set(px, py, src.Get(Texel(uv.first, src.width()), Texel(uv.second, src.height())));
        }
    }
}

// Integer division picks the source pixel: a row of 2 stretched to 4 reads columns 0, 0, 1, 1, and
// a row of 4 shrunk to 2 reads 0 and 2. A source of neither handled type leaves the target
// unchanged.
void Scale(const std::shared_ptr<Texture>& source, PixelSurface& out) {
    const int w = out.width(), h = out.height();
    if (auto* rt = dynamic_cast<RenderTexture*>(source.get())) {
        const PixelSurface& src = rt->Face();
        if (src.uniform()) {
            out.Fill(src.fillColour());
            return;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.Set(x, y, src.Get(x * src.width() / w, y * src.height() / h));
        return;
    }
    if (auto* tex = dynamic_cast<Texture2D*>(source.get())) {
        const auto pixels = tex->UploadedPixels32(0);
        const int sw = tex->MipWidth(0), sh = tex->MipHeight(0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.Set(x, y, pixels[static_cast<std::size_t>(y * sh / h) * sw + x * sw / w]);
    }
}

}  // namespace

bool RenderCapture::RenderToCubemap(Camera& camera, RenderTexture& cubemap, int faceMask) {
    if (!cubemap.isCubemap()) {
        Debug::LogError("RenderToCubemap needs a cube render texture: " + cubemap.name() + " is not one");
        return false;
    }
    for (int f = 0; f < 6; ++f) {
        // A mask of 5 (bits 0 and 2) clears faces 0 and 2 and leaves the others as they are.
        if ((faceMask & (1 << f)) == 0) continue;
        RenderTarget::ClearForCamera(cubemap.Face(static_cast<CubemapFace>(f)), static_cast<int>(camera.clearFlags),
                                     Color32(camera.backgroundColor), 0, 0, 1, 1);
    }
    return true;
}

void RenderCapture::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest,
                         Material* material, int pass) {
    if (material) {
        // Set before the copy is recorded, so that the recorded draw has the source as its main
        // texture.
        material->SetTexture("_MainTex", source);
        Graphics::Blit(*material, pass);
    }
    // Has to come before CurrentSurface, which looks up the active target.
    RenderTexture::SetActive(dest);
    PixelSurface& out = RenderTarget::CurrentSurface();
    // Even with nothing to copy, the destination has already become the active target.
    if (!source || source.get() == dest.get()) return;
    if (auto* rt = dynamic_cast<RenderTexture*>(source.get()); rt && rt->isCubemap())
        Unwrap(*rt, out);
    else
        Scale(source, out);
}

void RenderCapture::ReadPixels(Texture2D& texture, const Rect& source, int destX, int destY) {
    const int width = texture.MipWidth(0);
    const int height = texture.MipHeight(0);
    const PixelSurface& target = RenderTarget::CurrentSurface();
    // Floor, not a plain cast, which would round towards zero: -0.5 becomes -1 and so counts as
    // outside the target.
    const int sx = static_cast<int>(std::floor(source.x));
    const int sy = static_cast<int>(std::floor(source.y));
    const int sw = static_cast<int>(std::floor(source.width));
    const int sh = static_cast<int>(std::floor(source.height));
    // The rectangle cut to what both the target and the texture hold.
    const int x0 = std::max({sx, 0, sx - destX});
    // The last term cuts rows that would fall below the texture: with sy = 0 and destY = -1,
    // reading starts at target row 1 and lands in texture row 0.
    const int y0 = std::max({sy, 0, sy - destY});
    const int x1 = std::min({sx + sw, target.width(), sx + (width - destX)});
    const int y1 = std::min({sy + sh, target.height(), sy + (height - destY)});
    // Only that block of the texture is written, so nothing else of it is read.
    const int bw = std::max(0, x1 - x0), bh = std::max(0, y1 - y0);
    // Whole rows of a drawn target are one run of pixels already: read in
    // place (a camera's picture read back every frame), else through a copy.
    std::span<const Color32> rows = x0 == 0 && bw == target.width() ? target.Rows(y0, y0 + bh) : std::span<const Color32>();
    std::vector<Color32> block;
    // Reached for a uniform target, which has no array to lend, and for blocks narrower than the
    // target; CopyRow serves both. The block is declared outside this branch because rows points
    // into it until SetPixels32 has run.
    if (rows.empty()) {
        block.resize(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
        for (int row = 0; row < bh; ++row)
            target.CopyRow(y0 + row, x0, x0 + bw, block.data() + static_cast<std::size_t>(row) * bw);
        rows = block;
    }
    // The destination moves by as much as was cut off at the left and bottom, so the remaining
    // pixels keep their places.
    texture.SetPixels32(destX + x0 - sx, destY + y0 - sy, bw, bh, rows, 0);  // throws once no longer readable
    // Any cut side is reported, but only after the part that fits has been copied. Reading 4
    // columns from x = 8 of a target 10 wide copies 2 and logs the error.
    if (x0 != sx || y0 != sy || x1 != sx + sw || y1 != sy + sh) Debug::LogError("Trying to read pixels out of bounds");
}

}  // namespace Engine
