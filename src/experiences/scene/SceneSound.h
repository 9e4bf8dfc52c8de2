#pragma once
// What the scene scripts play: an object's clip component, else its sequence
// container. Playing means PlaySingleShotAudio on the clip or TriggerSequence
// on the container; with neither nothing sounds.

#include <string_view>

#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
}

namespace Zorvik {

class ZorvikAudioClip;
class ZorvikAudioSequenceContainer;

class SceneSound {
public:
    Engine::Ref<ZorvikAudioClip> clip;
    Engine::Ref<ZorvikAudioSequenceContainer> container;

    // The clip of `go`, else its container.
    static SceneSound Of(Engine::GameObject* go);
    // The same for the active scene object named `name` (nothing for an empty name).
    static SceneSound Named(std::string_view name);
    // The container of the object named `name`.
    static Engine::Ref<ZorvikAudioSequenceContainer> ContainerNamed(std::string_view name);

    bool empty() const { return !clip && !container; }
    void Play() const;
};

}  // namespace Zorvik
