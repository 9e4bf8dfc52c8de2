/*
 * Registers the sprite renderer for scene data and works out its world bounds from the sprite's
 * size and pivot.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::SpriteRenderer, "Engine.SpriteRenderer",
                          Engine::Field("enabled", &Engine::SpriteRenderer::enabled),
                          Engine::Field("sprite", &Engine::SpriteRenderer::sprite),
                          Engine::Field("color", &Engine::SpriteRenderer::color),
                          Engine::Field("sharedMaterials", &Engine::SpriteRenderer::m_shared));

namespace Engine {

SpriteRenderer::~SpriteRenderer() = default;

Bounds SpriteRenderer::bounds() const {
    if (!sprite || sprite->pixelsPerUnit() <= 0) return Renderer::bounds();
    const float ppu = sprite->pixelsPerUnit();
    const Rect& r = sprite->rect();
    const Vector2 pivot = sprite->pivot();
    const Vector3 size(r.width / ppu, r.height / ppu, 0);
    // The pivot sits at the local origin. A 100 x 50 rectangle at 100 pixels per unit with its
    // pivot at the lower left gives size (1, 0.5) and centre (0.5, 0.25).
    const Vector3 centre((r.width * 0.5f - pivot.x) / ppu, (r.height * 0.5f - pivot.y) / ppu, 0);
    return WorldBounds(Bounds(centre, size));
}

}  // namespace Engine
