#pragma once
// One probe's L2 spherical harmonics as a scene stores them: 27 floats named
// "coefficients" + channel (0 red, 1 green, 2 blue) + coefficient (0 to 8),
// kept coefficient-major, channel-minor: coefficients00, coefficients10,
// coefficients20, coefficients01, ... coefficients28.

#include <array>
#include <nlohmann/json.hpp>

#include "platform/render/LightProbes.h"

namespace Zorvik {

struct SphericalHarmonicsL2_Serializable {
    static constexpr int kCount = 27;
    // coefficients[coefficient * 3 + channel].
    std::array<float, kCount> coefficients{};

    float& at(int channel, int coefficient) { return coefficients[static_cast<std::size_t>(coefficient * 3 + channel)]; }
    float at(int channel, int coefficient) const {
        return coefficients[static_cast<std::size_t>(coefficient * 3 + channel)];
    }

    // All 27 coefficients in.
    void CopyFrom(const Engine::SphericalHarmonicsL2& sh);
    // Clears the target, then writes all 27 coefficients.
    void WriteTo(Engine::SphericalHarmonicsL2& sh) const;
    // The key of one coefficient: "coefficients" + channel + coefficient.
    static const char* KeyOf(int channel, int coefficient);

    friend bool operator==(const SphericalHarmonicsL2_Serializable&, const SphericalHarmonicsL2_Serializable&) = default;
};

// Scene data: an object with the 27 keys; missing keys read as 0, a value
// that is not a number is a format error.
void to_json(nlohmann::json& j, const SphericalHarmonicsL2_Serializable& value);
void from_json(const nlohmann::json& j, SphericalHarmonicsL2_Serializable& value);

}  // namespace Zorvik
