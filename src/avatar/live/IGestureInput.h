#pragma once
// One hand controller's input as the gesture mapper reads it: buttons,
// trigger and grip pressed, thumb and trigger finger resting on their
// sensors, and the thumbstick (-1..1 per axis). Supplied by a headset
// platform; this build has none.

#include "platform/math/Vector2.h"

namespace Zorvik {

class IGestureInput {
public:
    virtual ~IGestureInput() = default;
    virtual bool Button1() const = 0;
    virtual bool Button2() const = 0;
    virtual bool Trigger() const = 0;
    virtual bool Grip() const = 0;
    virtual bool ThumbResting() const = 0;
    virtual bool TriggerResting() const = 0;
    virtual Engine::Vector2 Axis() const = 0;
};

}  // namespace Zorvik
