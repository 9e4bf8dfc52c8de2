/*
 * Supplies GenericPool with the steps in the life of a notification object: whether one can be
 * made, then making, switching on, switching off and destroying it. Notifications leaves a sound
 * in m_next_sfx_override before it asks for an object, and enablePoolObject moves that sound into
 * the object taken. Each taking also gets a new showing number, which is how a ticket tells one
 * use of a recycled object from the next.
 */
#include "ui/panes/NotificationPool.h"

#include "facts/MenuSources.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "ui/panes/Notifications.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NotificationPool, "Zorvik.NotificationPool",
                          Engine::Field("m_notifications_template", &Zorvik::NotificationPool::m_notifications_template),
                          Engine::Field("m_pool_size", &Zorvik::NotificationPool::m_pool_size),
                          Engine::Field("m_spawn_rate", &Zorvik::NotificationPool::m_spawn_rate),
                          Engine::Field("m_destroy_rate", &Zorvik::NotificationPool::m_destroy_rate));

namespace Zorvik {

bool NotificationPool::canCreateObjects() { return MenuSources::exists() && m_notifications_template != nullptr; }

Notification* NotificationPool::createPoolObject() {
    Engine::Transform* menu = MenuSources::Transform();
    if (!menu) return nullptr;
    Engine::GameObject* obj =
        SceneObjectExt::CloneTemplate(m_notifications_template, menu, "Notification", false);
    if (!obj) return nullptr;
    obj->transform()->SetParent(transform(), false);
    return obj->GetComponent<Notification>();
}

void NotificationPool::destroyPoolObject(Notification* obj) { Engine::Object::Destroy(obj->gameObject()); }

void NotificationPool::disablePoolObject(Notification* obj) {
    obj->transform()->SetParent(transform(), false);
    obj->gameObject()->SetActive(false);
    obj->ResetForPool();
}

void NotificationPool::enablePoolObject(Notification* obj) {
    obj->ResetForPool();
    // Moving from an optional leaves it engaged, so the reset below is what keeps this override
    // from reaching the next object taken.
    obj->overridesfx = std::move(m_next_sfx_override);
    m_next_sfx_override.reset();
    // Incremented first, so showings count from 1 and no two takings from this pool share a
    // number.
    obj->BeginShowing(++m_showings);
    const bool paused = Notifications::exists() && Notifications::instance()->NotificationsPaused();
    if (!paused) obj->gameObject()->SetActive(true);
}

}  // namespace Zorvik
