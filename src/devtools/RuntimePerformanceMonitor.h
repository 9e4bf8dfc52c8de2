#pragma once
// The frame-time monitor: gives long jobs on the main thread a work budget
// per frame. A budget opened by notifyStartWork lasts the target frame time
// less what the frame has used since the last frame ended, less the average
// render time and a 10% margin, and never less than 10% of the target.
//
// Time comes from a monotonic clock in seconds, replaceable (tests drive it).

#include <functional>

#include "foundation/Singleton.h"

namespace Zorvik {

class RuntimePerformanceMonitor : public Singleton<RuntimePerformanceMonitor> {
public:
    using Clock = std::function<double()>;

    float m_target_frametime_s = 1.0f / 60.0f;
    float m_average_render_time_s = 0.0f;

    void SetClock(Clock clock);
    double Now() const;

    void notifyStartWork();
    bool yieldForTargetFrametime() const;
    float availableWorkTime() const noexcept { return m_available_s; }

    // Through the registered monitor; without one, nothing opens and nothing
    // asks to yield.
    static void notifyStartWorkIfPresent();
    static bool yieldForTargetFrametimeIfPresent();

protected:
    void Wake() override;
    void LateUpdate() override;

private:
    Clock m_clock;
    double m_last_frame_end = 0;
    double m_work_start = 0;
    float m_available_s = 0;
};

}  // namespace Zorvik
