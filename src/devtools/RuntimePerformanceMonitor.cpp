#include "devtools/RuntimePerformanceMonitor.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::RuntimePerformanceMonitor, "Zorvik.RuntimePerformanceMonitor",
                          Engine::Field("m_target_frametime_s", &Zorvik::RuntimePerformanceMonitor::m_target_frametime_s),
                          Engine::Field("m_average_render_time_s",
                                        &Zorvik::RuntimePerformanceMonitor::m_average_render_time_s));

namespace Zorvik {

void RuntimePerformanceMonitor::SetClock(Clock clock) {
    m_clock = std::move(clock);
    m_last_frame_end = Now();
}

double RuntimePerformanceMonitor::Now() const {
    if (m_clock) return m_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RuntimePerformanceMonitor::Wake() {
    Singleton<RuntimePerformanceMonitor>::Wake();
    m_last_frame_end = Now();
}

// The last phase of the frame: what follows until the next frame's work is
// the engine's own (rendering).
void RuntimePerformanceMonitor::LateUpdate() { m_last_frame_end = Now(); }

void RuntimePerformanceMonitor::notifyStartWork() {
    m_work_start = Now();
    const float used = static_cast<float>(m_work_start - m_last_frame_end);
    const float margin = 0.1f * m_target_frametime_s;
    m_available_s = std::max(m_target_frametime_s - used - m_average_render_time_s - margin, margin);
}

bool RuntimePerformanceMonitor::yieldForTargetFrametime() const {
    return Now() > m_work_start + static_cast<double>(m_available_s);
}

void RuntimePerformanceMonitor::notifyStartWorkIfPresent() {
    if (exists()) instance()->notifyStartWork();
}

bool RuntimePerformanceMonitor::yieldForTargetFrametimeIfPresent() {
    return exists() && instance()->yieldForTargetFrametime();
}

}  // namespace Zorvik
