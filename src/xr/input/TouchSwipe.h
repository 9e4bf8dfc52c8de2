#pragma once
// Turns a controller touch-pad stroke into a swipe. A stroke becomes Active
// once its total movement since the touch went down exceeds the threshold,
// and Done when the finger lifts; the next update without a touch (or with
// select pressed, which the caller reports as None) clears it. A new touch
// down cancels an Active swipe but leaves a Done one for its reader.

#include <cstdint>

#include "platform/math/Vector2.h"

namespace Zorvik {

class TouchSwipe {
public:
    enum class SwipeState : std::int32_t { None = 0, Active = 1, Done = 2 };
    enum class TouchState : std::int32_t { Down = 0, Held = 1, Up = 2, None = 3 };

    SwipeState m_swipeState = SwipeState::None;
    float m_SwipeDeltaThreshold = 0.2f;
    Engine::Vector2 m_swipeDeltaCurrent;
    Engine::Vector2 m_swipeDeltaTotal;
    Engine::Vector2 m_prevTouchPosition;
    Engine::Vector2 m_TouchPosition;

    // True while a touch is down or held, and when a lift ends an Active swipe.
    bool Update(const Engine::Vector2& position, TouchState state);
    void SetThreshold(float threshold) { m_SwipeDeltaThreshold = threshold; }
    SwipeState GetSwipeState() const { return m_swipeState; }
    Engine::Vector2 GetSwipeDeltaCurrent() const { return m_swipeDeltaCurrent; }
};

}  // namespace Zorvik
