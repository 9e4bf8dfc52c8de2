#include "foundation/zSprite.h"

#if __has_include("platform/render/Sprite.h")
#include "platform/render/Sprite.h"
#define ZORVIK_HAVE_SPRITE 1
#endif

#include <type_traits>

#include "platform/engine/Object.h"

namespace Zorvik {

namespace {
// A destroyed sprite is the same as none.
const Engine::Sprite* Live(const std::shared_ptr<Engine::Sprite>& sprite) {
#ifdef ZORVIK_HAVE_SPRITE
    if constexpr (std::is_base_of_v<Engine::Object, Engine::Sprite>) {
        if (sprite && static_cast<const Engine::Object*>(sprite.get())->IsDestroyed()) return nullptr;
    }
#endif
    return sprite.get();
}
}  // namespace

void zSprite::value(std::shared_ptr<Engine::Sprite> v) {
    if (Live(v) == Live(m_sprite)) return;
    m_sprite = std::move(v);
    PropertyChanged.Raise(this, "m_sprite");
}

}  // namespace Zorvik
