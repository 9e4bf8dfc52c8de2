#pragma once
// A particle system: plays for its duration (or on and on when looping) and
// stops. Scene data names it "Engine.ParticleSystem" ("duration", "loop",
// "playOnAwake"). Headless: no particles, only the playing state and time.

#include "platform/engine/Behaviour.h"

namespace Engine {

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
    // Emits count particles at once, playing or not (headless: counted).
    void Emit(int count);
    // Particles emitted by Emit so far.
    int emitCount() const noexcept { return m_emitted; }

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
};

}  // namespace Engine
