#pragma once
// Base of scripted components: derive app components from Behaviour and
// override the callbacks they need (all are optional, all run on the main
// thread, and an exception thrown from one is logged and the frame goes on).
//
// Lifecycle (see GameObject.h for waking and FrameLoop.h for the frame order):
//   Awake      once, when the component first wakes: at once inside
//              AddComponent/instantiate when its object is active in the
//              hierarchy (after the whole load/instantiate batch is built),
//              otherwise at the object's first activation.
//   OnEnable   after Awake, and whenever it becomes enabled and active.
//   Start      once, in the frame loop's Start phase that follows its first
//              OnEnable, before its first Update. Components made during a
//              frame's Start phase start in that same phase.
//   FixedUpdate zero or more times a frame while enabled and active, after
//              Start and before Update: one call per fixed step of
//              Time::fixedDeltaTime that scaled time has passed.
//   Update     every frame while enabled and active, after Start.
//   LateUpdate every frame while enabled and active, after Update and tasks.
//   OnDisable  when it stops being enabled and active (disable, deactivate,
//              destroy), only after a matching OnEnable.
//   OnDestroy  when destroyed, only if Awake ran.
//   OnApplicationPause/Focus/Quit  broadcast to every woken behaviour of an
//              active object (ObjectRegistry::BroadcastApplication*).
// A disabled behaviour gets no Update/LateUpdate but keeps its timers and
// tasks. Deactivating its object (or a parent) stops its tasks; destroying it
// stops its tasks and timers.
//
// Speed: only classes that override Update (LateUpdate, FixedUpdate) are visited each
// frame; leave them out when there is nothing to do per frame.

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"

namespace Engine {

class Collider;
class GameObject;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // `enabled` in the engine's sense. SetEnabled on a woken behaviour of an
    // active object runs OnEnable / OnDisable (and queues Start) at once.
    bool enabled() const noexcept { return m_enabled; }
    void SetEnabled(bool value);
    // Enabled and its object active in the hierarchy and woken.
    bool isActiveAndEnabled() const noexcept { return m_enableCalled; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}
    // Physics: another collider entered a trigger of this object, or this
    // object's collider entered another's trigger (Physics.h).
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    // Physics: a collider that met a trigger of this object, or whose trigger
    // this object's collider met, no longer does (moved apart, disabled or
    // deactivated).
    virtual void OnTriggerExit(Collider* other) { (void)other; }
    // Particles: this object's particle system has particles inside its
    // trigger collider; one of its particles hit another object's collider.
    virtual void OnParticleTrigger() {}
    virtual void OnParticleCollision(GameObject* other) { (void)other; }

    // Starts a task owned by this behaviour: its first step runs at once,
    // inside this call. It stops when this behaviour's object is deactivated
    // or destroyed (not when the behaviour is only disabled). On an object
    // that is not active in the hierarchy nothing starts: an error is logged
    // and the handle is empty.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    // Timers on scaled time, run in the frame loop's timer phase. They go on
    // while the behaviour is disabled or its object inactive, and end when it
    // is destroyed. Several timers due in the same frame run in order of due
    // time, then of creation. A repeating timer runs at most once per frame;
    // its next due time is the previous one plus rate_s, so it keeps its
    // average rate when frames are longer than the rate. rate_s <= 0 logs an
    // error and starts nothing.
    void Invoke(std::function<void()> fn, double delay_s);
    void Invoke(const std::string& name, std::function<void()> fn, double delay_s);
    void InvokeRepeating(std::function<void()> fn, double delay_s, double rate_s);
    void InvokeRepeating(const std::string& name, std::function<void()> fn, double delay_s, double rate_s);
    // Cancels every timer of this behaviour, or those of that name.
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& name) const;

protected:
    Behaviour();

private:
    friend class ObjectRegistry;
    friend class GameObject;

    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enableCalled = false;  // OnEnable ran without a matching OnDisable yet
    bool m_started = false;
    bool m_startQueued = false;
    bool m_destroying = false;
    bool m_hasUpdate = false;
    bool m_hasLateUpdate = false;
    bool m_hasFixedUpdate = false;
    std::size_t m_updateSlot = 0;      // index in the update list, valid when m_hasUpdate
    std::size_t m_lateUpdateSlot = 0;  // index in the late-update list
    std::size_t m_fixedUpdateSlot = 0; // index in the fixed-update list
};

}  // namespace Engine
