#pragma once
// A point that avatars' eyes may look at: the object's transform applied to
// Offset. Found by the registry's rebuilds, or added by the code that puts
// one on an object (the local user's head points, the selfie camera).

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class ObjectOfInterest : public BaseComponent {
public:
    // In the object's local space.
    Engine::Vector3 Offset;

    // World position of Offset.
    Engine::Vector3 GetPosition() const;

    // Appends this component to the registry's list unless it is there.
    // Without a registry nothing is registered.
    void selfAddToList();

    void OnDestroy() override;
};

}  // namespace Zorvik
