#pragma once
// A rectangle of a texture with a pivot, as UI images show it. Shared like
// any asset, and an engine object as on the device (a destroyed sprite is a
// missing one to its holders). Made on the main thread of a runtime.

#include <memory>
#include <string>

#include "platform/engine/Object.h"

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/Texture2D.h"

namespace Engine {

class Sprite : public Asset, public Object {
public:
    // pivot is relative to the rectangle (0.5, 0.5 is its centre). The
    // rectangle must lie inside the texture (std::invalid_argument); a null
    // texture is std::invalid_argument. The border (pixels: x left, y
    // bottom, z right, w top) is what a sliced image keeps unstretched; it
    // must not be negative nor wider or taller than the rectangle
    // (std::invalid_argument).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                          float pixelsPerUnit = 100.0f, const Vector4& border = Vector4());

    const std::shared_ptr<Texture2D>& texture() const noexcept { return m_texture; }
    const Rect& rect() const noexcept { return m_rect; }
    // In pixels from the rectangle's lower-left corner.
    Vector2 pivot() const noexcept { return {m_pivot.x * m_rect.width, m_pivot.y * m_rect.height}; }
    const Vector2& normalizedPivot() const noexcept { return m_pivot; }
    float pixelsPerUnit() const noexcept { return m_pixelsPerUnit; }
    const Vector4& border() const noexcept { return m_border; }
    const std::string& name() const override { return Asset::name(); }

    Sprite(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
           const Vector4& border = Vector4());

private:
    std::shared_ptr<Texture2D> m_texture;
    Rect m_rect;
    Vector2 m_pivot;
    float m_pixelsPerUnit;
    Vector4 m_border;
};

}  // namespace Engine
