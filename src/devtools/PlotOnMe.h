#pragma once
// A paint surface for developer graphs on an object with a mesh renderer:
// a picture of paperSize pixels, the main texture of the object's material.
// Callers set pixels with Plot (points outside the picture are ignored);
// while the primary pointer button is held, the head's gaze paints random
// colours where a 100-unit ray on layer 9 hits this object's mesh collider.
// Changes are uploaded once a frame (or at once by Apply). The scene audio
// player draws its volume curve on the first surface it finds.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/math/Vector2.h"

namespace Engine {
class Texture2D;
}

namespace Zorvik {

class PlotOnMe : public BaseComponent {
public:
    // Only layer 9 takes the painting ray.
    static constexpr int kPaintLayerMask = 1 << 9;
    static constexpr float kPaintRayLength = 100;

    std::shared_ptr<Engine::Texture2D> textureMap;
    Engine::Vector2 paperSize{256, 256};  // width, height in pixels
    Engine::Vector2 lastPlot{0, 0};
    // The picture changed since it was last uploaded.
    bool DoApply = false;

    // The first live surface, or null.
    static PlotOnMe* Find();

    // Sets one pixel when the picture exists and the point lies on it.
    void Plot(int x, int y, float r, float g, float b, float a);
    // A new blank picture of paperSize (32-bit ARGB, no mip-maps, linear),
    // made the main texture of the object's material.
    void Clear();
    // Uploads the picture now.
    void Apply();
    const std::shared_ptr<Engine::Texture2D>& texture() const noexcept { return textureMap; }

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
