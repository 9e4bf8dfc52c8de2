/*
 * Ties sounds to the life of a particle system. Start resolves the sound objects and arms the
 * trigger module, after which the trigger callback moves the falling and bounce objects onto
 * particles. Separately, Update watches the particle count and starts the crack coroutine, with
 * corotuineRunning shared between them so that only one runs at a time.
 */
#include "experiences/scene/FallingRocksAudio.h"

#include <vector>

#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"

using Zorvik::FallingRocksAudio;
ZORVIK_REGISTER_COMPONENT(FallingRocksAudio, "Zorvik.FallingRocksAudio",
                          Engine::Field("m_rockFallingAudioObjectName", &FallingRocksAudio::m_rockFallingAudioObjectName),
                          Engine::Field("m_rockCrackAudioObjectName", &FallingRocksAudio::m_rockCrackAudioObjectName),
                          Engine::Field("m_rockBounceAudioObjectName", &FallingRocksAudio::m_rockBounceAudioObjectName));

namespace Zorvik {

namespace {
// An empty name gives an empty reference without searching the scene.
Engine::Ref<Engine::GameObject> FindNamed(const std::string& name) {
    return Engine::Ref<Engine::GameObject>(name.empty() ? nullptr : Engine::GameObject::Find(name));
}
}  // namespace

float FallingRocksAudio::ChooseRandomFloat(float from, float to) { return Engine::Random::Range(from, to); }

void FallingRocksAudio::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void FallingRocksAudio::Start() {
    ps = Engine::Ref<Engine::ParticleSystem>(GetComponent<Engine::ParticleSystem>());
    m_rockFallingAudioGO = FindNamed(m_rockFallingAudioObjectName);
    m_rockBouncingAudioGO = FindNamed(m_rockBounceAudioObjectName);
    m_rockCrackAudioGO = FindNamed(m_rockCrackAudioObjectName);
    m_rockCrackAudioSingleShot = Engine::Ref<ZorvikAudioClip>(GetComponent<ZorvikAudioClip>());
    // A clip on this object wins; the named object's container is fetched only when there is no
    // such clip.
    if (!m_rockCrackAudioSingleShot && m_rockCrackAudioGO)
        m_rockCrackAudioContainer =
            Engine::Ref<ZorvikAudioSequenceContainer>(m_rockCrackAudioGO->GetComponent<ZorvikAudioSequenceContainer>());
    if (!m_rockCrackAudioSingleShot && !m_rockCrackAudioContainer)
        Engine::Debug::LogError("No rock crack clip or container, this should be fixed");
    if (!m_rockFallingAudioGO) {
        Engine::Debug::LogError("No falling rock sound object, please create a sound object named RockFall");
        // Leaving here skips only the trigger setup. The particle system and crack sound are
        // already resolved, so Update can still play the crack.
        return;
    }
    if (!ps) return;
    ps->trigger.enabled = true;
    // Slot 0 takes this object's own collider. Particles inside it are reported to
    // OnParticleTrigger, and those leaving it are killed, which lowers the count that Update and
    // PlayCrack read.
    ps->trigger.SetCollider(0, GetComponent<Engine::Collider>());
    ps->trigger.inside = Engine::ParticleSystemOverlapAction::Callback;
    ps->trigger.exit = Engine::ParticleSystemOverlapAction::Kill;
}

void FallingRocksAudio::OnParticleTrigger() {
    if (!ps || !m_rockFallingAudioGO) return;
    std::vector<Engine::Particle> inside;
    ps->GetTriggerParticles(Engine::ParticleSystemTriggerEventType::Inside, inside);
    // Each pass overwrites the same positions, so with three particles inside the sounds end up at
    // the third. With none inside they stay where they were.
    for (const Engine::Particle& p : inside) {
        m_rockFallingAudioGO->transform()->SetPosition(p.position);
        if (m_rockBouncingAudioGO) m_rockBouncingAudioGO->transform()->SetPosition(p.position);
    }
    // The list goes back as it was read, since the loop only takes positions from it.
    ps->SetTriggerParticles(Engine::ParticleSystemTriggerEventType::Inside, inside);
}

void FallingRocksAudio::Update() {
    // Counts of 1, 2, 1, 0, 1 over successive frames give two cracks: the flag blocks the second
    // 1, and the 0 lets the coroutine clear it for the last.
    if (ps && ps->particleCount() == 1 && !corotuineRunning) StartCoroutine(PlayCrack());
}

Engine::Coroutine FallingRocksAudio::PlayCrack() {
    // Set before the first wait, so later Updates see a running crack and start no other.
    corotuineRunning = true;
    SceneSound{m_rockCrackAudioSingleShot, m_rockCrackAudioContainer}.Play();
    while (ps && ps->particleCount() > 0) co_await Engine::NextFrame();
    // Also reached when the particle system reference becomes empty, so the flag does not stay
    // set.
    corotuineRunning = false;
}

}  // namespace Zorvik
