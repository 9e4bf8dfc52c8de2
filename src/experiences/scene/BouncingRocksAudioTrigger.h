#pragma once
// Sounds the named object's clip (else container) when a collider of an
// object named "RockFall" enters its trigger.

#include <string>

#include "experiences/scene/SceneSound.h"
#include "foundation/BaseComponent.h"

namespace Zorvik {

class BouncingRocksAudioTrigger : public BaseComponent {
public:
    std::string m_nameOfAudioObject;
    Engine::Ref<Engine::GameObject> m_audioObject;
    Engine::Ref<ZorvikAudioClip> m_singleShotContainer;
    Engine::Ref<ZorvikAudioSequenceContainer> m_sequenceContainer;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Engine::Collider* other) override;
};

}  // namespace Zorvik
