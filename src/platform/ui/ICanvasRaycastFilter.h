#pragma once
// A component on a graphic's object that narrows where the graphic takes
// pointer hits: the graphic raycaster asks it after the point has passed the
// graphic's rectangle, with the pointer's screen position and the event
// camera (none for a screen overlay). Only enabled filters are asked.

#include "platform/math/Vector2.h"

namespace Engine {

class Camera;

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) = 0;
};

}  // namespace Engine
