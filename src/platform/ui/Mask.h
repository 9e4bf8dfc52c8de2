#pragma once
// Clips the elements below it to its own rectangle, the shape of its graphic
// standing in for the stencil. Scene data names it "Engine.Mask". The mask's
// own graphic shows only when showMaskGraphic is set; a mask without a graphic
// on its object clips nothing (as on the device).

#include "platform/engine/Behaviour.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Mask : public Behaviour {
public:
    Mask() = default;
    ~Mask() override;

    bool showMaskGraphic = true;

    // Whether it clips at all (enabled, active, with a graphic).
    bool MaskEnabled() const;
    // Inside its rectangle, in its own plane.
    bool Contains(const Vector3& worldPoint) const;
};

}  // namespace Engine
