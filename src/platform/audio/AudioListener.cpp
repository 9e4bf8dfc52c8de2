/*
 * Adds the listener to the SoftwareMixer when it wakes and removes it when it is destroyed, with
 * m_registered recording whether a removal is still due. The static volume and pause calls read
 * and write values held by the mixer, so all listeners share them.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::AudioListener, "Engine.AudioListener");

namespace Engine {

AudioListener::AudioListener() = default;

// Covers a listener deleted without OnDestroy. The runtime or its mixer may be absent by then, so
// each is checked.
AudioListener::~AudioListener() {
    if (m_registered)
        if (auto* rt = Runtime::Current())
            if (auto* mixer = rt->FindService<SoftwareMixer>()) mixer->RemoveListener(this);
}

void AudioListener::Awake() {
    SoftwareMixer::Instance().AddListener(this);
    m_registered = true;
}

void AudioListener::OnDestroy() {
    if (m_registered)
        if (auto* mixer = Runtime::Get().FindService<SoftwareMixer>()) mixer->RemoveListener(this);
    m_registered = false;
}

float AudioListener::volume() { return SoftwareMixer::Instance().listenerVolume; }
void AudioListener::SetVolume(float value) {
    SoftwareMixer::Instance().listenerVolume = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}
bool AudioListener::pause() { return SoftwareMixer::Instance().listenerPaused; }
void AudioListener::SetPause(bool value) { SoftwareMixer::Instance().listenerPaused = value; }

}  // namespace Engine
