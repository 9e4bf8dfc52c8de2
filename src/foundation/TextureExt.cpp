/*
 * Derives new textures by pulling pixels: each operation takes a Reader of its source and passes
 * Make a function that names the source pixel for each output position. The sources are not
 * written to. ToSprite stands apart, as it wraps the given texture without reading pixels.
 */
#include "foundation/TextureExt.h"

#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace Zorvik {

namespace {
using Engine::Color32;

// A width x height texture whose pixel (x, y) is pick(x, y).
template <class Pick>
std::shared_ptr<Engine::Texture2D> Make(int width, int height, Pick pick) {
    auto out = std::make_shared<Engine::Texture2D>(width, height, Engine::TextureFormat::RGBA32, true);
    // Widened before multiplying so the pixel count is not limited to int.
    std::vector<Color32> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) px[static_cast<std::size_t>(y) * width + x] = pick(x, y);
    out->SetPixels32(px);
    out->Apply(true, false);
    return out;
}

// Holds a texture's size and pixels in row order for lookup. The at method does not check its
// arguments, so the pick functions must stay within w and h.
struct Reader {
    explicit Reader(const Engine::Texture2D& t) : w(t.width()), h(t.height()), px(t.GetPixels32()) {}
    const Color32& at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    int w, h;
    std::vector<Color32> px;
};
}  // namespace

std::shared_ptr<Engine::Sprite> TextureExt::ToSprite(const std::shared_ptr<Engine::Texture2D>& texture) {
    if (!texture) return nullptr;
    return Engine::Sprite::Create(texture, Engine::Rect(0, 0, static_cast<float>(texture->width()),
                                                        static_cast<float>(texture->height())),
                                  Engine::Vector2(0.5f, 0.5f));
}

std::shared_ptr<Engine::Sprite> TextureExt::ToSprite(const std::shared_ptr<Engine::Texture>& texture) {
    if (!texture) return nullptr;
    auto t2d = std::dynamic_pointer_cast<Engine::Texture2D>(texture);
    // Null was handled above, so a failed cast here means another kind of texture.
    if (!t2d) throw std::bad_cast();
    return ToSprite(t2d);
}

std::shared_ptr<Engine::Texture2D> TextureExt::WithAlpha(const Engine::Texture2D& texture,
                                                         const Engine::Texture2D& alphaTexture) {
    const Reader c(texture), a(alphaTexture);
    // Mask pixels per colour pixel, so the two sizes may differ: a mask 2 wide over 4 columns is
    // read at 0, 0, 1, 1.
    const float fx = static_cast<float>(a.w) / static_cast<float>(c.w);
    const float fy = static_cast<float>(a.h) / static_cast<float>(c.h);
    return Make(c.w, c.h, [&](int x, int y) {
        Color32 p = c.at(x, y);
        // Replaces the alpha the colour texture had; the two are not multiplied.
        p.a = a.at(static_cast<int>(fx * static_cast<float>(x)), static_cast<int>(fy * static_cast<float>(y))).a;
        return p;
    });
}

std::shared_ptr<Engine::Texture2D> TextureExt::Scale(const Engine::Texture2D& source, int width, int height) {
    const Reader s(source);
    const float fx = static_cast<float>(s.w) / static_cast<float>(width);
    const float fy = static_cast<float>(s.h) / static_cast<float>(height);
    return Make(width, height, [&](int x, int y) {
        // Truncation picks one source pixel with no blending: going from 4 columns to 2 reads
        // columns 0 and 2.
        return s.at(static_cast<int>(fx * static_cast<float>(x)), static_cast<int>(fy * static_cast<float>(y)));
    });
}

std::shared_ptr<Engine::Texture2D> TextureExt::RotateLeft(const Engine::Texture2D& source) {
    const Reader s(source);
    // Width and height swap, which keeps both indexes in range. In a 3 x 2 source, pixel (2, 0)
    // moves to (0, 0) and (0, 0) to (0, 2).
    return Make(s.h, s.w, [&](int x, int y) { return s.at(s.w - 1 - y, x); });
}

std::shared_ptr<Engine::Texture2D> TextureExt::RotateRight(const Engine::Texture2D& source) {
    const Reader s(source);
    // The inverse of RotateLeft: in a 3 x 2 source, pixel (0, 1) moves to (0, 0) and (0, 0) to (1,
    // 0).
    return Make(s.h, s.w, [&](int x, int y) { return s.at(y, s.h - 1 - x); });
}

std::shared_ptr<Engine::Texture2D> TextureExt::Crop(const Engine::Texture2D& source, int width, int height) {
    const Reader s(source);
    if (width > s.w || height > s.h) throw std::invalid_argument("TextureExt.Crop: larger than the source");
    // An odd remainder leaves the extra column at the high end: cropping 5 to 2 starts at 1 and
    // keeps columns 1 and 2.
    const int left = (s.w - width) / 2;
    const int bottom = (s.h - height) / 2;
    return Make(width, height, [&](int x, int y) { return s.at(left + x, bottom + y); });
}

}  // namespace Zorvik
