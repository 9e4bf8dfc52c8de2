#pragma once
// The frame budget monitor: measures on the main thread how long each frame
// and its rendering take, and hands work spread over many frames (the
// staggered avatar stitching) a budget per frame. Every 30 s of real time it
// reports the frame rate, the avatars around and the device's state to the
// backend as the analytics event "Performance".
//
// Times are milliseconds of m_stopwatch, which runs on the runtime's clock
// from the component's start. Per frame:
//   updates            slices of work call notifyStartWork and then
//                      yieldForTargetFrametime after each unit
//   after all updates  the pre-cull flag is cleared (a LateUpdate hook last
//                      in its phase)
//   rendering          the first camera pre-cull of the frame is its start
//   end of frame       the frame's render time (end of frame - that
//                      pre-cull) goes into a ring of the last 10
// A slice gets T - (time since the last end of frame) - average render
// time - 0.1 T, never less than 0.1 T, where T is the target frame time of
// the device and the performance level.
//
// One instance is expected (a singleton on the pre-boot's background-task
// object); the stitchers reach it through the IfPresent helpers.

#include <array>
#include <cstdint>
#include <functional>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Stopwatch.h"

namespace Zorvik {

class RuntimePerformanceMonitor : public Singleton<RuntimePerformanceMonitor> {
public:
    enum class PerformanceLevel : int { Normal = 0, Smoother = 1, Smooth = 2 };
    // The families the target frame time depends on, in the order tested.
    enum class DeviceFamily { OculusRift, PS4, GearVRorCardboard, Other };

    static constexpr int kRenderPoolSize = 10;
    static constexpr double kStatsInterval_s = 30.0;
    static constexpr const char* kStatsEvent = "Performance";

    // --- fields, in the order of their meaning ---
    Engine::Stopwatch m_stopwatch;   // started at Start, never reset
    Engine::Stopwatch m_frametimer;  // one frame, end of frame to end of frame
    double m_frameDuration = 0;      // seconds, the last complete frame
    bool m_pre_cull_called = false;
    double m_pre_cull_time = 0;      // ms, the frame's first camera pre-cull
    double m_end_of_frame_time = 0;  // ms, the last end of frame
    std::array<double, kRenderPoolSize> m_render_avg_pool{};  // ms
    int m_render_pool_index = 0;
    double m_render_time_total = 0;  // ms, running sum of the ring
    bool m_pool_ready = false;
    double m_frame_start = 0;           // ms, start of the current slice
    double m_available_work_time = 10;  // ms, budget of the current slice
    PerformanceLevel m_smoothness = PerformanceLevel::Smooth;

    // Opens the budget of a slice of work (one budget, whoever calls).
    void notifyStartWork();
    // True once the slice has used its budget (strictly beyond it).
    bool yieldForTargetFrametime() const;
    // m_stopwatch's elapsed milliseconds: monotonic, near 0 at the start.
    double getNowMilliseconds() const { return m_stopwatch.ElapsedMilliseconds(); }

    double LastRenderTime() const noexcept { return m_end_of_frame_time - m_pre_cull_time; }
    double AvgRenderTime() const noexcept {
        return m_pool_ready ? m_render_time_total / kRenderPoolSize : LastRenderTime();
    }
    double TargetFrametime() const noexcept { return TargetFrametimeFor(BuildFamily(), m_smoothness); }
    double SmoothnessMult() const noexcept;
    static double max(double a, double b) noexcept { return a > b ? a : b; }

    // The target frame time (ms) of a device family at a level.
    static double TargetFrametimeFor(DeviceFamily family, PerformanceLevel level) noexcept;
    // This build's family, from the device profile.
    static DeviceFamily BuildFamily() noexcept;
    static const char* LevelName(PerformanceLevel level) noexcept;

    // Replaces the clock of both stopwatches (seconds; none: the runtime's).
    void SetClock(std::function<double()> clock);

    // Through the registered monitor; without one, nothing opens and nothing
    // asks to yield.
    static void notifyStartWorkIfPresent();
    static bool yieldForTargetFrametimeIfPresent();

    // The pre-cull notice (every camera pass; only the frame's first counts).
    void notifyPreCull();
    // The end-of-frame step of endOfFrameTimeGrabber.
    void OnEndOfFrame();
    // The statistics event, sent now.
    void SendStatsNow();

protected:
    void Start() override;
    void Teardown() override;

private:
    Engine::Coroutine endOfFrameTimeGrabber();
    Engine::Coroutine SendStats();

    int m_preCullCallback = 0;
    int m_clearHook = 0;
};

}  // namespace Zorvik
