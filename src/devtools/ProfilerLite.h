#pragma once
// The profiler and its benchmark runs. Start-up only starts the weekly
// overnight benchmark from the command line and waits for it to end.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class ProfilerLite : public BaseComponent {
public:
    enum class Mode { Idle, Benchmarking };

    // Seconds the weekly benchmark runs for.
    double benchmarkDuration_s = 30.0;
    Mode mode = Mode::Idle;

    // Adds a profiler to the experience library's object unless one exists.
    static void createIfMissing();
    // The first live profiler, or null.
    static ProfilerLite* Find();
    // A profiler exists and is in a benchmark mode.
    static bool IsRunningBenchmark();

    // A task: refuses while a benchmark runs; otherwise benchmarks, then
    // gives back the menu ball and input.
    Engine::Coroutine overnightWeeklyBenchmarkRun(bool performanceTest, bool profilerRun);
};

}  // namespace Zorvik
