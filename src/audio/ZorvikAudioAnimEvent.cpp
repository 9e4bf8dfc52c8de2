/*
 * Turns one named animation event into a play call on a scene object. The object comes from a
 * one-entry cache of reference and name, and a container on it is preferred to a clip.
 */
#include "audio/ZorvikAudioAnimEvent.h"

#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioAnimEvent, "Zorvik.ZorvikAudioAnimEvent");

namespace Zorvik {

bool ZorvikAudioAnimEvent::ReceiveAnimationEvent(std::string_view functionName, const std::string& value) {
    if (functionName != "PlayAnimationAudio") return false;
    PlayAnimationAudio(value);
    return true;
}

void ZorvikAudioAnimEvent::PlayAnimationAudio(const std::string& audioObjectToTrigger) {
    // A failed search returns before either field changes, so the cached object and its name stay
    // a matching pair, and the next event with the missing name searches again.
    if (!m_audioSceneObject || audioObjectToTrigger != m_lastStringValueUsed) {
        Engine::GameObject* found = Engine::GameObject::Find(audioObjectToTrigger);
        if (!found) return;
        m_audioSceneObject = found;
        m_lastStringValueUsed = audioObjectToTrigger;
    }
    if (auto* container = m_audioSceneObject->GetComponent<ZorvikAudioSequenceContainer>())
        container->TriggerSequence();
    else if (auto* clip = m_audioSceneObject->GetComponent<ZorvikAudioClip>())
        clip->PlaySingleShotAudio();
    else
        Engine::Debug::LogError("can't find audioClip or sequence container to trigger an event on");
}

}  // namespace Zorvik
