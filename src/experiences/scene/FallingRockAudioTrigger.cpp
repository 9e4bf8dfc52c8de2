/*
 * Resolves the object's sound once, after the scene load, and plays it from the trigger callback.
 * The two public fields link the steps: Start overwrites them with what it finds, and the callback
 * builds a SceneSound from them at each hit.
 */
#include "experiences/scene/FallingRockAudioTrigger.h"

#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Collider.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FallingRockAudioTrigger, "Zorvik.FallingRockAudioTrigger");

namespace Zorvik {

void FallingRockAudioTrigger::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void FallingRockAudioTrigger::Start() {
    const SceneSound s = SceneSound::Of(gameObject());
    m_zorvikAudioClip = s.clip;
    m_sequenceContainer = s.container;
    if (s.empty())
        Engine::Debug::LogError(
            "Both the zorvik audio clip and the zorvik sequence container are null for the falling rock in mountainside, "
            "audio won't play without fixing this");
}

void FallingRockAudioTrigger::OnTriggerEnter(Engine::Collider* other) {
    // The null test must come before the tag is read. Every tagged entry calls Play again; other
    // colliders are ignored.
    if (other && other->CompareTag("AudioTrigger")) SceneSound{m_zorvikAudioClip, m_sequenceContainer}.Play();
}

}  // namespace Zorvik
