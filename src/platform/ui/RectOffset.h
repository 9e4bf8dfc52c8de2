#pragma once
// Insets of a box on its four sides, in whole units. In data:
// {"left": 1, "right": 2, "top": 3, "bottom": 4} (missing sides are 0).

#include <nlohmann/json.hpp>

namespace Engine {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int horizontal() const noexcept { return left + right; }
    int vertical() const noexcept { return top + bottom; }
};

inline void to_json(nlohmann::json& j, const RectOffset& r) {
    j = {{"left", r.left}, {"right", r.right}, {"top", r.top}, {"bottom", r.bottom}};
}

inline void from_json(const nlohmann::json& j, RectOffset& r) {
    RectOffset out;
    out.left = j.value("left", 0);
    out.right = j.value("right", 0);
    out.top = j.value("top", 0);
    out.bottom = j.value("bottom", 0);
    r = out;
}

}  // namespace Engine
