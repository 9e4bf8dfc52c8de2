#include "platform/animation/ParticleSystem.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Engine::ParticleSystem, "Engine.ParticleSystem",
                          Engine::Field("duration", &Engine::ParticleSystem::duration),
                          Engine::Field("loop", &Engine::ParticleSystem::loop),
                          Engine::Field("playOnAwake", &Engine::ParticleSystem::playOnAwake));

namespace Engine {

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Play() {
    m_playing = true;
    m_time = 0;
    ++m_plays;
}

void ParticleSystem::Stop() { m_playing = false; }

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Emit(int count) {
    if (count > 0) m_emitted += count;
}

void ParticleSystem::OnEnable() {
    // The first enable follows Awake, which already started it.
    if (m_enabledBefore && playOnAwake) Play();
    m_enabledBefore = true;
}

void ParticleSystem::OnDisable() { Stop(); }

void ParticleSystem::Update() {
    if (!m_playing) return;
    m_time += Time::deltaTime();
    if (m_time < duration) return;
    if (loop && duration > 0)
        m_time = std::fmod(m_time, duration);
    else
        m_playing = false;
}

}  // namespace Engine
