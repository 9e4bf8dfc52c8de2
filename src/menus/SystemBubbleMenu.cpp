#include "menus/SystemBubbleMenu.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SystemBubbleMenu, "Zorvik.SystemBubbleMenu");

namespace Zorvik {

SystemBubbleMenu::ClassState& SystemBubbleMenu::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

void SystemBubbleMenu::OnEnable() {
    if (m_counted) return;
    m_counted = true;
    ++Class().shown;
}

void SystemBubbleMenu::OnDisable() {
    if (!m_counted) return;
    m_counted = false;
    --Class().shown;
}

}  // namespace Zorvik
