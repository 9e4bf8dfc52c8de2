/*
 * Fills the spatializer interface with empty overrides, so it can stand wherever one is required
 * without affecting any sound.
 */
#pragma once
// A spatializer that does nothing.

#include "audio/AbstractAudioSpatializer.h"

namespace Zorvik {

class NullAudioSpatializer : public AbstractAudioSpatializer {
public:
    void Initialise(Engine::Transform*, std::shared_ptr<Engine::AudioMixerGroup>) override {}
    void Reparent(Engine::Transform*) override {}
    void Reposition(const Engine::Vector3&) override {}
    void Track(Engine::Transform*) override {}
    // Stays null even after a group was passed to Initialise or SetAudioMixerGroup.
    std::shared_ptr<Engine::AudioMixerGroup> GetAudioMixerGroup() const override { return nullptr; }
    void SetAudioMixerGroup(std::shared_ptr<Engine::AudioMixerGroup>) override {}
    void OnStateUpdated(AudioLifeCycleStates) override {}
};

}  // namespace Zorvik
