#pragma once
// Small texture helpers run at once on the main thread. All but ToSprite read
// the source's pixels (it must be readable) and give a new readable RGBA32
// texture with a full mip chain.

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"

namespace Zorvik {

class TextureExt {
public:
    // The whole texture, pivot at its centre; none for none.
    static std::shared_ptr<Engine::Sprite> ToSprite(const std::shared_ptr<Engine::Texture2D>& texture);
    // The same for any texture, which must be 2D (std::bad_cast otherwise).
    static std::shared_ptr<Engine::Sprite> ToSprite(const std::shared_ptr<Engine::Texture>& texture);
    // The first's colours with the second's alpha, sampled nearest.
    static std::shared_ptr<Engine::Texture2D> WithAlpha(const Engine::Texture2D& texture,
                                                        const Engine::Texture2D& alphaTexture);
    static std::shared_ptr<Engine::Texture2D> Scale(const Engine::Texture2D& source, int width, int height);
    static std::shared_ptr<Engine::Texture2D> RotateLeft(const Engine::Texture2D& source);
    static std::shared_ptr<Engine::Texture2D> RotateRight(const Engine::Texture2D& source);
    // The centred width x height region; larger than the source is std::invalid_argument.
    static std::shared_ptr<Engine::Texture2D> Crop(const Engine::Texture2D& source, int width, int height);
};

}  // namespace Zorvik
