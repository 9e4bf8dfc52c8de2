/*
 * Plays a scene sound when a falling rock reaches a trigger. Start resolves the sound from an
 * object name and keeps both possible forms of it, and OnTriggerEnter plays from those references
 * without searching again.
 */
#include "experiences/scene/BouncingRocksAudioTrigger.h"

#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Collider.h"

using Zorvik::BouncingRocksAudioTrigger;
ZORVIK_REGISTER_COMPONENT(BouncingRocksAudioTrigger, "Zorvik.BouncingRocksAudioTrigger",
                          Engine::Field("m_nameOfAudioObject", &BouncingRocksAudioTrigger::m_nameOfAudioObject));

namespace Zorvik {

void BouncingRocksAudioTrigger::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void BouncingRocksAudioTrigger::Start() {
    // With an empty name the lookup is skipped and both sound references stay as they were.
    if (!m_nameOfAudioObject.empty()) {
        m_audioObject = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find(m_nameOfAudioObject));
        const SceneSound s = SceneSound::Of(m_audioObject.get());
        m_singleShotContainer = s.clip;
        m_sequenceContainer = s.container;
    }
    // One of the two is enough; the error is logged only when both are missing.
    if (!m_singleShotContainer && !m_sequenceContainer)
        Engine::Debug::LogError(
            "Both the zorvik audio clip and the zorvik sequence container are null for the bouncing rock in mountainside, "
            "audio won't play without fixing this");
}

void BouncingRocksAudioTrigger::OnTriggerEnter(Engine::Collider* other) {
    // The name must match exactly, including case: an object called "RockFall (1)" does not
    // trigger the sound.
    if (other && other->gameObject()->name() == "RockFall")
        SceneSound{m_singleShotContainer, m_sequenceContainer}.Play();
}

}  // namespace Zorvik
