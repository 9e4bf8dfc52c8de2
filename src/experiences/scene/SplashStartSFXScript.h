#pragma once
// Calls the "Audio" object's TriggerCaveSFX with 0 when a particle of its
// object hits something (logging "Splash") or when the key "s" is pressed.

#include "experiences/scene/TriggerCaveSFX.h"
#include "foundation/BaseComponent.h"

namespace Zorvik {

class SplashStartSFXScript : public BaseComponent {
public:
    Engine::Ref<TriggerCaveSFX> sfx;

    void Start() override;
    void Update() override;
    void OnParticleCollision(Engine::GameObject* other) override;
};

}  // namespace Zorvik
