/*
 * Steers an object towards random targets in fixed steps. Delta collects frame time, Counter
 * counts the steps left for a target, and Pos, RealPos and Dir hold the target, the position and
 * the velocity. Awake and Start both run Place, so the draw made in Start replaces the earlier
 * one.
 */
#include "experiences/scene/randomlyMoveAroundOrigin.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"

using Zorvik::randomlyMoveAroundOrigin;
ZORVIK_REGISTER_COMPONENT(randomlyMoveAroundOrigin, "Zorvik.randomlyMoveAroundOrigin",
                          Engine::Field("Range", &randomlyMoveAroundOrigin::Range),
                          Engine::Field("TimerForMove", &randomlyMoveAroundOrigin::TimerForMove));

namespace Zorvik {

Engine::Vector3 randomlyMoveAroundOrigin::RandomInRange() const {
    // Scales a whole-number draw to between -range and range: range 2 with a draw of 32768 gives
    // 1.
    auto axis = [](float range) { return range * static_cast<float>(Engine::Random::Range(-65536, 65536)) / 65536.0f; };
    const float x = axis(Range.x);
    const float y = axis(Range.y);
    return {x, y, axis(Range.z)};
}

void randomlyMoveAroundOrigin::Place() {
    // A draw of 0 gives scale 0.2 and 32768 gives 0.6; the result stays below 1.
    const float s = static_cast<float>(Engine::Random::Range(0, 65535)) / 65536.0f * 0.8f + 0.2f;
    transform()->SetLocalScale({s, s, s});
    RealPos = RandomInRange();
    transform()->SetLocalPosition(RealPos);
    Counter = 0;
    Delta = 0;
}

void randomlyMoveAroundOrigin::Update() {
    constexpr float kStep = 1.0f / 30.0f;
    Delta += static_cast<float>(Engine::Time::deltaTime());
    if (Delta <= kStep) return;
    // At most one step runs per frame, and the time left over is kept for later frames.
    Delta -= kStep;
    if (Counter == 0) {
        Pos = RandomInRange();
        Counter = static_cast<int>(Engine::Random::Range(TimerForMove.x, TimerForMove.y));
    } else {
        Counter -= 1;
    }
    // An axis without range stays at the origin (steering alone would dither it).
    auto steer = [](float real, float target, float& v) {
        if (real == 0 && target == 0 && v == 0) return;
        // Only the velocity is steered, so the object overshoots a target and swings back; from
        // rest it takes about 100 steps to reach 0.01.
        if (real > target) {
            if (v > -0.01f) v -= 0.0001f;
        } else if (v < 0.01f) {
            v += 0.0001f;
        }
    };
    steer(RealPos.x, Pos.x, Dir.x);
    steer(RealPos.y, Pos.y, Dir.y);
    steer(RealPos.z, Pos.z, Dir.z);
    RealPos += Dir;
    transform()->SetLocalPosition(RealPos);
}

}  // namespace Zorvik
