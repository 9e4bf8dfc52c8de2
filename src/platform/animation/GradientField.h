/*
 * Turns gradient JSON into a Gradient and back. Read has Keys check the form of each key list,
 * fills a local Gradient and moves it into the target as its last step, so a format error leaves
 * the old value as it was. Write produces the same layout, with time first in each key.
 */
#pragma once
// Colour gradients in scene and template data:
//   {"colorKeys": [[time, r, g, b], ...], "alphaKeys": [[time, a], ...], "mode": "Blend" | "Fixed"}
// each part optional (no keys: opaque white; mode Blend). Include this
// header where a component with a gradient field is registered.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation/Gradient.h"
#include "platform/engine/FieldCodec.h"

namespace Engine {

template <>
struct FieldCodec<Gradient> {
    static void Read(const nlohmann::json& j, Gradient& value, FieldReadContext&) {
        if (!j.is_object()) throw FieldFormatError("expected a gradient object");
        std::vector<GradientColorKey> colours;
        std::vector<GradientAlphaKey> alphas;
        if (const auto it = j.find("colorKeys"); it != j.end()) {
            // The time comes first in JSON but last in the struct: [0.5, 1, 0, 0] becomes red at
            // 0.5. Alpha is fixed at 1 because the alpha keys carry it.
            for (const auto& k : Keys(*it, 4)) colours.push_back({Color(k[1], k[2], k[3], 1), k[0]});
        }
        if (const auto it = j.find("alphaKeys"); it != j.end()) {
            for (const auto& k : Keys(*it, 2)) alphas.push_back({k[1], k[0]});
        }
        Gradient g;
        if (const auto it = j.find("mode"); it != j.end()) {
            if (!it->is_string()) throw FieldFormatError("a gradient mode is \"Blend\" or \"Fixed\"");
            // The match is exact, so "blend" in lower case is refused.
            const std::string mode = it->get<std::string>();
            if (mode == "Blend")
                g.mode = GradientMode::Blend;
            else if (mode == "Fixed")
                g.mode = GradientMode::Fixed;
            else
                throw FieldFormatError("a gradient mode is \"Blend\" or \"Fixed\"");
        }
        // SetKeys sorts, so the data may list keys in any order.
        g.SetKeys(std::move(colours), std::move(alphas));
        value = std::move(g);
    }
    static nlohmann::json Write(const Gradient& value, FieldWriteContext&) {
        nlohmann::json colours = nlohmann::json::array();
        // Keys come out in time order, which may differ from the order they were read in.
        for (const auto& k : value.colorKeys()) colours.push_back({k.time, k.color.r, k.color.g, k.color.b});
        nlohmann::json alphas = nlohmann::json::array();
        for (const auto& k : value.alphaKeys()) alphas.push_back({k.time, k.alpha});
        return {{"colorKeys", colours}, {"alphaKeys", alphas}, {"mode", value.mode == GradientMode::Fixed ? "Fixed" : "Blend"}};
    }

private:
    // Each key an array of `width` numbers; no more keys than a gradient holds.
    static std::vector<std::vector<float>> Keys(const nlohmann::json& j, std::size_t width) {
        if (!j.is_array()) throw FieldFormatError("expected an array of gradient keys");
        // SetKeys would drop surplus keys silently; here 8 keys pass and 9 are reported.
        if (j.size() > static_cast<std::size_t>(Gradient::kMaxKeys)) throw FieldFormatError("too many gradient keys");
        std::vector<std::vector<float>> out;
        for (const auto& key : j) {
            // The exact width is what lets Read index into each key without a check of its own.
            if (!key.is_array() || key.size() != width) throw FieldFormatError("a gradient key has the wrong length");
            std::vector<float> k;
            for (const auto& n : key) {
                // Integers and fractions both pass, so 1 and 1.0 are equally good; strings and
                // null are refused.
                if (!n.is_number()) throw FieldFormatError("gradient keys hold numbers");
                k.push_back(n.get<float>());
            }
            out.push_back(std::move(k));
        }
        return out;
    }
};

}  // namespace Engine
