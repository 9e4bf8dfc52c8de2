#include "platform/render/ComputeKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "platform/render/ComputeBuffer.h"
#include "platform/render/ComputeShader.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

// Words hold a colour as red in bits 16-23, green 8-15, blue 0-7. Camera
// images lie one after another in "cameraPixels": word image * w * h +
// row * w + column, row 0 the bottom row. Every write is bounded by its
// buffer; the last word of a result is its sentinel.

namespace Engine {

namespace {

constexpr std::uint32_t kSentinel = 0x549B2DF9u;
constexpr float kPi = 3.1415927f;

std::span<std::uint32_t> Words(ComputeBuffer* buffer) {
    return buffer && buffer->IsValid() ? buffer->words() : std::span<std::uint32_t>();
}

void Put(std::span<std::uint32_t> words, long long index, std::uint32_t value) {
    if (index >= 0 && static_cast<std::size_t>(index) < words.size()) words[static_cast<std::size_t>(index)] = value;
}

std::uint32_t Get(std::span<const std::uint32_t> words, long long index) {
    return index >= 0 && static_cast<std::size_t>(index) < words.size() ? words[static_cast<std::size_t>(index)] : 0u;
}

std::uint8_t To8(float c) {
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// TextureToBuffer: the source texture's pixels (x, y) within "width" x
// "height" to result["startIdx" + y * width + x], each channel raised to
// "gamma"; "forceWaitValue" to forceWaitResultBuffer[0] when done; the
// sentinel kept at "sentinelIdx".
void TextureToBuffer(const KernelDispatch& d) {
    const int width = d.shader.GetInt("width"), height = d.shader.GetInt("height");
    const long long start = d.shader.GetInt("startIdx");
    const long long sentinelIdx = d.shader.GetInt("sentinelIdx");
    const float gamma = d.shader.GetFloat("gamma");
    auto result = Words(d.shader.GetBuffer(d.kernel, "result"));
    const auto texture = d.shader.GetTexture(d.kernel, "source");
    const int cols = std::min(width, d.groups[0] * d.groupSize[0]);
    const int rows = std::min(height, d.groups[1] * d.groupSize[1]);
    const auto channel = [gamma](std::uint8_t c) -> std::uint32_t {
        if (gamma == 1.0f) return c;
        return To8(std::pow(static_cast<float>(c) / 255.0f, gamma));
    };
    const auto word = [&](Color32 c) { return channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b); };
    if (auto* rt = dynamic_cast<RenderTexture*>(texture.get())) {
        const PixelSurface& face = rt->Face();
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const long long i = start + static_cast<long long>(y) * width + x;
                if (i != sentinelIdx) Put(result, i, word(face.Get(x, y)));
            }
    } else if (auto* t2 = dynamic_cast<Texture2D*>(texture.get())) {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const long long i = start + static_cast<long long>(y) * width + x;
                if (i != sentinelIdx) Put(result, i, word(t2->GetPixel32(x, y)));
            }
    }
    Put(result, sentinelIdx, kSentinel);
    Put(Words(d.shader.GetBuffer(d.kernel, "forceWaitResultBuffer")), 0, static_cast<std::uint32_t>(d.shader.GetInt("forceWaitValue")));
}

struct Cube {
    std::span<const std::uint32_t> pixels;
    int w, h;

    // Bilinear sample of image n at (u, v) from the left and bottom edges,
    // each corner clamped into the image; 8-bit red, green, blue.
    std::array<int, 3> Sample(int n, float u, float v) const {
        const float xf = static_cast<float>(w) * u, yf = static_cast<float>(h) * v;
        const int x0 = std::clamp(static_cast<int>(std::floor(xf)), 0, w - 1);
        const int y0 = std::clamp(static_cast<int>(std::floor(yf)), 0, h - 1);
        const int x1 = std::min(w - 1, x0 + 1), y1 = std::min(h - 1, y0 + 1);
        const long long base = static_cast<long long>(n) * w * h;
        const auto at = [&](int y, int x) { return Get(pixels, base + static_cast<long long>(y) * w + x); };
        const std::uint32_t a = at(y0, x0), b = at(y1, x0), c = at(y0, x1), e = at(y1, x1);
        const float ty = yf - static_cast<float>(y0), tx = xf - static_cast<float>(x0);
        std::array<int, 3> out{};
        for (int k = 0; k < 3; ++k) {
            const int shift = 16 - 8 * k;
            const auto ch = [shift](std::uint32_t wv) { return static_cast<float>((wv >> shift) & 0xFFu); };
            const float value = Lerp(Lerp(ch(a), ch(b), ty), Lerp(ch(c), ch(e), ty), tx);
            out[static_cast<std::size_t>(k)] = To8(value / 255.0f);
        }
        return out;
    }
};

// One mono picture pixel, row y counted from the bottom: the face of each
// sample as the regions of the CPU conversion give it, the samples averaged.
struct MonoPicture {
    Cube cube;
    int W, H, ssaa;
    int endYPositive, endTopMixed, startBottomMixed, startYNegative;
    int endZNeg, startXNeg, endXNeg, startZPos, endZPos, startXPos, endXPos, startZNeg;
    float maxWidth, maxHeight;

    MonoPicture(Cube c, int w, int h, int s) : cube(c), W(w), H(h), ssaa(std::max(1, s)) {
        const float fh = static_cast<float>(H), fw = static_cast<float>(W);
        endYPositive = static_cast<int>(std::floor(fh * 0.25f));
        endTopMixed = static_cast<int>(std::ceil(fh * 0.30408698f));
        startBottomMixed = static_cast<int>(std::floor(fh * 0.695913f));
        startYNegative = static_cast<int>(std::ceil(fh * 0.75f));
        endZNeg = static_cast<int>(std::floor(fw * 0.125f));
        startXNeg = static_cast<int>(std::ceil(fw * 0.125f));
        endXNeg = static_cast<int>(std::floor(fw * 3 * 0.125f));
        startZPos = static_cast<int>(std::ceil(fw * 3 * 0.125f));
        endZPos = static_cast<int>(std::floor(fw * 5 * 0.125f));
        startXPos = static_cast<int>(std::ceil(fw * 5 * 0.125f));
        endXPos = static_cast<int>(std::floor(fw * 7 * 0.125f));
        startZNeg = static_cast<int>(std::ceil(fw * 7 * 0.125f));
        maxWidth = 1.0f - 1.0f / static_cast<float>(cube.w);
        maxHeight = 1.0f - 1.0f / static_cast<float>(cube.h);
    }

    // -1: the general case; else the face image.
    int Region(int x, int y) const {
        if (y >= startYNegative) return 3;
        if (y < endYPositive) return 2;
        if (y < endTopMixed || y >= startBottomMixed) return -1;
        if (x >= startXPos && x < endXPos) return 0;
        if (x >= startXNeg && x < endXNeg) return 1;
        if (x >= startZPos && x < endZPos) return 4;
        if (x >= startZNeg || x < endZNeg) return 5;
        return -1;
    }

    std::array<int, 3> SampleAt(int face, float dx, float dy, float dz) const {
        switch (face) {
            case 0: return cube.Sample(0, (1 - dz / dx) / 2, (1 - dy / dx) / 2);
            case 1: return cube.Sample(1, (1 - dz / dx) / 2, (1 + dy / dx) / 2);
            case 2: return cube.Sample(2, (1 + dx / dy) / 2, (1 + dz / dy) / 2);
            case 3: return cube.Sample(3, (1 - dx / dy) / 2, (1 + dz / dy) / 2);
            case 4: return cube.Sample(4, (1 + dx / dz) / 2, (1 - dy / dz) / 2);
            case 5: return cube.Sample(5, (1 + dx / dz) / 2, (1 + dy / dz) / 2);
            default: break;
        }
        int image = dy > 0 ? 2 : 3;
        float a = dy > 0 ? dx / dy : -dx / dy, b = dz / dy;
        if (std::fabs(a) > 1 || std::fabs(b) > 1) {
            a = -dz / dx;
            image = dx > 0 ? 0 : 1;
            b = dx > 0 ? -dy / dx : dy / dx;
            if (std::fabs(a) > 1 || std::fabs(b) > 1) {
                a = dx / dz;
                image = dz > 0 ? 4 : 5;
                b = dz > 0 ? -dy / dz : dy / dz;
            }
        }
        return cube.Sample(image, std::min((a + 1) / 2, maxWidth), std::min((b + 1) / 2, maxHeight));
    }

    std::uint32_t Pixel(int x, int y) const {
        const int face = Region(x, y);
        int sums[3] = {0, 0, 0};
        const int hs = H * ssaa, ws = W * ssaa;
        for (int i = y * ssaa; i < (y + 1) * ssaa; ++i)
            for (int j = x * ssaa; j < (x + 1) * ssaa; ++j) {
                const float phi = (static_cast<float>(i) / static_cast<float>(hs) - 0.5f) * kPi;
                const float lambda = (static_cast<float>(j) / static_cast<float>(ws) * 2 - 1) * kPi;
                const float dx = std::cos(phi) * std::sin(lambda), dy = -std::sin(phi), dz = std::cos(phi) * std::cos(lambda);
                const auto c = SampleAt(face, dx, dy, dz);
                for (int k = 0; k < 3; ++k) sums[k] += c[static_cast<std::size_t>(k)];
            }
        const int n = ssaa * ssaa;
        return static_cast<std::uint32_t>(sums[0] / n) << 16 | static_cast<std::uint32_t>(sums[1] / n) << 8 |
               static_cast<std::uint32_t>(sums[2] / n);
    }
};

// CubeMapToEquirectangular and its two cap variants: the rows "startY" to
// "startY" + "sliceHeight" (counted from the bottom) of the mono picture of
// "equirectangularWidth" x "equirectangularHeight" from the six camera
// images, row k column c at result word k * width + c; the sentinel at
// "sentinelIdx".
void MonoEquirectangular(const KernelDispatch& d) {
    const int W = d.shader.GetInt("equirectangularWidth"), H = d.shader.GetInt("equirectangularHeight");
    const int w = d.shader.GetInt("cameraWidth"), h = d.shader.GetInt("cameraHeight");
    const int startY = d.shader.GetInt("startY"), sliceHeight = d.shader.GetInt("sliceHeight");
    auto result = Words(d.shader.GetBuffer(d.kernel, "result"));
    const auto camera = Words(d.shader.GetBuffer(d.kernel, "cameraPixels"));
    if (W > 0 && H > 0 && w > 0 && h > 0) {
        const MonoPicture picture(Cube{camera, w, h}, W, H, d.shader.GetInt("ssaaFactor"));
        const int cols = std::min(W, d.groups[0] * d.groupSize[0]);
        for (int k = 0; k < sliceHeight && startY + k < H; ++k)
            for (int c = 0; c < cols; ++c) Put(result, static_cast<long long>(k) * W + c, picture.Pixel(c, startY + k));
    }
    Put(result, d.shader.GetInt("sentinelIdx"), kSentinel);
}

}  // namespace

const ComputeKernels::Program* ComputeKernels::Find(std::string_view kernelName) {
    static const std::map<std::string, Program, std::less<>> programs{
        {"TextureToBuffer", &TextureToBuffer},
        {"CubeMapToEquirectangular", &MonoEquirectangular},
        {"CubeMapToEquirectangularPositiveY", &MonoEquirectangular},
        {"CubeMapToEquirectangularNegativeY", &MonoEquirectangular},
    };
    const auto it = programs.find(kernelName);
    return it == programs.end() ? nullptr : &it->second;
}

}  // namespace Engine
