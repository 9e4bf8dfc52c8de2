#pragma once
// The rocks' particle system: the falling and bounce sounds follow the
// particles inside the trigger, and the crack sounds once when a single rock
// is alive, not again until all have gone.

#include <string>

#include "experiences/scene/SceneSound.h"
#include "foundation/BaseComponent.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class FallingRocksAudio : public BaseComponent {
public:
    std::string m_rockFallingAudioObjectName, m_rockCrackAudioObjectName, m_rockBounceAudioObjectName;
    Engine::Ref<Engine::GameObject> m_rockFallingAudioGO, m_rockCrackAudioGO, m_rockBouncingAudioGO;
    Engine::Ref<ZorvikAudioClip> m_rockCrackAudioSingleShot;
    Engine::Ref<ZorvikAudioSequenceContainer> m_rockCrackAudioContainer;
    Engine::Ref<Engine::ParticleSystem> ps;
    bool corotuineRunning = false;

    static float ChooseRandomFloat(float from, float to);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnParticleTrigger() override;

private:
    Engine::Coroutine PlayCrack();
};

}  // namespace Zorvik
