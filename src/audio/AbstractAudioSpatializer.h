#pragma once
// The audio system's adapter over a spatial-audio renderer: one listener
// placed under a parent, moved, made to follow a transform and routed into a
// mixer group, and told of the audio life-cycle.

#include <memory>

#include "audio/AudioSystemLifeCycleEvent.h"
#include "platform/math/Vector3.h"

namespace Engine {
class AudioMixerGroup;
class Transform;
}  // namespace Engine

namespace Zorvik {

class AbstractAudioSpatializer {
public:
    virtual ~AbstractAudioSpatializer() = default;

    // Creates the listener under parent and routes it to audioMixerGroup
    // (none: the listener keeps its own group).
    virtual void Initialise(Engine::Transform* parent, std::shared_ptr<Engine::AudioMixerGroup> audioMixerGroup) = 0;
    virtual void Reparent(Engine::Transform* parent) = 0;
    virtual void Reposition(const Engine::Vector3& pos) = 0;
    // Copies the transform's world position and rotation onto the listener.
    virtual void Track(Engine::Transform* trackedTransform) = 0;
    virtual std::shared_ptr<Engine::AudioMixerGroup> GetAudioMixerGroup() const = 0;
    virtual void SetAudioMixerGroup(std::shared_ptr<Engine::AudioMixerGroup> audioMixerGroup) = 0;
    virtual void OnStateUpdated(AudioLifeCycleStates state) = 0;
};

}  // namespace Zorvik
