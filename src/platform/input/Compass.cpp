/*
 * Reads the compass state straight from the current runtime's InputDevice at each call, not from
 * the per-frame values.
 */
#include "platform/input/Compass.h"

#include "platform/input/InputDevice.h"

namespace Engine {

namespace {

const InputDevice::CompassState& StateOf() { return InputDevice::Instance().compass; }

}  // namespace

bool Compass::enabled() const { return StateOf().enabled; }
// Only the flag changes. Stored readings stay, and SetCompass also stores while disabled, so the
// last reading shows as soon as the compass is enabled.
void Compass::SetEnabled(bool value) const { InputDevice::Instance().compass.enabled = value; }
float Compass::magneticHeading() const { return enabled() ? StateOf().magneticHeading : 0.0f; }
float Compass::trueHeading() const { return enabled() ? StateOf().trueHeading : 0.0f; }
float Compass::headingAccuracy() const { return enabled() ? StateOf().headingAccuracy : 0.0f; }
Vector3 Compass::rawVector() const { return enabled() ? StateOf().rawVector : Vector3::zero; }
double Compass::timestamp() const { return enabled() ? StateOf().timestamp : 0.0; }

}  // namespace Engine
