#pragma once
// The way a slider's or scroll bar's value grows across its rectangle.

#include "platform/ui/AxisEventData.h"

namespace Engine {

enum class SlideDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

inline bool IsHorizontal(SlideDirection d) { return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft; }
inline bool IsReversed(SlideDirection d) { return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom; }

// +1, -1 or 0: which way a move event steps the value (moves across the
// direction's axis do nothing).
inline float MoveStepSign(MoveDirection move, SlideDirection d) {
    const bool h = IsHorizontal(d);
    float sign = 0.0f;
    switch (move) {
        case MoveDirection::Left: sign = h ? -1.0f : 0.0f; break;
        case MoveDirection::Right: sign = h ? 1.0f : 0.0f; break;
        case MoveDirection::Up: sign = h ? 0.0f : 1.0f; break;
        case MoveDirection::Down: sign = h ? 0.0f : -1.0f; break;
        case MoveDirection::None: break;
    }
    return IsReversed(d) ? -sign : sign;
}

}  // namespace Engine
