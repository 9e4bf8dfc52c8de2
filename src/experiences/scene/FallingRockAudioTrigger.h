#pragma once
// Sounds its own object's clip (else container) when a collider tagged
// "AudioTrigger" enters its trigger.

#include "experiences/scene/SceneSound.h"
#include "foundation/BaseComponent.h"

namespace Zorvik {

class FallingRockAudioTrigger : public BaseComponent {
public:
    Engine::Ref<ZorvikAudioClip> m_zorvikAudioClip;
    Engine::Ref<ZorvikAudioSequenceContainer> m_sequenceContainer;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Engine::Collider* other) override;
};

}  // namespace Zorvik
