/*
 * Implements the scalar maths of Mathf: rounding, clamping, angle steps, smoothing, powers of two
 * and the sRGB curves. Conversions to int go through SaturateToInt, and the rounding functions
 * share RoundHalfEven. The angle functions build on one another: Repeat wraps, DeltaAngle picks
 * the shorter way, and the other angle functions step along it. No state is kept here, so the
 * caller of SmoothDamp must hold the velocity and pass it in again on the next step.
 */
#include "platform/math/Mathf.h"

#include <climits>

namespace Engine {

namespace {

// Converts an already integral double to int without the undefined behaviour
// of an out-of-range cast.
int SaturateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// Round half to even, independent of the floating-point rounding mode.
double RoundHalfEven(double v) {
    // The floor also works for negatives: -2.5 has lower -3 and diff 0.5; -3 is odd, so the result
    // is -2.
    const double lower = std::floor(v);
    const double diff = v - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// Starts from the first element, not from 0, so a list of positive values keeps its true minimum.
template <class T>
T ListMin(std::initializer_list<T> values) {
    if (values.size() == 0) return T(0);
    T m = *values.begin();
    for (T v : values)
        if (v < m) m = v;
    return m;
}

template <class T>
T ListMax(std::initializer_list<T> values) {
    if (values.size() == 0) return T(0);
    T m = *values.begin();
    for (T v : values)
        if (v > m) m = v;
    return m;
}

}  // namespace

int Mathf::Abs(int v) {
    // INT_MIN has no positive counterpart; keep it rather than overflow.
    return v < 0 && v != INT_MIN ? -v : v;
}

float Mathf::Min(std::initializer_list<float> values) { return ListMin(values); }
float Mathf::Max(std::initializer_list<float> values) { return ListMax(values); }
int Mathf::Min(std::initializer_list<int> values) { return ListMin(values); }
int Mathf::Max(std::initializer_list<int> values) { return ListMax(values); }

// NaN fails both comparisons and is returned unchanged.
float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) {
    if (value < 0.0f) return 0.0f;
    if (value > 1.0f) return 1.0f;
    return value;
}

float Mathf::Round(float f) {
    if (!std::isfinite(f)) return f;
    return static_cast<float>(RoundHalfEven(f));
}

float Mathf::RoundToEven(float value, int digits) {
    if (!std::isfinite(value)) return value;
    digits = digits < 0 ? 0 : (digits > 15 ? 15 : digits);
    double scale = 1.0;
    for (int i = 0; i < digits; ++i) scale *= 10.0;
    // Working in double keeps the scale exact up to 10^15. For 0.125 at 2 digits, 12.5 rounds to
    // 12 and gives 0.12.
    const double scaled = static_cast<double>(value) * scale;
    // Beyond 2^52 a double has no fraction left to round.
    if (std::fabs(scaled) >= 4503599627370496.0) return value;
    return static_cast<float>(RoundHalfEven(scaled) / scale);
}

int Mathf::RoundToInt(float f) {
    if (!std::isfinite(f)) return std::isnan(f) ? 0 : (f > 0 ? INT_MAX : INT_MIN);
    return SaturateToInt(RoundHalfEven(f));
}

int Mathf::FloorToInt(float f) { return SaturateToInt(std::floor(static_cast<double>(f))); }

int Mathf::CeilToInt(float f) { return SaturateToInt(std::ceil(static_cast<double>(f))); }

float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

// Flooring makes negatives wrap upwards: -30 with length 360 gives 330. The clamp absorbs rounding
// error that would leave the range.
float Mathf::Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Wraps over a full there-and-back trip, then folds it: t 4 with length 3 stays 4 and gives 3 - 1
// = 2.
float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the 340 becomes -20. Exactly half a turn
// stays at +180.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

// Testing the remaining distance first prevents overshoot. A negative maxDelta moves away from the
// target.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Partial steps continue from current without wrapping, so 350 towards 10 by 15 gives 365. Once
// within reach, target is returned as passed.
float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// The cubic has zero slope at both ends: t 0.25 becomes 0.0625 * 2.5 = 0.15625.
float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Critically damped spring, integrated with a rational approximation of
    // exp(-omega * dt); maxSpeed caps how far the target may pull per second.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits the gap, then moves the working target to match it. The overshoot test below
    // therefore needs the saved originalTarget.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    // Uses the incoming velocity, so it must be computed before currentVelocity is overwritten.
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the original target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    // Restates the target next to current: from 350, a target of 10 becomes 370. The result can
    // thus pass 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

// The tolerance grows with the larger magnitude, about 0.001 near 1000. The absolute floor lets
// two zeros pass the strict comparison.
bool Mathf::Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// Clearing the lowest set bit leaves nothing for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
bool Mathf::IsPowerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    if (value > (1 << 30)) return 1 << 30;
    // Subtracting 1 first keeps exact powers in place. The shifts then fill every bit below the
    // highest: 17 becomes 16, then 31, then 32.
    unsigned v = static_cast<unsigned>(value) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 0) return 0;
    const int next = NextPowerOfTwo(value);
    if (next < value) return next;  // saturated at 2^30
    const int prev = next >> 1;
    // For 5 the neighbours are 4 and 8, and 1 < 3 picks 4; for 6 the tie picks 8.
    return (value - prev < next - value) ? prev : next;
}

float Mathf::GammaToLinearSpace(float value) {
    // The straight segment also takes negative input, which the fractional power would turn into
    // NaN.
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Mathf::LinearToGammaSpace(float value) {
    if (value <= 0.0031308f) return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

}  // namespace Engine
