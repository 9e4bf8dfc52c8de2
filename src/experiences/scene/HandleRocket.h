#pragma once
// A rocket that homes on a piece of debris ("Rocket" and "Explosion" are
// scene objects); a hit explodes it and sends the debris back to state 0.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class HandleRocket : public BaseComponent {
public:
    Engine::Ref<Engine::GameObject> target;
    Engine::Vector3 dir;
    Engine::Vector3 rot{0, 270, 0};
    Engine::Ref<Engine::GameObject> rocket, explosion;

    void Launch(Engine::Transform* start, Engine::GameObject* newTarget);
    bool IsActive() const;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
