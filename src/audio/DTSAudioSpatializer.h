#pragma once
// The spatializer over the object-based renderer: its listener object is made
// from the template "DTS/DTSAudioListener" (the renderer's listener component
// and the engine's audio listener) under the audio system's object.
// Reparent, Reposition, Track and SetAudioMixerGroup do nothing without the
// listener object. GetAudioMixerGroup answers the group chosen at Initialise,
// also after later SetAudioMixerGroup calls.

#include "audio/AbstractAudioSpatializer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioListener;
class SpatialAudioListener;
}  // namespace Engine

namespace Zorvik {

class DTSAudioSpatializer : public AbstractAudioSpatializer {
public:
    static constexpr const char* kListenerTemplate = "DTS/DTSAudioListener";

    Engine::Ref<Engine::GameObject> ListenerObject;
    std::shared_ptr<Engine::AudioMixerGroup> DTSMixerGroup;

    void Initialise(Engine::Transform* parent, std::shared_ptr<Engine::AudioMixerGroup> group) override;
    void Reparent(Engine::Transform* parent) override;
    void Reposition(const Engine::Vector3& pos) override;
    void Track(Engine::Transform* trackedTransform) override;
    std::shared_ptr<Engine::AudioMixerGroup> GetAudioMixerGroup() const override { return DTSMixerGroup; }
    void SetAudioMixerGroup(std::shared_ptr<Engine::AudioMixerGroup> group) override;
    void OnStateUpdated(AudioLifeCycleStates state) override;

private:
    Engine::SpatialAudioListener* RendererListener() const;
    Engine::AudioListener* EngineListener() const;
};

}  // namespace Zorvik
