#pragma once
// Measures elapsed time on the current runtime's clock (real time for the
// app, the harness's simulated real time in tests) in ticks of 100 ns.
// Stopped when made; Start and Stop accumulate, Reset clears, Restart is
// Reset then Start. Reading costs one clock read and allocates nothing.
//
// A source may replace the runtime's clock (seconds, monotonic): a test
// that measures a job by its reads gives one that advances at each read.

#include <cstdint>
#include <functional>

namespace Engine {

class TimeState;

class Stopwatch {
public:
    using Source = std::function<double()>;
    static constexpr std::int64_t Frequency = 10'000'000;  // ticks per second
    static constexpr double kTicksPerMillisecond = 10'000.0;

    Stopwatch() = default;

    void Start();
    void Stop();
    void Reset() noexcept;
    void Restart();
    bool IsRunning() const noexcept { return m_running; }

    std::int64_t ElapsedTicks() const;
    double ElapsedMilliseconds() const { return static_cast<double>(ElapsedTicks()) / kTicksPerMillisecond; }
    double ElapsedSeconds() const { return static_cast<double>(ElapsedTicks()) / static_cast<double>(Frequency); }

    // Replaces the clock (none: the runtime's again). The elapsed time so
    // far is kept.
    void SetSource(Source source);

    // Ticks of the clock now (the runtime's, or the source).
    std::int64_t NowTicks() const;

private:
    Source m_source;
    // Bound at the first read inside a runtime; the clock of that runtime.
    mutable TimeState* m_time = nullptr;
    bool m_running = false;
    std::int64_t m_startTicks = 0;
    std::int64_t m_accumulated = 0;
};

}  // namespace Engine
