/*
 * Keeps a play clock and a list of particles that run side by side: the clock creates no
 * particles, they come from Emit and SetParticles. Update ages and moves the particles unless the
 * system is paused, even after Stop, and then advances the clock while playing. StepParticles also
 * tests the particles against the trigger collider and the solid colliders and calls the object's
 * behaviours. m_insideIndices is filled for the OnParticleTrigger calls and emptied after them, so
 * GetTriggerParticles and SetTriggerParticles are meant to be called from there.
 */
#include "platform/animation/ParticleSystem.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderSet.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Engine::ParticleSystem, "Engine.ParticleSystem",
                          Engine::Field("duration", &Engine::ParticleSystem::duration),
                          Engine::Field("loop", &Engine::ParticleSystem::loop),
                          Engine::Field("playOnAwake", &Engine::ParticleSystem::playOnAwake),
                          Engine::Field("startLifetime", &Engine::ParticleSystem::startLifetime),
                          Engine::Field("startSpeed", &Engine::ParticleSystem::startSpeed));

namespace Engine {

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Play() {
    // Resuming keeps m_time, while a Play without a pause goes back to 0, even when already
    // playing. Both count in m_plays.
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
    // A stopped system cannot be paused; otherwise the next Play would resume the old time and not
    // start from 0.
    if (!m_playing && !m_paused) return;
    m_playing = false;
    m_paused = true;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    // A negative, NaN or infinite time counts as 0.
    const float step = std::isfinite(t) && t > 0 ? t : 0.0f;
    m_time = restart ? step : m_time + step;
    // With duration 5, a clock at 4 and a step of 3, a looping system lands on 2; one that does
    // not loop stays at 5.
    if (loop && duration > 0 && m_time >= duration) m_time = std::fmod(m_time, duration);
    if (!loop && m_time > duration) m_time = duration;
    // Left paused, so the next Play goes on from the simulated time.
    m_playing = false;
    m_paused = true;
    if (!withChildren) return;
    // Called without children, so a system deeper in the tree is not advanced again by each one
    // above it.
    for (ParticleSystem* child : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (child != this) child->Simulate(t, false, restart);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Emit(int count) {
    // Counts what was asked for, including particles the cap leaves out: with 99990 held, Emit(50)
    // counts 50 and adds 10.
    if (count > 0) m_emitted += count;
    // caps what scene data can make one system hold
    constexpr int kMaxParticles = 100000;
    const Transform* t = transform();
    for (int i = 0; i < count && particleCount() < kMaxParticles; ++i) {
        Particle p;
        p.position = t->position();
        p.velocity = t->forward() * startSpeed;
        p.remainingLifetime = startLifetime;
        m_particles.push_back(p);
    }
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = m_particles;
    return particleCount();
}

// Particles with no lifetime left are not taken over. The trigger indices pointed into the old
// list, so they are cleared.
void ParticleSystem::SetParticles(const std::vector<Particle>& particles) {
    m_particles.clear();
    for (const Particle& p : particles)
        if (p.remainingLifetime > 0) m_particles.push_back(p);
    m_insideIndices.clear();
}

void ParticleSystem::TriggerModule::SetCollider(int index, Collider* c) {
    // There is one slot: other indices are ignored here and give null in GetCollider.
    if (index == 0) collider = Ref<Collider>(c);
}

Collider* ParticleSystem::TriggerModule::GetCollider(int index) const { return index == 0 ? collider.get() : nullptr; }

int ParticleSystem::GetTriggerParticles(ParticleSystemTriggerEventType type, std::vector<Particle>& out) const {
    out.clear();
    if (type != ParticleSystemTriggerEventType::Inside) return 0;
    for (int i : m_insideIndices)
        if (i < particleCount()) out.push_back(m_particles[static_cast<std::size_t>(i)]);
    return static_cast<int>(out.size());
}

void ParticleSystem::SetTriggerParticles(ParticleSystemTriggerEventType type, const std::vector<Particle>& particles) {
    if (type != ParticleSystemTriggerEventType::Inside) return;
    // The k-th particle goes back to the k-th inside index, so the caller must keep the order
    // GetTriggerParticles gave. With indices 2 and 5, the second entry overwrites particle 5.
    for (std::size_t k = 0; k < particles.size() && k < m_insideIndices.size(); ++k) {
        const int i = m_insideIndices[k];
        if (i < particleCount()) m_particles[static_cast<std::size_t>(i)] = particles[k];
    }
}

template <class F>
void ParticleSystem::SendToBehaviours(F&& call) {
    // A called behaviour may destroy the object or this component, so both are checked before each
    // call. An exception ends just that behaviour's call.
    Ref<GameObject> go(gameObject());
    for (Behaviour* b : gameObject()->GetComponents<Behaviour>()) {
        if (!go || IsDestroyed()) return;
        if (!b->isActiveAndEnabled()) continue;
        try {
            call(b);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

void ParticleSystem::StepParticles() {
    const float dt = Time::deltaTime();
    std::erase_if(m_particles, [dt](Particle& p) {
        p.remainingLifetime -= dt;
        p.position += p.velocity * dt;
        return p.remainingLifetime <= 0;
    });
    m_insideIndices.clear();
    if (trigger.enabled && trigger.collider && trigger.collider->isLive()) {
        // The test uses the collider's bounding box, not its shape: a particle in a corner of a
        // sphere's box counts as inside.
        const Bounds box = trigger.collider->bounds();
        std::vector<Particle> kept;
        kept.reserve(m_particles.size());
        for (Particle& p : m_particles) {
            const bool inside = box.Contains(p.position);
            // insideTrigger still holds the result of the previous step, so this is true in the
            // one step where the particle leaves.
            const bool left = p.insideTrigger && !inside;
            p.insideTrigger = inside;
            if (left && trigger.exit == ParticleSystemOverlapAction::Kill) continue;
            if (inside && trigger.inside == ParticleSystemOverlapAction::Kill) continue;
            // The index is the place in kept, which becomes m_particles: if particle 0 is killed,
            // particle 1 is recorded as 0.
            if (inside && trigger.inside == ParticleSystemOverlapAction::Callback)
                m_insideIndices.push_back(static_cast<int>(kept.size()));
            kept.push_back(p);
        }
        // Must come before the callbacks, since the recorded indices fit the new list.
        m_particles = std::move(kept);
        if (!m_insideIndices.empty()) SendToBehaviours([](Behaviour* b) { b->OnParticleTrigger(); });
        m_insideIndices.clear();
    }
    if (!collision.enabled || m_particles.empty()) return;
    std::vector<Collider*> solids;
    for (Collider* c : Runtime::Get().Service<ColliderSet>().Live())
        if (!c->isTrigger && c->gameObject() != gameObject()) solids.push_back(c);
    // Collected first and reported after the loop, because a callback may call Emit or
    // SetParticles and change the list being walked. The Ref lets objects destroyed by an earlier
    // callback be skipped.
    std::vector<Ref<GameObject>> hits;
    for (Particle& p : m_particles) {
        Collider* hit = nullptr;
        for (Collider* c : solids)
            if (c->bounds().Contains(p.position)) {
                hit = c;
                break;
            }
        // Reported on entry and not again while the particle stays in a solid. Two particles
        // entering the same object in one step give two rounds of calls.
        if (hit && !p.colliding) hits.emplace_back(hit->gameObject());
        p.colliding = hit != nullptr;
    }
    for (const Ref<GameObject>& other : hits)
        if (other) SendToBehaviours([&other](Behaviour* b) { b->OnParticleCollision(other.get()); });
}

void ParticleSystem::OnEnable() {
    // The first enable follows Awake, which already started it.
    if (m_enabledBefore && playOnAwake) Play();
    m_enabledBefore = true;
}

// Stop also ends a pause, so a Play after enabling starts from 0. The particles stay in the list.
void ParticleSystem::OnDisable() { Stop(); }

void ParticleSystem::Update() {
    if (!m_particles.empty() && !m_paused) StepParticles();
    if (!m_playing) return;
    m_time += Time::deltaTime();
    if (m_time < duration) return;
    // The overshoot is kept: 5.2 with duration 5 goes on at 0.2. A looping system with duration 0
    // ends here like one that does not loop, as fmod by 0 gives NaN.
    if (loop && duration > 0)
        m_time = std::fmod(m_time, duration);
    else
        m_playing = false;
}

}  // namespace Engine
