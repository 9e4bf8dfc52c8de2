/*
 * Builds sprites: Create checks the rectangle and border against the texture, while the
 * constructor stores what it is given unchecked.
 */
#include "platform/render/Sprite.h"

#include <stdexcept>

namespace Engine {

// Both bases are initialised before m_texture, so the name is read before the pointer is moved
// from.
Sprite::Sprite(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
               const Vector4& border)
    : Asset(texture ? texture->name() : std::string()),
      Object(texture ? texture->name() : std::string()),
      m_texture(std::move(texture)),
      m_rect(rect),
      m_pivot(pivot),
      m_pixelsPerUnit(pixelsPerUnit),
      m_border(border) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, const Vector4& border) {
    if (!texture) throw std::invalid_argument("Sprite.Create: no texture");
    // Touching the edge is allowed: on a texture 64 wide, x 32 with width 32 passes and width 33
    // throws.
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || rect.x + rect.width > texture->width() ||
        rect.y + rect.height > texture->height())
        throw std::invalid_argument("Sprite.Create: the rectangle lies outside the texture");
    // Opposite borders may meet, leaving no middle.
    if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0 || border.x + border.z > rect.width ||
        border.y + border.w > rect.height)
        throw std::invalid_argument("Sprite.Create: the border is negative or larger than the rectangle");
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit, border);
}

}  // namespace Engine
