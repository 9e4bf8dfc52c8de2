#pragma once
// An observable sprite reference for UI binding: raises "m_sprite" when it
// comes to hold another sprite object (a destroyed sprite counts as none).

#include <memory>

#include "foundation/PropertyChangedEvent.h"

namespace Engine {
class Sprite;
}

namespace Zorvik {

class zSprite {
public:
    zSprite() = default;
    // Stored directly, without a notice.
    explicit zSprite(std::shared_ptr<Engine::Sprite> initial) : m_sprite(std::move(initial)) {}

    const std::shared_ptr<Engine::Sprite>& value() const noexcept { return m_sprite; }
    void value(std::shared_ptr<Engine::Sprite> v);

    PropertyChangedEvent PropertyChanged;

private:
    std::shared_ptr<Engine::Sprite> m_sprite;
};

}  // namespace Zorvik
