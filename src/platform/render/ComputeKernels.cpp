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

// RenderStereo: the omnidirectional stereo pair of "equirectangularWidth" W
// x "equirectangularHeight" H from the pole images (0 and 1) and a circular
// buffer of circle points after them. Eye z of the dispatch (0 left, 1
// right) goes to result rows (z == 1 ? 0 : H) + (H - 1 - y), counted from
// straight down, column x at word row * W + x; the sentinel in the last word.
//
// One run converts the circle points "circlePointStart" to "circlePointEnd"
// (counted within the pass; point P is point 0 again) that sit in the
// buffer of "circlePointCircularBufferSize" B points from
// "circlePointCircularBufferStart" on, each as two images: the sideways pair
// when "leftRightPass" is 1, the tilted pair when it is 0. A picture pixel
// blends the two circle points around its direction; it is made by the run
// that first holds both (the first run of a pass, or a run whose newest
// points they are). A point whose sideways view does not see the pixel is
// taken from its tilted view in the second pass; when only one of the two
// points has it, the first pass keeps that point's colour in the pixel's
// word until the second pass finishes the pixel.
struct StereoRing {
    Cube cube;
    int W, H, P;
    float ipd, radius, tanH, tanV, hAdjust, vAdjust;

    static std::array<int, 4> Lerp8(std::array<int, 4> a, std::array<int, 4> b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        std::array<int, 4> out{};
        for (std::size_t k = 0; k < 4; ++k)
            out[k] = static_cast<std::uint8_t>(static_cast<float>(a[k]) + (static_cast<float>(b[k]) - static_cast<float>(a[k])) * t);
        return out;
    }
    static std::array<int, 4> Opaque(std::array<int, 3> c) { return {c[0], c[1], c[2], 255}; }
    static std::uint32_t Word(std::array<int, 4> c) {
        return static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | static_cast<std::uint32_t>(c[2]);
    }

    struct Pixel {
        float phi, lambda, w;
        int points[2];  // circle points within the pass: p0 and p0 + 1
        float f;
    };
    Pixel At(int x, int y, int eye) const {
        Pixel p{};
        p.phi = (static_cast<float>(y) / static_cast<float>(H) - 0.5f) * kPi;
        p.lambda = (static_cast<float>(x) / static_cast<float>(W) * 2 - 1) * kPi;
        const float latitude = p.phi / 1.5707964f;
        const float g = std::exp(-latitude * latitude) * 1.5819767f - 0.5819767f;
        const float e = g * ipd * 0.5f;
        p.w = 1 - 5 * g;
        const float t = 1.5707964f - std::acos(std::clamp(e / radius, -1.0f, 1.0f));
        float thetaC = eye == 0 ? p.lambda - t : p.lambda + t;
        if (thetaC < 0) thetaC += 2 * kPi;
        if (thetaC >= 2 * kPi) thetaC -= 2 * kPi;
        const float q = thetaC / (2 * kPi) * static_cast<float>(P);
        const int p0 = static_cast<int>(std::floor(q)) % P;
        p.points[0] = p0;
        p.points[1] = p0 + 1;
        p.f = q - std::floor(q);
        return p;
    }
    std::array<int, 4> Pole(const Pixel& px) const {
        if (px.w <= 0) return {0, 0, 0, 0};
        const float dx = std::cos(px.phi) * std::sin(px.lambda), dy = std::sin(px.phi), dz = std::cos(px.phi) * std::cos(px.lambda);
        const float a = dx / dy, b = dz / dy;
        if (a * a > 1 || b * b > 1) return {0, 0, 0, 0};
        return Opaque(dy > 0 ? cube.Sample(0, (a + 1) / 2, (b + 1) / 2) : cube.Sample(1, (-a + 1) / 2, (b + 1) / 2));
    }
    // Where circle point p sees the pixel: its sideways view (true) or its
    // tilted one, with the sample point and which of the pair.
    struct View {
        bool sideways;
        int second;  // 0 or 1 of the point's two images
        float u, v;
    };
    View See(const Pixel& px, int p) const {
        const float alpha = static_cast<float>(p % P) * (2 * kPi) / static_cast<float>(P);
        const float hx = std::sin(px.lambda), hz = std::cos(px.lambda);
        const float side = std::cos(alpha) * hx - std::sin(alpha) * hz;
        const float theta = (side >= 0 ? 1.0f : -1.0f) * std::acos(std::clamp(std::cos(alpha) * hz + std::sin(alpha) * hx, -1.0f, 1.0f));
        const float thetaP = theta >= 0 ? theta - hAdjust : theta + hAdjust;
        float nx = std::cos(px.phi) * std::sin(thetaP), ny = std::sin(px.phi), nz = std::cos(px.phi) * std::cos(thetaP);
        float u = nz != 0 ? nx / nz / tanH : 2, v = nz != 0 ? -ny / nz / tanV : 2;
        if (nz > 0 && u * u <= 1 && v * v <= 0.9f) return {true, theta < 0 ? 0 : 1, (u + 1) / 2, (v + 1) / 2};
        const float tau = px.phi >= 0 ? vAdjust : -vAdjust;
        nx = std::cos(px.phi) * std::sin(theta);
        ny = std::sin(px.phi) * std::cos(tau) - std::cos(px.phi) * std::cos(theta) * std::sin(tau);
        nz = std::cos(px.phi) * std::cos(theta) * std::cos(tau) + std::sin(px.phi) * std::sin(tau);
        u = nx / nz / tanH;
        v = -ny / nz / tanV;
        return {false, px.phi < 0 ? 0 : 1, (u + 1) / 2, (v + 1) / 2};
    }
};

void RenderStereo(const KernelDispatch& d) {
    auto result = Words(d.shader.GetBuffer(d.kernel, "result"));
    const auto camera = Words(d.shader.GetBuffer(d.kernel, "cameraPixels"));
    const int W = d.shader.GetInt("equirectangularWidth"), H = d.shader.GetInt("equirectangularHeight");
    const int w = d.shader.GetInt("cameraWidth"), h = d.shader.GetInt("cameraHeight");
    const int P = d.shader.GetInt("numCirclePoints"), B = d.shader.GetInt("circlePointCircularBufferSize");
    const int start = d.shader.GetInt("circlePointStart"), end = d.shader.GetInt("circlePointEnd");
    const int bufferStart = d.shader.GetInt("circlePointCircularBufferStart");
    const bool sidewaysPass = d.shader.GetInt("leftRightPass") == 1;
    if (W > 0 && H > 0 && w > 0 && h > 0 && P > 0 && B > 0 && start >= 0 && end > start) {
        const StereoRing ring{Cube{camera, w, h}, W, H, P,
                              d.shader.GetFloat("interpupillaryDistance"), d.shader.GetFloat("circleRadius"),
                              d.shader.GetFloat("tanHalfHFov"), d.shader.GetFloat("tanHalfVFov"),
                              d.shader.GetFloat("hFovAdjust"), d.shader.GetFloat("vFovAdjust")};
        // The first image of point i of this run.
        const auto image = [&](int i, const StereoRing::View& view) {
            const int position = ((bufferStart + i - start) % B + B) % B;
            return 2 + 2 * position + view.second;
        };
        // Pairs whose newer point came with this run (all of them in a pass's first run).
        const int firstNew = start == 0 ? 1 : start + B - 1;
        const int cols = std::min(W, d.groups[0] * d.groupSize[0]);
        const int rows = std::min(H, d.groups[1] * d.groupSize[1]);
        const int eyes = std::min(2, d.groups[2] * d.groupSize[2]);
        for (int eye = 0; eye < eyes; ++eye)
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x) {
                    const StereoRing::Pixel px = ring.At(x, y, eye);
                    if (px.points[0] < start || px.points[1] >= end || px.points[1] < firstNew) continue;
                    const StereoRing::View views[2] = {ring.See(px, px.points[0]), ring.See(px, px.points[1])};
                    // Finished in the sideways pass.
                    if (!sidewaysPass && views[0].sideways && views[1].sideways) continue;
                    const long long at = (static_cast<long long>(eye == 1 ? 0 : H) + (H - 1 - y)) * W + x;
                    std::array<int, 4> colours[2];
                    bool have[2] = {false, false};
                    const std::uint32_t kept = Get(result, at);
                    for (int n = 0; n < 2; ++n) {
                        if (views[n].sideways == sidewaysPass) {
                            colours[n] = StereoRing::Opaque(ring.cube.Sample(image(px.points[n], views[n]), views[n].u, views[n].v));
                            have[n] = true;
                        } else if (!sidewaysPass) {
                            // Taken in the sideways pass and kept in the word.
                            colours[n] = {static_cast<int>(kept >> 16 & 0xFF), static_cast<int>(kept >> 8 & 0xFF),
                                          static_cast<int>(kept & 0xFF), 255};
                            have[n] = true;
                        }
                    }
                    if (!have[0] && !have[1]) continue;
                    if (have[0] != have[1]) {
                        Put(result, at, StereoRing::Word(have[0] ? colours[0] : colours[1]));
                        continue;
                    }
                    std::array<int, 4> c = StereoRing::Lerp8(colours[0], colours[1], px.f);
                    const std::array<int, 4> pole = ring.Pole(px);
                    if (px.w > 0 && pole[3] > 0) c = StereoRing::Lerp8(c, pole, px.w);
                    Put(result, at, StereoRing::Word(c));
                }
    }
    if (!result.empty()) Put(result, static_cast<long long>(result.size()) - 1, kSentinel);
    Put(Words(d.shader.GetBuffer(d.kernel, "forceWaitResultBuffer")), 0, static_cast<std::uint32_t>(d.shader.GetInt("forceWaitValue")));
}

}  // namespace

const ComputeKernels::Program* ComputeKernels::Find(std::string_view kernelName) {
    static const std::map<std::string, Program, std::less<>> programs{
        {"TextureToBuffer", &TextureToBuffer},
        {"CubeMapToEquirectangular", &MonoEquirectangular},
        {"CubeMapToEquirectangularPositiveY", &MonoEquirectangular},
        {"CubeMapToEquirectangularNegativeY", &MonoEquirectangular},
        {"RenderStereo", &RenderStereo},
    };
    const auto it = programs.find(kernelName);
    return it == programs.end() ? nullptr : &it->second;
}

}  // namespace Engine
