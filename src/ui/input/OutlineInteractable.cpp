/*
 * Forwards interaction events to optional stored actions, with enter and exit also driving the
 * inherited outline. Registration is a coroutine that polls once per frame, and
 * m_self_register_func_running keeps a second one from starting.
 */
#include "ui/input/OutlineInteractable.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OutlineInteractable, "Zorvik.OutlineInteractable");

namespace Zorvik {

void OutlineInteractable::Start() {
    Outline::Start();
    // If selfRegisterWhen() was called before Start, its routine is still waiting; calling again
    // with null would replace its predicate with one that is always true.
    if (m_self_register && !m_self_register_func_running) selfRegisterWhen(nullptr);
}

void OutlineInteractable::selfRegisterWhen(std::function<bool()> predicate) {
    // Stored before the running check because a waiting routine reads this member on each pass and
    // so picks up the new predicate.
    m_self_register_test = predicate ? std::move(predicate) : [] { return true; };
    if (m_self_register_func_running) return;
    m_self_register_func_running = true;
    StartCoroutine(SelfRegister());
}

Engine::Coroutine OutlineInteractable::SelfRegister() {
    while (!InteractionController::exists()) co_await Engine::NextFrame();
    while (!m_self_register_test()) co_await Engine::NextFrame();
    // Cleared before registering, so a later selfRegisterWhen() can start a new routine.
    m_self_register_func_running = false;
    InteractionController::instance()->RegisterObject(gameObject(), this);
}

void OutlineInteractable::OnEnter() {
    if (m_on_enter) m_on_enter();
    activate();
}

void OutlineInteractable::OnExit() {
    if (m_on_exit) m_on_exit();
    deactivate(false);
}

void OutlineInteractable::OnCancel() {
    if (m_on_cancel) m_on_cancel();
}

void OutlineInteractable::OnTap() {
    if (m_on_tap) m_on_tap();
}

void OutlineInteractable::OnBack() {
    if (m_on_back) m_on_back();
}

}  // namespace Zorvik
