/*
 * Keeps the menu ball registered with the interaction controller while it is enabled, with
 * Register called again every frame until that controller exists.
 */
#include "menus/SystemMenuBall.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/input/InteractionController.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SystemMenuBall, "Zorvik.SystemMenuBall");

namespace Zorvik {

void SystemMenuBall::OnEnable() { Register(); }

void SystemMenuBall::Register() {
    // m_registered keeps the per-frame calls from registering the ball twice.
    if (m_registered || !InteractionController::exists()) return;
    InteractionController::instance()->RegisterObject(gameObject(), this);
    m_registered = true;
}

void SystemMenuBall::OnDisable() {
    if (m_registered && InteractionController::exists() &&
        InteractionController::instance()->IsRegistered(this))
        InteractionController::instance()->UnregisterObject(gameObject(), this);
    m_registered = false;
    // Cleared here so that a ball disabled while looked at does not come back with lookingAt still
    // true.
    lookingAt = false;
}

}  // namespace Zorvik
