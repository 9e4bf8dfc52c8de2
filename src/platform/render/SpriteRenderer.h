#pragma once
// Draws a sprite in the 3D scene, tinted by a colour. Headless: the values
// are kept for others to read. Scene data names it "Engine.SpriteRenderer"
// ("sprite": {"resource": ...}, "color": [r, g, b, a]).

#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/MaterialSlotRenderer.h"
#include "platform/render/Sprite.h"

namespace Engine {

class SpriteRenderer : public MaterialSlotRenderer {
public:
    SpriteRenderer() = default;
    ~SpriteRenderer() override;

    std::shared_ptr<Sprite> sprite;
    // Multiplies the sprite's colours; opaque white leaves them as they are.
    Color color{1, 1, 1, 1};

    // The sprite's rectangle in world units (pixels over pixels per unit) about its pivot.
    Bounds bounds() const override;

private:
    friend void RegisterComponentType<SpriteRenderer>();
};

}  // namespace Engine
