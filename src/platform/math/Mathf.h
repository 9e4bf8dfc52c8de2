#pragma once
// Scalar helpers with the engine's float semantics (degrees in angle helpers,
// ties-to-even rounding, Sign(0) == 1).

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace Engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float (a denormal), as the engine defines it.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Abs(float f) { return std::fabs(f); }
    static int Abs(int v);
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float p) { return std::exp(p); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }

    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // Empty lists give 0.
    static float Min(std::initializer_list<float> values);
    static float Max(std::initializer_list<float> values);
    static int Min(std::initializer_list<int> values);
    static int Max(std::initializer_list<int> values);

    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    static float Clamp01(float value);

    // Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static float Round(float f);
    // value rounded to `digits` decimal places (0..15), halves to even: the
    // float is widened to double, scaled by 10^digits, rounded to the nearest
    // integer (halves to even) and scaled back, then narrowed to float
    // (0.66666 -> 0.6667 at 4). NaN and infinities come back unchanged;
    // digits outside 0..15 are clamped.
    static float RoundToEven(float value, int digits);
    // As Round/Floor/Ceil, saturated to the int range; NaN gives 0.
    static int RoundToInt(float f);
    static int FloorToInt(float f);
    static int CeilToInt(float f);

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to 0..1; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    // Lerp along the shorter way round the circle (degrees).
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Shortest signed difference target - current, in -180..180 degrees.
    static float DeltaAngle(float current, float target);
    static float SmoothStep(float from, float to, float t);
    // Critically damped spring towards target. deltaTime is the frame's time
    // step (callers pass the frame clock's deltaTime).
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime);
    // t wrapped into 0..length.
    static float Repeat(float t, float length);
    // t bounced between 0 and length.
    static float PingPong(float t, float length);

    // Equal within a relative tolerance of 1e-6 (and a few denormals near 0).
    static bool Approximately(float a, float b);

    static bool IsPowerOfTwo(int value);
    // Smallest power of two >= value; 0 for values <= 0, 2^30 above it.
    static int NextPowerOfTwo(int value);
    // Nearest power of two (the larger one on a tie); 0 for values <= 0.
    static int ClosestPowerOfTwo(int value);

    // sRGB transfer curves for one channel.
    static float GammaToLinearSpace(float value);
    static float LinearToGammaSpace(float value);
};

}  // namespace Engine
