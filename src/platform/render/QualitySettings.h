#pragma once
// The engine's quality levels of the current runtime: the level names (from
// the device description's "/render/qualityLevels", else Low, Good, HD), the
// selected level, the level-of-detail bias and the shadow cascades. Main
// thread only.

#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace Engine {

class Runtime;

class QualitySettings {
public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Out-of-range indices are ignored. Expensive changes are not modelled.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = false);

    static float lodBias();
    static void SetLodBias(float bias);
    // 1, 2 or 4; others are ignored.
    static int shadowCascades();
    static void SetShadowCascades(int count);
    // The three splits of four cascades, as fractions of the shadow distance.
    // Multisample anti-aliasing: the sample count (0 off). The engine takes
    // 0, 2, 4 and 8 and keeps any other value as given.
    static int antiAliasing();
    static void SetAntiAliasing(int samples);
    static Vector3 shadowCascade4Split();
    static void SetShadowCascade4Split(const Vector3& split);

    // Per-runtime values (a Runtime service).
    struct State {
        explicit State(Runtime& runtime);
        std::vector<std::string> names;
        int current = 0;
        float lodBias = 1.0f;
        int shadowCascades = 1;
        int antiAliasing = 0;
        Vector3 shadowCascade4Split{0.0667f, 0.2f, 0.4667f};
    };
};

}  // namespace Engine
