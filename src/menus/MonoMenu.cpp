#include "menus/MonoMenu.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MonoMenu, "Zorvik.MonoMenu", Engine::Field("m_ball", &Zorvik::MonoMenu::m_ball));

namespace Zorvik {

void MonoMenu::HideBall() {
    if (!exists()) return;
    MonoMenu* menu = instance();
    menu->m_enlarged = false;
    if (menu->m_ball) menu->m_ball->SetActive(false);
}

}  // namespace Zorvik
