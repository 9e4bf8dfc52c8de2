/*
 * Paints coloured textures into a shared atlas array in two layers. The plop methods resolve their
 * inputs, turning textures into Source copies, and hand them to the loops skin, eyes, pattern,
 * flatColor and flatTexture, which compute the bytes and store them through the bounds-checked
 * at(). The synchronous forms run the loop at once over the caller's span. The Async forms check
 * the atlas pointer, read the source first and queue a job that captures its inputs by value, so
 * the worker doesn't touch a texture. Jobs share the atlas array without a lock and rely on the
 * queue's order.
 */
#include "avatar/assembly/stitching/TextureStitcher.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/BackgroundTasks.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

// Brings a stored byte to the 0..1 scale. The loops multiply by it instead of dividing by 255; the
// two can differ in the last bit, which is enough to change a truncated byte, so don't swap one
// for the other.
constexpr float k = TextureStitcher::c_col_byte_to_float;

// The float is inside 0..255 by the caller's formula; the cast drops the fraction.
std::uint8_t truncated(float v) { return static_cast<std::uint8_t>(static_cast<int>(v) & 0xFF); }

std::uint8_t roundedUnit(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    // Adding and taking away 2^23 leaves no fraction bits, so the sum is
    // rounded to nearest with halves to even (the default mode); exact for
    // 0..255 because this file is built without fast-math.
    constexpr float kShift = 8388608.0f;
    // The brackets matter: the sum has to be formed and rounded before the shift is taken away
    // again, otherwise the fraction survives and the cast just drops it.
    return static_cast<std::uint8_t>(static_cast<int>((c + kShift) - kShift));
}

// Checks the flat index, not x against the width. With a width of 4, x = 5 and y = 1 give element
// 9, the pixel (1, 2), without an exception. The index is formed in 64 bits so that a large y
// can't overflow before the range test.
Engine::Color32& at(std::span<Engine::Color32> atlas, int atlasWidth, int x, int y) {
    const long long i = static_cast<long long>(x) + static_cast<long long>(atlasWidth) * y;
    if (i < 0 || i >= static_cast<long long>(atlas.size()))
        throw std::out_of_range("TextureStitcher: pixel outside the atlas");
    return atlas[static_cast<std::size_t>(i)];
}

// Lets the loops pick a channel by number; 0, 1 and 2 are red, green and blue, and every other
// index yields alpha.
float channel(const Engine::Color& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

// Turns the shared array into a span and refuses a null pointer. The Async forms call it twice:
// once up front with the result dropped, so that a null atlas fails before anything is queued, and
// once inside the job, so that the span describes the vector as it is when the job runs.
std::span<Engine::Color32> whole(const TextureStitcher::SharedPixels& p) {
    if (!p) throw std::invalid_argument("TextureStitcher: no atlas array");
    return std::span<Engine::Color32>(*p);
}

}  // namespace

Engine::Color32 TextureStitcher::toColor32(const Engine::Color& c) {
    return Engine::Color32(roundedUnit(c.r), roundedUnit(c.g), roundedUnit(c.b), roundedUnit(c.a));
}

// Takes pixels and both dimensions from mip level 0, so that width and height match the array the
// loops index. The Source has its own vector and stays usable after the texture changes.
TextureStitcher::Source TextureStitcher::read(const Engine::Texture2D& t) {
    return Source{t.GetPixels32(0), t.MipWidth(0), t.MipHeight(0)};
}

// The source's red, green and blue are weights for c1, c2 and c3, and its alpha says how far that
// mix replaces the default colour d. Output alpha is 0 in both branches. With skipOutside false, a
// pixel outside the array makes at() throw, and the pixels written before it stay written.
void TextureStitcher::skin(std::span<Engine::Color32> atlas, int atlasWidth, int left, int bottom, const Source& src,
                           Engine::Color c1, Engine::Color c2, Engine::Color c3, Engine::Color d, bool skipOutside) {
    // The colours' channels, read once rather than per pixel.
    const float m1[4] = {c1.r, c1.g, c1.b, c1.a}, m2[4] = {c2.r, c2.g, c2.b, c2.a}, m3[4] = {c3.r, c3.g, c3.b, c3.a};
    const float dc[4] = {d.r, d.g, d.b, d.a};
    // Used only for pixels with zero alpha. That branch has no clamp, so d's channels must lie in
    // 0..1 for the byte to hold the computed value.
    const float tint[3] = {dc[0] * 255.0f, dc[1] * 255.0f, dc[2] * 255.0f};
    for (int j = 0; j < src.height; ++j) {
        for (int i = 0; i < src.width; ++i) {
            const Engine::Color32 s = src.pixels[static_cast<std::size_t>(get1DFrom2D(src.width, i, j))];
            const long long idx = static_cast<long long>(left + i) + static_cast<long long>(atlasWidth) * (bottom + j);
            // Has to come before at(), which would throw for the same index. Just the two ends of
            // the array are tested, so a pixel beyond the right edge of a row is still drawn, in
            // the next row.
            if (skipOutside && (idx < 0 || idx >= static_cast<long long>(atlas.size()))) continue;
            Engine::Color32& out = at(atlas, atlasWidth, left + i, bottom + j);
            // A fully transparent source pixel is not mixed: its own colour shades the default
            // one. A default channel of 0.5 and a source byte of 200 give 127.5 x 200 / 255 = 100.
            if (s.a == 0) {
                // default channel x 255 x byte / 255, in that order.
                out = Engine::Color32(truncated(tint[0] * static_cast<float>(s.r) / 255.0f),
                                      truncated(tint[1] * static_cast<float>(s.g) / 255.0f),
                                      truncated(tint[2] * static_cast<float>(s.b) / 255.0f), 0);
                continue;
            }
            const float r = static_cast<float>(s.r) * k;
            const float g = static_cast<float>(s.g) * k;
            const float b = static_cast<float>(s.b) * k;
            const float a = static_cast<float>(s.a) * k;
            const float t = std::clamp(a, 0.0f, 1.0f);
            std::uint8_t res[3];
            // Alpha is written 0, so only the colour channels are computed.
            for (int c = 0; c < 3; ++c) {
                // Alpha enters twice, once in first and again through t, so the mix gets a weight
                // of alpha squared. A source alpha of 128 is about 0.502, which moves the result
                // only about a quarter of the way (0.252) from d to the mix. At 255 the mix
                // replaces d.
                const float mix = m1[c] * r + m2[c] * g + m3[c] * b;
                const float first = mix * a + dc[c] * (1.0f - a);
                res[c] = roundedUnit(dc[c] + (first - dc[c]) * t);
            }
            out = Engine::Color32(res[0], res[1], res[2], 0);
        }
    }
}

// Source red and green weigh c1 and c2, both scaled by boost, while blue is added equally to the
// three channels as an unboosted highlight. The source's alpha is ignored and the output alpha is
// 0.
void TextureStitcher::eyes(std::span<Engine::Color32> atlas, int atlasWidth, int left, int bottom, const Source& src,
                           Engine::Color c1, Engine::Color c2, float boost) {
    for (int j = 0; j < src.height; ++j) {
        for (int i = 0; i < src.width; ++i) {
            const Engine::Color32 s = src.pixels[static_cast<std::size_t>(get1DFrom2D(src.width, i, j))];
            const float r = static_cast<float>(s.r) * k;
            const float g = static_cast<float>(s.g) * k;
            const float b = static_cast<float>(s.b) * k;
            std::uint8_t res[3];
            for (int c = 0; c < 3; ++c) {
                // With blue at 0, red at 255, a c1 channel of 0.5 and a boost of 1, v is 127.5 and
                // is stored as 127. Sums above 255 are capped on the next line because truncated()
                // would wrap them; there is no lower cap, so colours and boost must not be
                // negative.
                const float v = (b + (channel(c1, c) * (r * boost) + channel(c2, c) * (g * boost))) * 255.0f;
                res[c] = truncated(std::min(v, 255.0f));
            }
            at(atlas, atlasWidth, left + i, bottom + j) = Engine::Color32(res[0], res[1], res[2], 0);
        }
    }
}

// The mask's red and green weigh c1 and c2, and its blue byte goes straight to the output alpha,
// with or without a decal. The decal is indexed with the mask's index, so both must have the same
// size; the callers check that before they get here.
void TextureStitcher::pattern(std::span<Engine::Color32> atlas, int atlasWidth, int left, int bottom,
                              const Source& mask, const Source* decal, Engine::Color c1, Engine::Color c2) {
    for (int j = 0; j < mask.height; ++j) {
        for (int i = 0; i < mask.width; ++i) {
            const std::size_t si = static_cast<std::size_t>(get1DFrom2D(mask.width, i, j));
            const Engine::Color32 m = mask.pixels[si];
            const float r = static_cast<float>(m.r) * k;
            const float g = static_cast<float>(m.g) * k;
            std::uint8_t p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = truncated(std::min((channel(c1, c) * r + channel(c2, c) * g) * 255.0f, 255.0f));
            Engine::Color32 out(p[0], p[1], p[2], m.b);
            // Decal alpha is the share of the pattern, not of the decal: 255 leaves the pattern
            // untouched, hence the shortcut, and 0 shows the decal's colour alone.
            if (decal && decal->pixels[si].a != 255) {
                const Engine::Color32 dp = decal->pixels[si];
                const std::uint8_t db[3] = {dp.r, dp.g, dp.b};
                const float t = static_cast<float>(dp.a) * k;
                std::uint8_t res[3];
                // Blends on the 0..255 scale, starting from the already truncated pattern bytes. A
                // decal alpha of 51 gives t near 0.2, so a pattern byte of 200 over a decal byte
                // of 100 ends near 120.
                for (int c = 0; c < 3; ++c)
                    res[c] = truncated(t * static_cast<float>(p[c]) + (1.0f - t) * static_cast<float>(db[c]));
                out = Engine::Color32(res[0], res[1], res[2], m.b);
            }
            at(atlas, atlasWidth, left + i, bottom + j) = out;
        }
    }
}

// Converts the colour once and writes the same four bytes throughout. A width or height of zero or
// less draws nothing.
void TextureStitcher::flatColor(std::span<Engine::Color32> atlas, int atlasWidth, int left, int bottom, int width,
                                int height, Engine::Color c1, bool keepAlpha) {
    Engine::Color32 c = toColor32(c1);
    if (!keepAlpha) c.a = 0;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) at(atlas, atlasWidth, left + i, bottom + j) = c;
}

// Copies the source bytes unchanged, with no float step, so colours arrive exactly; only alpha may
// be replaced by 0.
void TextureStitcher::flatTexture(std::span<Engine::Color32> atlas, int atlasWidth, int left, int bottom,
                                  const Source& src, bool keepAlpha) {
    for (int j = 0; j < src.height; ++j) {
        for (int i = 0; i < src.width; ++i) {
            Engine::Color32 s = src.pixels[static_cast<std::size_t>(get1DFrom2D(src.width, i, j))];
            if (!keepAlpha) s.a = 0;
            at(atlas, atlasWidth, left + i, bottom + j) = s;
        }
    }
}

void TextureStitcher::logDecalMismatch(const std::string& decalName, const Source& mask, const Source& decal) {
    Engine::Debug::LogError("Couldn't stitch pattern with decal " + decalName + ", sizes do not match!\nTexture: " +
                            std::to_string(mask.width) + "x" + std::to_string(mask.height) + "\nDecal: " +
                            std::to_string(decal.width) + "x" + std::to_string(decal.height));
}

// The atlas height is accepted but unused, here and in the other plop methods: the limits come
// from the length of the array. Passing false means that a rectangle reaching outside it throws.
void TextureStitcher::plopSkinOnPixelArray(std::span<Engine::Color32> plopee_array, int plopee_width, int,
                                           int left, int bottom, const Engine::Texture2D& plopper, Engine::Color c1,
                                           Engine::Color c2, Engine::Color c3, Engine::Color default_c) {
    skin(plopee_array, plopee_width, left, bottom, read(plopper), c1, c2, c3, default_c, false);
}

void TextureStitcher::plopEyesOnPixelArray(std::span<Engine::Color32> plopee_array, int plopee_width, int,
                                           int left, int bottom, const Engine::Texture2D& plopper, Engine::Color c1,
                                           Engine::Color c2, float boost) {
    eyes(plopee_array, plopee_width, left, bottom, read(plopper), c1, c2, boost);
}

void TextureStitcher::plopPatternToPixelArray(std::span<Engine::Color32> plopee_array, int plopee_width, int,
                                              const Engine::Texture2D& texture, const Engine::Texture2D* decal,
                                              int left, int bottom, Engine::Color c1, Engine::Color c2) {
    const Source mask = read(texture);
    if (!decal) {
        pattern(plopee_array, plopee_width, left, bottom, mask, nullptr, c1, c2);
        return;
    }
    const Source d = read(*decal);
    // Returns before the first write, so a mismatch leaves the atlas as it was.
    if (d.width != mask.width || d.height != mask.height) {
        logDecalMismatch(decal->name(), mask, d);
        return;
    }
    pattern(plopee_array, plopee_width, left, bottom, mask, &d, c1, c2);
}

void TextureStitcher::plopFlatColorOnPixelArray(std::span<Engine::Color32> plopee_array, int plopee_width, int,
                                                int left, int bottom, int width, int height, Engine::Color c1) {
    flatColor(plopee_array, plopee_width, left, bottom, width, height, c1, true);
}

void TextureStitcher::plopFlatColorOnPixelArrayNoAlpha(std::span<Engine::Color32> plopee_array, int plopee_width,
                                                       int, int left, int bottom, int width, int height,
                                                       Engine::Color c1) {
    flatColor(plopee_array, plopee_width, left, bottom, width, height, c1, false);
}

void TextureStitcher::plopFlatTextureToPixelArray(std::span<Engine::Color32> plopee_array, int plopee_width, int,
                                                  const Engine::Texture2D& plopper, int left, int bottom) {
    flatTexture(plopee_array, plopee_width, left, bottom, read(plopper), true);
}

void TextureStitcher::plopFlatTextureToPixelArrayNoAlpha(std::span<Engine::Color32> plopee_array, int plopee_width,
                                                         int, const Engine::Texture2D& plopper, int left,
                                                         int bottom) {
    flatTexture(plopee_array, plopee_width, left, bottom, read(plopper), false);
}

// The texture is taken by reference and is read before this returns, so it need not live until the
// job runs. Unlike the synchronous form it passes true for skipOutside.
void TextureStitcher::plopSkinOnPixelArrayAsync(SharedPixels plopee_array, int plopee_width, int, int left,
                                                int bottom, const Engine::Texture2D& plopper, Engine::Color c1,
                                                Engine::Color c2, Engine::Color c3, Engine::Color default_c) {
    whole(plopee_array);
    // Held by shared pointer so that copying the job copies a pointer and not the pixels; the
    // job's copy keeps them alive.
    auto src = std::make_shared<Source>(read(plopper));
    BackgroundTasks::EnqueueSingleThredead([=] {
        skin(whole(plopee_array), plopee_width, left, bottom, *src, c1, c2, c3, default_c, true);
    });
}

// There is no skipping here: a pixel outside the atlas throws inside the job, not from this call.
void TextureStitcher::plopEyesOnPixelArrayAsync(SharedPixels plopee_array, int plopee_width, int, int left,
                                                int bottom, const Engine::Texture2D& plopper, Engine::Color c1,
                                                Engine::Color c2, float boost) {
    whole(plopee_array);
    auto src = std::make_shared<Source>(read(plopper));
    BackgroundTasks::EnqueueSingleThredead(
        [=] { eyes(whole(plopee_array), plopee_width, left, bottom, *src, c1, c2, boost); });
}

// As this is a coroutine, the exceptions below arise when its body runs and go to the coroutine's
// promise. The parameters are taken by value because the frame must own them across the wait.
Engine::Coroutine TextureStitcher::plopPatternToPixelArrayAsync(SharedPixels plopee_array, int plopee_width, int,
                                                                std::shared_ptr<Engine::Texture2D> texture,
                                                                std::shared_ptr<Engine::Texture2D> decal, int left,
                                                                int bottom, Engine::Color c1, Engine::Color c2) {
    whole(plopee_array);
    if (!texture) throw std::invalid_argument("TextureStitcher: no pattern texture");
    auto mask = std::make_shared<Source>(read(*texture));
    if (!decal) {
        BackgroundTasks::EnqueueSingleThredead(
            [=] { pattern(whole(plopee_array), plopee_width, left, bottom, *mask, nullptr, c1, c2); });
        co_return;
    }
    // Puts the two texture reads in different frames. The job takes its place in the queue only
    // after this wait, so work queued by others in the meantime is drawn before the pattern.
    co_await Engine::NextFrame();
    auto d = std::make_shared<Source>(read(*decal));
    if (d->width != mask->width || d->height != mask->height) {
        logDecalMismatch(decal->name(), *mask, *d);
        co_return;
    }
    // The lambda names d itself, so it captures the shared pointer and the raw pointer from
    // d.get() stays valid while the loop runs.
    BackgroundTasks::EnqueueSingleThredead(
        [=] { pattern(whole(plopee_array), plopee_width, left, bottom, *mask, d.get(), c1, c2); });
}

// There is no source to read, so the job needs just the shared atlas and plain values.
void TextureStitcher::plopFlatColorOnPixelArrayAsync(SharedPixels plopee_array, int plopee_width, int, int left,
                                                     int bottom, int width, int height, Engine::Color c1) {
    whole(plopee_array);
    BackgroundTasks::EnqueueSingleThredead(
        [=] { flatColor(whole(plopee_array), plopee_width, left, bottom, width, height, c1, true); });
}

void TextureStitcher::plopFlatColorOnPixelArrayNoAlphaAsync(SharedPixels plopee_array, int plopee_width, int,
                                                            int left, int bottom, int width, int height,
                                                            Engine::Color c1) {
    whole(plopee_array);
    BackgroundTasks::EnqueueSingleThredead(
        [=] { flatColor(whole(plopee_array), plopee_width, left, bottom, width, height, c1, false); });
}

void TextureStitcher::plopFlatTextureToPixelArrayAsync(SharedPixels plopee_array, int plopee_width, int,
                                                       const Engine::Texture2D& plopper, int left, int bottom) {
    whole(plopee_array);
    auto src = std::make_shared<Source>(read(plopper));
    BackgroundTasks::EnqueueSingleThredead(
        [=] { flatTexture(whole(plopee_array), plopee_width, left, bottom, *src, true); });
}

void TextureStitcher::plopFlatTextureToPixelArrayNoAlphaAsync(SharedPixels plopee_array, int plopee_width, int,
                                                              const Engine::Texture2D& plopper, int left,
                                                              int bottom) {
    whole(plopee_array);
    auto src = std::make_shared<Source>(read(plopper));
    BackgroundTasks::EnqueueSingleThredead(
        [=] { flatTexture(whole(plopee_array), plopee_width, left, bottom, *src, false); });
}

}  // namespace Zorvik
