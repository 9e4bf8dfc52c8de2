#pragma once
// A colour gradient over time 0..1: colour keys and alpha keys, each in time
// order, evaluated apart and joined. Blend interpolates linearly between the
// two keys around the time; Fixed takes the colour of the first key at or
// after it. Before the first key a channel holds the first key's value,
// after the last the last one's; with no keys it is opaque white. Times
// outside 0..1 are clamped.

#include <vector>

#include "platform/math/Color.h"

namespace Engine {

struct GradientColorKey {
    Color color;
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode : int { Blend = 0, Fixed = 1 };

class Gradient {
public:
    // At most this many keys of each kind, as the engine allows.
    static constexpr int kMaxKeys = 8;

    GradientMode mode = GradientMode::Blend;

    const std::vector<GradientColorKey>& colorKeys() const noexcept { return m_colorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const noexcept { return m_alphaKeys; }
    // Sorts by time and keeps the first kMaxKeys.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    Color Evaluate(float time) const;

private:
    std::vector<GradientColorKey> m_colorKeys;
    std::vector<GradientAlphaKey> m_alphaKeys;
};

}  // namespace Engine
