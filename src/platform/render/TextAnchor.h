#pragma once
// Where content sits in a box: rows upper, middle, lower; columns left, centre, right.

namespace Engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

// 0, 0.5 or 1 across the box: from the left (axis 0) or from the top (axis 1).
inline float AlignmentOnAxis(TextAnchor a, int axis) {
    const int i = static_cast<int>(a);
    return axis == 0 ? static_cast<float>(i % 3) * 0.5f : static_cast<float>(i / 3) * 0.5f;
}

}  // namespace Engine
