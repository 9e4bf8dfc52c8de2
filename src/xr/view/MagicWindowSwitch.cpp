/*
 * Places the object at one of two stored local positions, picked from the static view state of
 * ZorvikDynamicReality. Enabling, a view mode event and a changed mono position all end in Layout.
 * The event handler is held only between OnEnable and OnDisable, with m_subscribed guarding
 * against a second Add or Remove.
 */
#include "xr/view/MagicWindowSwitch.h"

#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/reality/ViewModeChanged.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MagicWindowSwitch, "Zorvik.MagicWindowSwitch",
                          Engine::Field("m_magicPosition", &Zorvik::MagicWindowSwitch::m_magicPosition),
                          Engine::Field("m_arPosition", &Zorvik::MagicWindowSwitch::m_arPosition));

namespace Zorvik {

void MagicWindowSwitch::SetMonoPosition(const Engine::Vector3& position) {
    // Only m_magicPosition is compared, so a differing m_arPosition survives a repeat of the phone
    // position.
    if (position == m_magicPosition) return;
    m_magicPosition = position;
    m_arPosition = position;
    Layout();
}

void MagicWindowSwitch::Layout() {
    if (!ZorvikDynamicReality::isMagicWindow()) return;
    transform()->SetLocalPosition(ZorvikDynamicReality::isAR() ? m_arPosition : m_magicPosition);
}

void MagicWindowSwitch::OnEnable() {
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &MagicWindowSwitch::OnViewModeChanged));
        m_subscribed = true;
    }
    // Mode changes are not heard while disabled, so the position is brought up to date here.
    Layout();
}

void MagicWindowSwitch::OnDisable() {
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &MagicWindowSwitch::OnViewModeChanged));
        m_subscribed = false;
    }
}

void MagicWindowSwitch::OnViewModeChanged(const void*, ViewModeChanged&) { Layout(); }

}  // namespace Zorvik
