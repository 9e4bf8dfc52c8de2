/*
 * Sets the hands of a clock from local time on each frame. Each unit feeds the next larger one:
 * the fraction goes into the seconds, the seconds into the minutes and the minutes into the hours,
 * so the larger hands creep instead of jumping.
 */
#include "experiences/sync/WallClock.h"

#include <chrono>
#include <ctime>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::WallClock, "Zorvik.WallClock",
                          Engine::Field("m_hourHand", &Zorvik::WallClock::m_hourHand),
                          Engine::Field("m_minuteHand", &Zorvik::WallClock::m_minuteHand),
                          Engine::Field("m_secondHand", &Zorvik::WallClock::m_secondHand),
                          Engine::Field("m_sweepSecondHand", &Zorvik::WallClock::m_sweepSecondHand),
                          Engine::Field("m_bounceCurve", &Zorvik::WallClock::m_bounceCurve));

namespace Zorvik {

void WallClock::Update() {
    const auto now = Engine::Time::LocalShiftedNow();
    const std::tm local = Engine::Time::LocalNow();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // The remainder is negative for times before the epoch; -250 becomes 750.
    const float fraction = static_cast<float>(ms < 0 ? ms + 1000 : ms) / 1000.0f;
    // Without sweep, the curve turns the elapsed part of the second (0 to just under 1) into the
    // amount added to the whole second.
    const float s = static_cast<float>(local.tm_sec) + (m_sweepSecondHand ? fraction : m_bounceCurve.Evaluate(fraction));
    const float m = static_cast<float>(local.tm_min) + s / 60.0f;
    // Angles are negated: 3:30 gives (3 + 0.5) / 12 x 360 = 105, set as -105 degrees.
    if (m_hourHand)
        m_hourHand->SetLocalRotation(
            Engine::Quaternion::Euler(0, 0, -(static_cast<float>(local.tm_hour % 12) + m / 60.0f) / 12.0f * 360.0f));
    if (m_minuteHand) m_minuteHand->SetLocalRotation(Engine::Quaternion::Euler(0, 0, -m / 60.0f * 360.0f));
    if (m_secondHand) m_secondHand->SetLocalRotation(Engine::Quaternion::Euler(0, 0, -s / 60.0f * 360.0f));
}

}  // namespace Zorvik
