/*
 * Converts probe harmonics between the engine's form, a flat array of 27 floats and JSON. One key
 * table, indexed like the array, serves both reading and writing, so the two directions cannot
 * drift apart.
 */
#include "experiences/lighting/SphericalHarmonicsL2_Serializable.h"

#include <stdexcept>
#include <string>

namespace Zorvik {

namespace {

struct Keys {
    std::array<std::string, SphericalHarmonicsL2_Serializable::kCount> names;
    Keys() {
        // Coefficient 1 of channel 2 lands at index 1 * 3 + 2 = 5 under the name "coefficients21":
        // the name puts the channel first, the index the coefficient.
        for (int k = 0; k < 9; ++k)
            for (int c = 0; c < 3; ++c)
                names[static_cast<std::size_t>(k * 3 + c)] = "coefficients" + std::to_string(c) + std::to_string(k);
    }
};

// Built on the first call and kept until the program ends, so the pointers KeyOf returns stay
// valid.
const Keys& AllKeys() {
    static const Keys keys;
    return keys;
}

}  // namespace

// The index is not checked: channel must be 0 to 2 and coefficient 0 to 8.
const char* SphericalHarmonicsL2_Serializable::KeyOf(int channel, int coefficient) {
    return AllKeys().names[static_cast<std::size_t>(coefficient * 3 + channel)].c_str();
}

void SphericalHarmonicsL2_Serializable::CopyFrom(const Engine::SphericalHarmonicsL2& sh) {
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k) at(c, k) = sh(c, k);
}

void SphericalHarmonicsL2_Serializable::WriteTo(Engine::SphericalHarmonicsL2& sh) const {
    sh.Clear();
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k) sh(c, k) = at(c, k);
}

void to_json(nlohmann::json& j, const SphericalHarmonicsL2_Serializable& value) {
    j = nlohmann::json::object();
    for (std::size_t i = 0; i < value.coefficients.size(); ++i) j[AllKeys().names[i]] = value.coefficients[i];
}

void from_json(const nlohmann::json& j, SphericalHarmonicsL2_Serializable& value) {
    if (!j.is_object()) throw std::invalid_argument("expected an object of coefficients");
    // Values are gathered in a local object, so an exception halfway leaves the caller's value
    // unchanged.
    SphericalHarmonicsL2_Serializable out;
    for (std::size_t i = 0; i < out.coefficients.size(); ++i) {
        const auto it = j.find(AllKeys().names[i]);
        if (it == j.end()) continue;
        if (!it->is_number()) throw std::invalid_argument(AllKeys().names[i] + " is not a number");
        out.coefficients[i] = it->get<float>();
    }
    value = out;
}

}  // namespace Zorvik
