#pragma once
// The device compass of the current runtime, as Input::compass() hands it
// out: a handle, so holding one is cheap and it reads the current runtime's
// compass at each call. Readings are those the device last gave
// (InputDevice::SetCompass) while the compass is enabled, and 0 (zero
// vector) while it is off, as a phone gives nothing with its sensor off.

#include "platform/math/Vector3.h"

namespace Engine {

class Compass {
public:
    bool enabled() const;
    void SetEnabled(bool value) const;
    // Degrees from magnetic and from geographic north, clockwise.
    float magneticHeading() const;
    float trueHeading() const;
    // Degrees of possible error.
    float headingAccuracy() const;
    // Microtesla on the device's axes.
    Vector3 rawVector() const;
    // Seconds (unscaled time) of the last reading.
    double timestamp() const;
};

}  // namespace Engine
