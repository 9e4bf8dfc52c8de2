#pragma once
// A particle system: plays for its duration (or on and on when looping) and
// stops. Scene data names it "Engine.ParticleSystem" ("duration", "loop",
// "playOnAwake"). Headless: no particles, only the playing state and time.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Collider;

// One live particle.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float remainingLifetime = 5.0f;
    // Kept by the system between frames: inside the trigger, touching a collider.
    bool insideTrigger = false;
    bool colliding = false;
};

enum class ParticleSystemOverlapAction { Ignore = 0, Kill = 1, Callback = 2 };
enum class ParticleSystemTriggerEventType { Inside = 0, Outside = 1, Enter = 2, Exit = 3 };

class ParticleSystem : public Behaviour {
public:
    ParticleSystem() = default;
    ~ParticleSystem() override;

    float duration = 5.0f;
    bool loop = false;
    bool playOnAwake = false;

    // Starts from the beginning (also while playing); a paused system goes
    // on from where it was paused.
    void Play();
    // Sets the system (and, withChildren, the systems of the objects below)
    // t seconds on, from its start when restart, and leaves it paused there.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    void Pause();
    bool isPaused() const noexcept { return m_paused; }
    void Stop();
    bool isPlaying() const noexcept { return m_playing; }
    // Seconds since the start (wrapped while looping).
    float time() const noexcept { return m_time; }
    // How many times Play started it.
    int playCount() const noexcept { return m_plays; }
    // Particles emitted by Emit so far.
    int emitCount() const noexcept { return m_emitted; }

    // Live particles, emitted at once, playing or not: at the object's
    // position moving along its forward at startSpeed, gone after
    // startLifetime seconds.
    float startLifetime = 5.0f;
    float startSpeed = 0.0f;
    void Emit(int count);
    int particleCount() const noexcept { return static_cast<int>(m_particles.size()); }
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles (those with no lifetime left go).
    void SetParticles(const std::vector<Particle>& particles);

    // With one collider: each frame, particles inside it call OnParticleTrigger
    // on this object's behaviours (inside = Callback); those that left it are
    // killed (exit = Kill).
    struct TriggerModule {
        bool enabled = false;
        ParticleSystemOverlapAction inside = ParticleSystemOverlapAction::Ignore;
        ParticleSystemOverlapAction exit = ParticleSystemOverlapAction::Ignore;
        void SetCollider(int index, Collider* collider);
        Collider* GetCollider(int index) const;
        Ref<Collider> collider;
    } trigger;
    // The particles of the callback's kind (Inside only); written back with
    // SetTriggerParticles in the same order.
    int GetTriggerParticles(ParticleSystemTriggerEventType type, std::vector<Particle>& out) const;
    void SetTriggerParticles(ParticleSystemTriggerEventType type, const std::vector<Particle>& particles);

    // A particle entering another object's collider calls
    // OnParticleCollision(that object) on this object's behaviours, once per entry.
    struct CollisionModule {
        bool enabled = false;
    } collision;

    void Awake() override;
    void Update() override;
    // Deactivation stops the effect; activation after that restarts it
    // when it plays on awake.
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_playing = false;
    bool m_paused = false;
    float m_time = 0;
    int m_plays = 0;
    int m_emitted = 0;
    bool m_enabledBefore = false;
    std::vector<Particle> m_particles;
    std::vector<int> m_insideIndices;
    void StepParticles();
    template <class F>
    void SendToBehaviours(F&& call);
};

}  // namespace Engine
