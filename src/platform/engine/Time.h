#pragma once
// Frame time of the current runtime. The frame loop advances it once a frame;
// the clock is real for the app and driven by the test harness in tests, wall
// clock included, so that tests are deterministic.

#include <chrono>
#include <cstdint>

namespace Engine {

class Runtime;

// Per-runtime clock state (a Runtime service).
class TimeState {
public:
    explicit TimeState(Runtime& runtime);

    // Frame loop: start frame n+1 with this much real time elapsed since the
    // previous frame began. Scaled time advances by real_dt * timeScale.
    void BeginFrame(double unscaledDelta_s);
    // Harness: real time passing outside a frame (e.g. between frames).
    void AdvanceRealtime(double delta_s);

    double time = 0;               // scaled seconds since start, at this frame's start
    double deltaTime = 0;          // scaled seconds of this frame
    double unscaledTime = 0;       // real seconds since start, at this frame's start
    double unscaledDeltaTime = 0;  // real seconds of this frame
    double timeScale = 1;
    std::int64_t frameCount = 0;   // frames begun so far
    // Fixed steps: each frame runs as many steps of fixedDeltaTime as bring
    // fixedTime up to time, at most maximumDeltaTime of them a frame (a long
    // stall is not caught up step by step).
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;
    double maximumDeltaTime = 1.0 / 3.0;
    // Frame loop: the number of fixed steps this frame owes (advances fixedTime).
    int TakeFixedSteps();

    bool simulated() const noexcept { return m_simulated; }
    double RealtimeSinceStartup() const;
    std::chrono::system_clock::time_point UtcNow() const;
    // Simulated clocks only: set the wall clock that corresponds to now.
    void SetWallClock(std::chrono::system_clock::time_point now);
    // Added to this runtime's local time, so that runtimes of one process
    // can stand for users in different time zones.
    double localOffset_s = 0;

private:
    bool m_simulated;
    std::chrono::steady_clock::time_point m_start;
    double m_simulatedRealtime = 0;
    std::chrono::system_clock::time_point m_wallAtStart;
};

// The engine's static view of the current runtime's clock.
struct Time {
    static double time();
    static double deltaTime();
    static double unscaledTime();
    static double unscaledDeltaTime();
    static double realtimeSinceStartup();
    static std::int64_t frameCount();
    static double timeScale();
    // Length of one fixed step (scaled seconds); set it above 0.
    static double fixedDeltaTime();
    static void SetFixedDeltaTime(double step_s);
    static double fixedTime();
    static void SetTimeScale(double scale);
    // Wall clock (simulated in tests): UTC now and local now.
    static std::chrono::system_clock::time_point UtcNow();
    // Local time as broken-down calendar fields of the process's time zone,
    // moved by the runtime's local offset.
    static std::tm LocalNow();
    // The runtime's local offset in seconds (0 unless set).
    static double LocalOffset();
    static void SetLocalOffset(double offset_s);
    // UTC now moved by the local offset: the instant whose local calendar
    // fields LocalNow gives.
    static std::chrono::system_clock::time_point LocalShiftedNow();
};

}  // namespace Engine
