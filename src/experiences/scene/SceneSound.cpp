/*
 * Finds an object's sound component and plays it. Named looks the object up and passes it to Of,
 * which fills at most one of the two references, and Play uses whichever is set.
 */
#include "experiences/scene/SceneSound.h"

#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "platform/engine/GameObject.h"

namespace Zorvik {

SceneSound SceneSound::Of(Engine::GameObject* go) {
    SceneSound s;
    if (!go) return s;
    s.clip = Engine::Ref<ZorvikAudioClip>(go->GetComponent<ZorvikAudioClip>());
    // The container is looked for only without a clip, so an object with both plays its clip.
    if (!s.clip) s.container = Engine::Ref<ZorvikAudioSequenceContainer>(go->GetComponent<ZorvikAudioSequenceContainer>());
    return s;
}

SceneSound SceneSound::Named(std::string_view name) {
    return name.empty() ? SceneSound{} : Of(Engine::GameObject::Find(name));
}

// Ignores any clip on the object, unlike Named, for callers that need the sequence itself.
Engine::Ref<ZorvikAudioSequenceContainer> SceneSound::ContainerNamed(std::string_view name) {
    Engine::GameObject* go = name.empty() ? nullptr : Engine::GameObject::Find(name);
    return Engine::Ref<ZorvikAudioSequenceContainer>(go ? go->GetComponent<ZorvikAudioSequenceContainer>() : nullptr);
}

void SceneSound::Play() const {
    if (clip)
        clip->PlaySingleShotAudio();
    else if (container)
        container->TriggerSequence();
}

}  // namespace Zorvik
