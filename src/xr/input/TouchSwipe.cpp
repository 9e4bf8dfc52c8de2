/*
 * Runs a small state machine that takes one position and touch phase per call. The last position
 * is kept between calls, so each held call yields a step and adds it to the running total.
 */
#include "xr/input/TouchSwipe.h"

namespace Zorvik {

bool TouchSwipe::Update(const Engine::Vector2& position, TouchState state) {
    switch (state) {
        case TouchState::Down:
            m_TouchPosition = position;
            m_swipeDeltaCurrent = Engine::Vector2();
            m_swipeDeltaTotal = Engine::Vector2();
            m_prevTouchPosition = position;
            if (m_swipeState == SwipeState::Active) m_swipeState = SwipeState::None;
            return true;
        case TouchState::Held:
            m_prevTouchPosition = m_TouchPosition;
            m_TouchPosition = position;
            m_swipeDeltaCurrent = position - m_prevTouchPosition;
            m_swipeDeltaTotal = m_swipeDeltaTotal + m_swipeDeltaCurrent;
            // Squared lengths are compared, which avoids a square root. At the default threshold
            // of 0.2 the limit is 0.04, so a total of (0.15, 0.15), at 0.045, activates the swipe.
            if (m_swipeState != SwipeState::Active &&
                m_swipeDeltaTotal.sqrMagnitude() > m_SwipeDeltaThreshold * m_SwipeDeltaThreshold)
                m_swipeState = SwipeState::Active;
            return true;
        case TouchState::Up:
            m_TouchPosition = position;
            if (m_swipeState != SwipeState::Active) return false;
            m_swipeState = SwipeState::Done;
            return true;
        case TouchState::None:
            break;
    }
    m_swipeState = SwipeState::None;
    return false;
}

}  // namespace Zorvik
