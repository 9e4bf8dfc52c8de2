/*
 * Keeps the clocks of one runtime and exposes them through the static Time functions. BeginFrame
 * moves the frame times, and TakeFixedSteps then lets fixedTime catch up with the scaled time.
 * Real time and wall time come from the system clocks, or, when simulated, from one counter moved
 * by BeginFrame and AdvanceRealtime.
 */
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/engine/Runtime.h"

namespace Engine {

// m_wallAtStart depends on m_simulated, which must stay declared before it because members are
// initialised in declaration order.
TimeState::TimeState(Runtime& runtime)
    : m_simulated(runtime.Options().simulatedClock),
      m_start(std::chrono::steady_clock::now()),
      // A fixed, arbitrary start for simulated wall clocks: 2026-01-01T00:00:00Z.
      m_wallAtStart(m_simulated ? std::chrono::system_clock::time_point(std::chrono::seconds(1767225600))
                                : std::chrono::system_clock::now()) {}

void TimeState::BeginFrame(double unscaledDelta_s) {
    if (unscaledDelta_s < 0) unscaledDelta_s = 0;
    // Simulated real time moves even on the first frame, although time and unscaledTime stay at 0
    // there.
    if (m_simulated) m_simulatedRealtime += unscaledDelta_s;
    ++frameCount;
    if (frameCount == 1) {
        // The first frame has no previous one: its deltas are zero by definition.
        unscaledDeltaTime = 0;
        deltaTime = 0;
        return;
    }
    unscaledDeltaTime = unscaledDelta_s;
    // With timeScale 0.5, a 0.02 s frame adds 0.01 to time and 0.02 to unscaledTime.
    deltaTime = unscaledDelta_s * timeScale;
    unscaledTime += unscaledDeltaTime;
    time += deltaTime;
}

int TimeState::TakeFixedSteps() {
    if (!(fixedDeltaTime > 0)) return 0;
    // Time lost to a stall beyond maximumDeltaTime is dropped, not replayed.
    const double lag = time - fixedTime;
    // With a step of 0.02, a jump to time 5 from fixedTime 1 moves fixedTime to about 4.667,
    // leaving 16 steps. The max keeps at least one step owed when fixedDeltaTime is longer than
    // maximumDeltaTime.
    if (lag > maximumDeltaTime && lag > fixedDeltaTime) fixedTime = time - std::max(maximumDeltaTime, fixedDeltaTime);
    int steps = 0;
    // The small tolerance keeps rounding in the sums from delaying a step that is due. A remainder
    // carries over: 0.05 s gives two steps of 0.02 and leaves 0.01.
    while (fixedTime + fixedDeltaTime <= time + 1e-9) {
        fixedTime += fixedDeltaTime;
        ++steps;
    }
    return steps;
}

void TimeState::AdvanceRealtime(double delta_s) {
    if (m_simulated && delta_s > 0) m_simulatedRealtime += delta_s;
}

double TimeState::RealtimeSinceStartup() const {
    if (m_simulated) return m_simulatedRealtime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

std::chrono::system_clock::time_point TimeState::UtcNow() const {
    if (!m_simulated) return std::chrono::system_clock::now();
    return m_wallAtStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               std::chrono::duration<double>(m_simulatedRealtime));
}

void TimeState::SetWallClock(std::chrono::system_clock::time_point now) {
    if (!m_simulated) return;
    // UtcNow adds the simulated seconds back, so they are subtracted here: after 30 s, setting
    // 12:00:00 stores 11:59:30 and reads as 12:00:00 at once.
    m_wallAtStart = now - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                              std::chrono::duration<double>(m_simulatedRealtime));
}

namespace {
TimeState& State() { return Runtime::Get().Service<TimeState>(); }
}  // namespace

double Time::time() { return State().time; }
double Time::deltaTime() { return State().deltaTime; }
double Time::unscaledTime() { return State().unscaledTime; }
double Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
double Time::realtimeSinceStartup() { return State().RealtimeSinceStartup(); }
std::int64_t Time::frameCount() { return State().frameCount; }
double Time::timeScale() { return State().timeScale; }
double Time::fixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(double step_s) {
    // A step of zero or less is ignored and the previous one stays; TakeFixedSteps needs a
    // positive step to make progress.
    if (step_s > 0) State().fixedDeltaTime = step_s;
}
double Time::fixedTime() { return State().fixedTime; }
void Time::SetTimeScale(double scale) { State().timeScale = scale < 0 ? 0 : scale; }
std::chrono::system_clock::time_point Time::UtcNow() { return State().UtcNow(); }

double Time::LocalOffset() { return State().localOffset_s; }
// An infinite or NaN offset could not be converted to a clock duration in LocalShiftedNow.
void Time::SetLocalOffset(double offset_s) { State().localOffset_s = std::isfinite(offset_s) ? offset_s : 0.0; }

std::chrono::system_clock::time_point Time::LocalShiftedNow() {
    return UtcNow() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          std::chrono::duration<double>(State().localOffset_s));
}

std::tm Time::LocalNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(LocalShiftedNow());
    // localtime_r fills this caller-owned struct, so no static buffer is shared between threads.
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

}  // namespace Engine
