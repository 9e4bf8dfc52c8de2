#pragma once
// A sprite drawn on the splash: the sprite, its tint (the splash fades its
// alpha), its sorting order and whether it is drawn (enabled). The headless
// build draws nothing, so this carries exactly the state the splash items
// animate.

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"

namespace Zorvik {

class SplashSpriteRenderer : public Engine::Behaviour {
public:
    std::shared_ptr<Engine::Sprite> sprite;
    Engine::Color color = Engine::Color(1, 1, 1, 1);
    int sortingOrder = 0;
};

}  // namespace Zorvik
