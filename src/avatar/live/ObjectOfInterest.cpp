/*
 * Gives a world position for a local offset and keeps the component's entry in the shared registry
 * in step with its lifetime.
 */
#include "avatar/live/ObjectOfInterest.h"

#include "avatar/live/ExpObjectsOfInterest.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ObjectOfInterest, "Zorvik.ObjectOfInterest",
                          Engine::Field("Offset", &Zorvik::ObjectOfInterest::Offset));

namespace Zorvik {

Engine::Vector3 ObjectOfInterest::GetPosition() const { return transform()->TransformPoint(Offset); }

void ObjectOfInterest::selfAddToList() {
    if (ExpObjectsOfInterest::exists()) ExpObjectsOfInterest::instance()->Add(this);
}

void ObjectOfInterest::OnDestroy() {
    // Removal keeps the registry from holding a destroyed component; the check covers a registry
    // that is already gone.
    if (ExpObjectsOfInterest::exists()) ExpObjectsOfInterest::instance()->Remove(this);
}

}  // namespace Zorvik
