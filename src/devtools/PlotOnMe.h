#pragma once
// A plotting surface for developer graphs: a texture of paperSize pixels that
// callers set pixel by pixel. Found as any such component in the scene.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/math/Vector2.h"

namespace Engine {
class Texture2D;
}

namespace Zorvik {

class PlotOnMe : public BaseComponent {
public:
    Engine::Vector2 paperSize{256, 128};  // width, height in pixels

    // The first live surface, or null.
    static PlotOnMe* Find();

    // Sets one pixel (ignored outside the paper).
    void Plot(int x, int y, float r, float g, float b, float a);
    // Replaces the texture with an empty one of the paper size.
    void Clear();
    const std::shared_ptr<Engine::Texture2D>& texture();

private:
    std::shared_ptr<Engine::Texture2D> m_texture;
};

}  // namespace Zorvik
