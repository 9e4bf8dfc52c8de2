#pragma once
// Drifts its object around its origin: a random scale and start, then a
// new random target every few 1/30 s steps, approached with a velocity that
// changes by 0.0001 per step and stays within about 0.01.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class randomlyMoveAroundOrigin : public BaseComponent {
public:
    Engine::Vector3 Range;
    Engine::Vector2 TimerForMove;
    Engine::Vector3 Pos, RealPos, Dir;
    int Counter = 0;
    float Delta = 0;

    void Awake() override { Place(); }
    void Start() override { Place(); }
    void Update() override;

private:
    void Place();
    Engine::Vector3 RandomInRange() const;
};

}  // namespace Zorvik
