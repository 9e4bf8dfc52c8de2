#pragma once
// One finger on the screen in one frame (the engine's touch record).
// Positions are in pixels from the screen's bottom-left corner.

#include "platform/math/Vector2.h"

namespace Engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;
    // Movement since the previous frame; zero when it began this frame.
    Vector2 deltaPosition;
    // Seconds since the finger's previous change (unscaled), 0 when it began.
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace Engine
