/*
 * Stores keys sorted by time, evaluates the segment around a given time, and rederives tangents
 * when keys are edited. The sort order is what the binary searches in Evaluate, AddKey and MoveKey
 * rely on. Tangents are stored values: Evaluate reads them as they are and ignores the modes, so
 * SetKeys and AddKey(Keyframe) leave them as given until an update runs.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Engine {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

// Free is the one mode whose tangent is never overwritten.
bool IsAutomatic(TangentMode m) {
    return m == TangentMode::Auto || m == TangentMode::ClampedAuto || m == TangentMode::Linear ||
           m == TangentMode::Constant;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the curve becomes a single key holding v0.
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    // Zero tangents at both ends give the ease: from (0, 0) to (1, 1), time 0.25 evaluates to
    // 0.15625.
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // The stable sort keeps keys of equal time in the order given; unlike AddKey, this does not
    // refuse them.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    m_keys = std::move(keys);
}

float AnimationCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 0.0f;
    // NaN fails both range checks below, and upper_bound would then return end(), which must not
    // be read.
    if (std::isnan(t)) return m_keys.front().value;
    if (t <= m_keys.front().time) return m_keys.front().value;
    if (t >= m_keys.back().time) return m_keys.back().value;
    // First key with time > t; the segment is [i-1, i].
    const auto it = std::upper_bound(m_keys.begin(), m_keys.end(), t,
                                     [](float x, const Keyframe& k) { return x < k.time; });
    // The time now lies strictly between the first and last key, so both it - 1 and it are valid.
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (!(dt > 0.0f)) return b.value;
    // Must come before the sum, which an infinite tangent would turn into infinity or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    // Cubic Hermite: h00 p0 + h10 m0 + h01 p1 + h11 m1, tangents scaled by the segment length.
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // For keys (0, 0) and (2, 4) with tangents 2, time 1 gives s = 0.5 and 0 + 0.5 + 2 - 0.5 = 2,
    // on the straight line.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(float time, float value) {
    Keyframe k(time, value);
    k.inTangentMode = TangentMode::ClampedAuto;
    k.outTangentMode = TangentMode::ClampedAuto;
    const int index = AddKey(k);
    if (index >= 0) UpdateTangentsAround(index);
    return index;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // NaN has no place in the time order, so it is refused as well.
    if (std::isnan(key.time)) return -1;
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                                     [](const Keyframe& k, float x) { return k.time < x; });
    if (it != m_keys.end() && it->time == key.time) return -1;
    const auto index = static_cast<int>(it - m_keys.begin());
    m_keys.insert(it, key);
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    // Erased first so that the key's own old time does not count as taken.
    m_keys.erase(m_keys.begin() + index);
    int at = AddKey(key);
    if (at < 0) {
        // Another key has that time: the moved key replaces it.
        const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                                         [](const Keyframe& k, float x) { return k.time < x; });
        *it = key;
        at = static_cast<int>(it - m_keys.begin());
    }
    UpdateTangentsAround(at);
    return at;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    m_keys.erase(m_keys.begin() + index);
    // After the erase, index - 1 and index are the removed key's former neighbours, which now face
    // each other.
    if (index > 0) UpdateKeyTangents(index - 1);
    if (index < length()) UpdateKeyTangents(index);
}

void AnimationCurve::SetKeyTangentModes(int index, TangentMode in, TangentMode out) {
    if (index < 0 || index >= length()) return;
    m_keys[static_cast<std::size_t>(index)].inTangentMode = in;
    m_keys[static_cast<std::size_t>(index)].outTangentMode = out;
    UpdateTangentsAround(index);
}

void AnimationCurve::UpdateTangents() {
    // The order does not matter: a key's tangents depend on its neighbours' times and values, not
    // on their tangents.
    for (int i = 0; i < length(); ++i) UpdateKeyTangents(i);
}

void AnimationCurve::UpdateTangentsAround(int index) {
    for (int i = index - 1; i <= index + 1; ++i)
        if (i >= 0 && i < length()) UpdateKeyTangents(i);
}

void AnimationCurve::UpdateKeyTangents(int index) {
    Keyframe& k = m_keys[static_cast<std::size_t>(index)];
    if (!IsAutomatic(k.inTangentMode) && !IsAutomatic(k.outTangentMode)) return;
    const Keyframe* prev = index > 0 ? &m_keys[static_cast<std::size_t>(index - 1)] : nullptr;
    const Keyframe* next = index + 1 < length() ? &m_keys[static_cast<std::size_t>(index + 1)] : nullptr;
    // A side with no neighbour, or with one at the same time, has slope 0 instead of a division by
    // zero.
    const float slopeIn = prev && k.time > prev->time ? (k.value - prev->value) / (k.time - prev->time) : 0.0f;
    const float slopeOut = next && next->time > k.time ? (next->value - k.value) / (next->time - k.time) : 0.0f;

    float smooth = 0.0f;
    if (prev && next && next->time > prev->time)
        smooth = (next->value - prev->value) / (next->time - prev->time);
    else if (prev)
        smooth = slopeIn;
    else if (next)
        smooth = slopeOut;

    // End keys have only one side and keep the unclamped slope.
    float clamped = smooth;
    if (prev && next) {
        // Flat at an extremum; otherwise no steeper than three times either
        // side's secant, which keeps the Hermite segments monotone.
        if (slopeIn * slopeOut <= 0.0f) {
            clamped = 0.0f;
        } else {
            // For keys (0, 0), (1, 1) and (2, 11), the middle key has smooth 5.5 and side slopes 1
            // and 10, so the limit is 3 and clamped becomes 3.
            const float limit = 3.0f * std::min(std::fabs(slopeIn), std::fabs(slopeOut));
            if (std::fabs(clamped) > limit) clamped = std::copysign(limit, clamped);
        }
    }

    // Only Linear and Free differ between the two sides; Auto and ClampedAuto give both the same
    // slope, so the curve has no corner at the key.
    auto pick = [&](TangentMode mode, float linear, float current) {
        switch (mode) {
            case TangentMode::Free: return current;
            case TangentMode::Linear: return linear;
            case TangentMode::Constant: return kInf;
            case TangentMode::Auto: return smooth;
            case TangentMode::ClampedAuto: return clamped;
        }
        return current;
    };
    k.inTangent = pick(k.inTangentMode, slopeIn, k.inTangent);
    k.outTangent = pick(k.outTangentMode, slopeOut, k.outTangent);
}

}  // namespace Engine
