/*
 * Keeps the software mixer's spatial listeners in step with this component's life: Awake adds the
 * listener, OnDestroy or else the destructor takes it out, and m_registered makes sure the removal
 * is asked for only after an add.
 */
#include "platform/audio/SpatialAudioListener.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::SpatialAudioListener, "Engine.SpatialAudioListener",
                          Engine::Field("outputAudioMixerGroup", &Engine::SpatialAudioListener::outputAudioMixerGroup));

namespace Engine {

SpatialAudioListener::SpatialAudioListener() = default;

SpatialAudioListener::~SpatialAudioListener() {
    // After OnDestroy the flag is false and this does nothing. Otherwise the runtime or mixer may
    // already be gone, so both are checked.
    if (m_registered)
        if (auto* rt = Runtime::Current())
            if (auto* mixer = rt->FindService<SoftwareMixer>()) mixer->RemoveSpatialListener(this);
}

void SpatialAudioListener::Awake() {
    SoftwareMixer::Instance().AddSpatialListener(this);
    m_registered = true;
}

void SpatialAudioListener::OnDestroy() {
    if (m_registered)
        if (auto* mixer = Runtime::Get().FindService<SoftwareMixer>()) mixer->RemoveSpatialListener(this);
    m_registered = false;
}

}  // namespace Engine
