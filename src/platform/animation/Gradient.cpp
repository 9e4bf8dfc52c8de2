/*
 * Sorts and limits the keys when they are set, so that Evaluate can rely on time order. Colour and
 * alpha run through the same Sample template with their own key lists and are joined at the end;
 * the alpha inside a colour key is not used.
 */
#include "platform/animation/Gradient.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value none, Get get) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    // keys.front().time < t < keys.back().time: a later key exists.
    const auto next = std::find_if(keys.begin(), keys.end(), [t](const Key& k) { return k.time >= t; });
    // The first key's time is below t here, so next is not the first key and stepping back stays
    // in the list.
    const auto prev = next - 1;
    if (mode == GradientMode::Fixed) return get(*next);
    const float span = next->time - prev->time;
    // Keys at 0.2 and 0.6 with t at 0.3 give f = 0.25.
    const float f = span > 0 ? (t - prev->time) / span : 1.0f;
    return get(*prev) + (get(*next) - get(*prev)) * f;
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
    // Cutting after the sort drops the keys with the latest times, not those listed last.
    if (colorKeys.size() > static_cast<std::size_t>(kMaxKeys)) colorKeys.resize(kMaxKeys);
    if (alphaKeys.size() > static_cast<std::size_t>(kMaxKeys)) alphaKeys.resize(kMaxKeys);
    m_colorKeys = std::move(colorKeys);
    m_alphaKeys = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    // NaN counts as the start.
    const float t = time == time ? std::clamp(time, 0.0f, 1.0f) : 0.0f;
    const Color rgb = Sample(m_colorKeys, t, mode, Color(1, 1, 1, 1), [](const GradientColorKey& k) { return k.color; });
    const float a = Sample(m_alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return Color(rgb.r, rgb.g, rgb.b, a);
}

}  // namespace Engine
