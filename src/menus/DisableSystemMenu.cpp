/*
 * Ties the menu ball's visibility to whether this component is enabled. OnDisable undoes the two
 * steps of OnEnable in reverse order.
 */
#include "menus/DisableSystemMenu.h"

#include "menus/MonoMenu.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DisableSystemMenu, "Zorvik.DisableSystemMenu");

namespace Zorvik {

void DisableSystemMenu::OnEnable() {
    SystemMenu::SetMenuBallHidden(true);
    MonoMenu::HideBall();
}

void DisableSystemMenu::OnDisable() {
    MonoMenu::BigUpBall();
    SystemMenu::SetMenuBallHidden(false);
}

}  // namespace Zorvik
