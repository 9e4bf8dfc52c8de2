/*
 * Holds up the calling thread by the first way that applies: an installed sleeper, the simulated
 * clock moved on, or a real sleep.
 */
#include "platform/engine/MainThreadSleep.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Engine {

MainThreadSleep::MainThreadSleep(Runtime& runtime) : m_runtime(runtime) {}

void MainThreadSleep::Sleep(double seconds) {
    // NaN would pass a plain <= 0 test, so finiteness is checked as well.
    if (!std::isfinite(seconds) || seconds <= 0) return;
    // A sleeper replaces both other ways, so a simulated clock does not move here.
    if (m_sleeper) {
        m_sleeper(seconds);
        return;
    }
    auto& time = m_runtime.Service<TimeState>();
    if (time.simulated()) {
        time.AdvanceRealtime(seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void MainThreadSleep::SetSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }

void MainThreadSleep::For(double seconds) { Runtime::Get().Service<MainThreadSleep>().Sleep(seconds); }

}  // namespace Engine
