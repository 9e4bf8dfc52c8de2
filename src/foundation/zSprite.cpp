#include "foundation/zSprite.h"

#include "platform/render/Sprite.h"

namespace Zorvik {

namespace {
// A destroyed sprite is the same as none.
const Engine::Sprite* Live(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (sprite && sprite->IsDestroyed()) return nullptr;
    return sprite.get();
}
}  // namespace

void zSprite::value(std::shared_ptr<Engine::Sprite> v) {
    if (Live(v) == Live(m_sprite)) return;
    m_sprite = std::move(v);
    PropertyChanged.Raise(this, "m_sprite");
}

}  // namespace Zorvik
