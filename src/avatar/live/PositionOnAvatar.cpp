/*
 * Copies the local avatar's world position to this object in answer to two events, spawned and
 * moved. Both handlers lead to Reposition, and nothing runs per frame. Enabling only subscribes,
 * so the object first moves at the next event unless Reposition is called directly.
 */
#include "avatar/live/PositionOnAvatar.h"

#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PositionOnAvatar, "Zorvik.PositionOnAvatar");

namespace Zorvik {

namespace {
// Lambdas cannot be compared, so the key of object and number identifies the handler. OnDisable
// builds an equal key for the removal, and the numbers 1 and 2 keep this object's two handlers
// apart.
Handler<void(const void*, NetBehaviourAvatar::LocalAvatarSpawned&)> SpawnedHandler(PositionOnAvatar* self) {
    return {HandlerKey(self, 1),
            [self](const void*, NetBehaviourAvatar::LocalAvatarSpawned&) { self->LocalAvatarChangedSeat(); }};
}
Handler<void(const void*, NetBehaviourAvatar::LocalAvatarMoved&)> MovedHandler(PositionOnAvatar* self) {
    return {HandlerKey(self, 2),
            [self](const void*, NetBehaviourAvatar::LocalAvatarMoved&) { self->LocalAvatarChangedSeat(); }};
}
}  // namespace

void PositionOnAvatar::OnEnable() {
    if (m_listening) return;
    m_listening = true;
    EventHandlers::Add(SpawnedHandler(this));
    EventHandlers::Add(MovedHandler(this));
}

void PositionOnAvatar::OnDisable() {
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(SpawnedHandler(this));
    EventHandlers::Remove(MovedHandler(this));
}

void PositionOnAvatar::Reposition() {
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    if (!local) return;
    transform()->SetPosition(local->transform()->position());
}

}  // namespace Zorvik
