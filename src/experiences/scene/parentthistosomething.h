#pragma once
// Follows parentToThis (world position, world rotation, local scale) and,
// with doEmit, emits one particle every 0.5 s.

#include "foundation/BaseComponent.h"
#include "platform/animation/ParticleSystem.h"

namespace Zorvik {

class parentthistosomething : public BaseComponent {
public:
    Engine::Ref<Engine::Transform> parentToThis;
    bool doEmit = false;
    float timer = 0;
    Engine::Ref<Engine::ParticleSystem> particle;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
