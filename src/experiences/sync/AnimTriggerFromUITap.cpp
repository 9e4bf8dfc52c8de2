/*
 * Connects taps reported by the interaction controller to a trigger on an animator. Registration
 * is tried on enable and again in each Update, because the controller may not exist yet;
 * registered and m_refused end the attempts. The animator is looked up at each tap, so none is
 * kept between taps.
 */
#include "experiences/sync/AnimTriggerFromUITap.h"

#include <algorithm>
#include <stdexcept>

#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "ui/input/InteractionController.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AnimTriggerFromUITap, "Zorvik.AnimTriggerFromUITap",
                          Engine::Field("m_inState", &Zorvik::AnimTriggerFromUITap::m_inState),
                          Engine::Field("m_trigger", &Zorvik::AnimTriggerFromUITap::m_trigger));

namespace Zorvik {

void AnimTriggerFromUITap::TryRegister() {
    if (registered || m_refused || !InteractionController::exists()) return;
    try {
        InteractionController::instance()->RegisterObject(gameObject(), this);
        registered = true;
    } catch (const std::invalid_argument& e) {
        // An object without a collider never registers: said once, not every frame.
        Engine::Debug::LogError(e.what());
        // OnDisable does not clear this flag, so enabling the object again does not retry.
        m_refused = true;
    }
}

void AnimTriggerFromUITap::OnEnable() { TryRegister(); }

void AnimTriggerFromUITap::Update() { TryRegister(); }

void AnimTriggerFromUITap::OnDisable() {
    if (registered && InteractionController::exists()) InteractionController::instance()->UnregisterObject(gameObject(), this);
    // Cleared even when the controller is already gone, so that the next enable registers afresh.
    registered = false;
}

void AnimTriggerFromUITap::OnTap() {
    Engine::Animator* animator = gameObject()->GetComponentInParent<Engine::Animator>();
    if (!animator) return;
    if (m_inState.empty()) {
        Engine::Debug::Log("Triggering " + m_trigger);
        animator->SetTrigger(m_trigger);
        return;
    }
    // The comparison uses the short name's hash, so m_inState must be the plain state name without
    // its layer.
    const int wanted = Engine::Animator::StringToHash(m_inState);
    // Layer 0 is checked even if the count is 0, and the return at the first match sets the
    // trigger once when several layers are in the state.
    for (int layer = 0; layer < std::max(1, animator->layerCount()); ++layer)
        if (animator->GetCurrentAnimatorStateInfo(layer).shortNameHash == wanted) {
            Engine::Debug::Log("In state " + m_inState + ", triggering " + m_trigger);
            animator->SetTrigger(m_trigger);
            return;
        }
    Engine::Debug::Log("Not in state " + m_inState);
}

}  // namespace Zorvik
