#pragma once
// Dots that appear one by one, one every 0.2 s (unscaled time), from the
// first; they are hidden again only when the component is enabled again.

#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
}

namespace Zorvik {

class AnimatedDots : public BaseComponent {
public:
    static constexpr float timeout = 0.2f;

    std::vector<Engine::Ref<Engine::GameObject>> dots;
    int current = 0;
    float timer = 0;

    void OnEnable() override;
    void Update() override;
};

}  // namespace Zorvik
