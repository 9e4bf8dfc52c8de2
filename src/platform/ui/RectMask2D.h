#pragma once
// Clips the elements below it to its rectangle shrunk by padding (left,
// bottom, right, top), with no graphic of its own. Scene data names it
// "Engine.RectMask2D".

#include "platform/engine/Behaviour.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Engine {

class RectMask2D : public Behaviour {
public:
    RectMask2D() = default;
    ~RectMask2D() override;

    // x left, y bottom, z right, w top, in the element's units.
    Vector4 padding{};

    // The clipping rectangle in its own local space.
    Rect clipRect() const;
    bool Contains(const Vector3& worldPoint) const;
};

}  // namespace Engine
