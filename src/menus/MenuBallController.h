#pragma once
// The menu ball's controller, on the system menu's controller object: where
// the ball is and how big, and whether the user looks or points roughly at it.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class MenuBallController : public BaseComponent {
public:
    // The ball's world size (its largest scale); 0 without a ball.
    virtual float GetBallSize() const;
    // The ball's world position; the origin without a ball.
    virtual Engine::Vector3 GetBallPosition() const;

    // The active camera looks within about 18° of the ball (dot above 0.95).
    bool IsLookingVaguelyTowards() const;
    // A pointing hand controller aims within about 4° of the ball (dot above
    // 0.9975). The phone edition has no pointing controller, so never.
    bool IsPointingVaguelyTowards() const;

    static constexpr float kLookingDot = 0.95f;
    static constexpr float kPointingDot = 0.9975f;
};

}  // namespace Zorvik
