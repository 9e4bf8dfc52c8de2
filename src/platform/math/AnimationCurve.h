#pragma once
// A curve of keys (time, value, in and out tangents) evaluated as a cubic
// Hermite spline between neighbouring keys; before the first key and after
// the last it holds the end values. A segment whose out tangent (at its
// start) or in tangent (at its end) is infinite is a step: it keeps the
// start value until the end key.
//
// Tangent modes say how a key's tangents are kept when keys change:
//   Free        as given;
//   Linear      the slope to the neighbour on that side;
//   Constant    infinite (a step on that side);
//   Auto        the slope between the two neighbours (Catmull-Rom);
//   ClampedAuto as Auto, but flat at a local extremum and limited so that
//               the segment does not overshoot its keys' values.
// AddKey(time, value) adds a ClampedAuto key and updates the automatic
// tangents of it and its neighbours; AddKey(Keyframe) keeps the key's own.

#include <limits>
#include <vector>

namespace Engine {

enum class TangentMode { Free, Auto, Linear, Constant, ClampedAuto };

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    TangentMode inTangentMode = TangentMode::Free;
    TangentMode outTangentMode = TangentMode::Free;

    Keyframe() = default;
    Keyframe(float t, float v) : time(t), value(v) {}
    Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1); a constant value; an ease
    // with flat tangents.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    // Index of the new key, or -1 when a key already has that time.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces key index (kept in time order); the new index.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    void ClearKeys() { m_keys.clear(); }

    int length() const noexcept { return static_cast<int>(m_keys.size()); }
    const std::vector<Keyframe>& keys() const noexcept { return m_keys; }
    void SetKeys(std::vector<Keyframe> keys);  // sorted by time
    const Keyframe& operator[](int index) const { return m_keys.at(static_cast<std::size_t>(index)); }

    // Sets a key's tangent modes and recomputes its tangents.
    void SetKeyTangentModes(int index, TangentMode in, TangentMode out);
    // Recomputes the tangents of every key from its modes.
    void UpdateTangents();

private:
    void UpdateTangentsAround(int index);
    void UpdateKeyTangents(int index);

    std::vector<Keyframe> m_keys;
};

}  // namespace Engine
