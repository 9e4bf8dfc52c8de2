#include "platform/animation/ParticleSystem.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Engine::ParticleSystem, "Engine.ParticleSystem",
                          Engine::Field("duration", &Engine::ParticleSystem::duration),
                          Engine::Field("loop", &Engine::ParticleSystem::loop),
                          Engine::Field("playOnAwake", &Engine::ParticleSystem::playOnAwake));

namespace Engine {

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Play() {
    if (m_paused) {
        m_paused = false;
        m_playing = true;
        ++m_plays;
        return;
    }
    m_playing = true;
    m_time = 0;
    ++m_plays;
}

void ParticleSystem::Stop() {
    m_playing = false;
    m_paused = false;
}

void ParticleSystem::Pause() {
    if (!m_playing && !m_paused) return;
    m_playing = false;
    m_paused = true;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    const float step = std::isfinite(t) && t > 0 ? t : 0.0f;
    m_time = restart ? step : m_time + step;
    if (loop && duration > 0 && m_time >= duration) m_time = std::fmod(m_time, duration);
    if (!loop && m_time > duration) m_time = duration;
    m_playing = false;
    m_paused = true;
    if (!withChildren) return;
    for (ParticleSystem* child : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (child != this) child->Simulate(t, false, restart);
}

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
