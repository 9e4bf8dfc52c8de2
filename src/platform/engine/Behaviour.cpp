/*
 * Passes a component's requests on to the runtime's services: enable changes to ObjectRegistry,
 * coroutines to CoroutineScheduler and timers to InvokeTimers. New coroutines and timers carry
 * this behaviour as their owner, which is how the calls that stop or cancel everything find them.
 * Once destruction has begun, no new coroutine or timer is accepted.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InvokeTimers.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Runtime.h"

#include "platform/engine/CoroutineScheduler.h"

namespace Engine {

Behaviour::Behaviour() { m_isBehaviour = true; }
Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    // The flag is stored even when the registry is not told, so a call made before attachment sets
    // the state the component starts with.
    if (gameObject() && !m_destroying && !IsDestroyed()) Runtime::Get().Service<ObjectRegistry>().OnEnabledChanged(this);
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
    if (m_destroying || IsDestroyed() || !gameObject()) return CoroutineHandle{};
    // Only the object's state is tested, so a disabled behaviour on an active object can still
    // start a coroutine.
    if (!gameObject()->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the the game object '" + name() + "' is inactive!");
        return CoroutineHandle{};
    }
    return Runtime::Get().Service<CoroutineScheduler>().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(const CoroutineHandle& handle) { Runtime::Get().Service<CoroutineScheduler>().Stop(handle); }

void Behaviour::StopAllCoroutines() {
    if (auto* s = Runtime::Get().FindService<CoroutineScheduler>()) s->StopAll(this);
}

namespace {
InvokeTimers& Timers() { return Runtime::Get().Service<InvokeTimers>(); }
}  // namespace

void Behaviour::Invoke(std::function<void()> fn, double delay_s) { Invoke(std::string(), std::move(fn), delay_s); }

void Behaviour::Invoke(const std::string& name, std::function<void()> fn, double delay_s) {
    if (m_destroying || IsDestroyed() || !fn) return;
    // A rate of 0 means the timer fires once; InvokeRepeating refuses such rates, so the two kinds
    // cannot be confused.
    Timers().Add(this, name, std::move(fn), delay_s, 0);
}

void Behaviour::InvokeRepeating(std::function<void()> fn, double delay_s, double rate_s) {
    InvokeRepeating(std::string(), std::move(fn), delay_s, rate_s);
}

void Behaviour::InvokeRepeating(const std::string& name, std::function<void()> fn, double delay_s, double rate_s) {
    if (m_destroying || IsDestroyed() || !fn) return;
    // Negated so that NaN is refused too: NaN > 0 is false, but so is NaN <= 0.
    if (!(rate_s > 0)) {
        Debug::LogError("InvokeRepeating: the repeat rate must be greater than zero (" + this->name() + ")");
        return;
    }
    Timers().Add(this, name, std::move(fn), delay_s, rate_s);
}

void Behaviour::CancelInvoke() { Timers().Cancel(this); }
void Behaviour::CancelInvoke(const std::string& name) { Timers().Cancel(this, name); }
bool Behaviour::IsInvoking() const { return Timers().IsInvoking(this); }
bool Behaviour::IsInvoking(const std::string& name) const { return Timers().IsInvoking(this, name); }

}  // namespace Engine
