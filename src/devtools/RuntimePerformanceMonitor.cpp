/*
 * Measures frames through three hooks set up in Start: a pre-cull callback, a late-update hook and
 * an end-of-frame coroutine. They work together through the fields: notifyPreCull stamps the start
 * of rendering, OnEndOfFrame turns that stamp into a ring sample, and notifyStartWork uses the
 * average to set the deadline that yieldForTargetFrametime tests. A second coroutine reports the
 * last frame's rate. A slice must call notifyStartWork first, or its yield tests run against the
 * previous slice's deadline.
 */
#include "devtools/RuntimePerformanceMonitor.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "backend/Analytics.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/DetectedDevice.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SystemInfo.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderLoop.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::RuntimePerformanceMonitor, "Zorvik.RuntimePerformanceMonitor");

namespace Zorvik {

double RuntimePerformanceMonitor::TargetFrametimeFor(DeviceFamily family, PerformanceLevel level) noexcept {
    // The tables run from the slowest rate to the fastest: OculusRift at Smooth reads kRift[2],
    // 1000 / 90 = 11.1 ms. The family Other ignores the level and gets 16.7 ms.
    const int i = level == PerformanceLevel::Normal ? 0 : level == PerformanceLevel::Smoother ? 1 : 2;
    static constexpr double kRift[3] = {1000.0 / 45, 1000.0 / 67.5, 1000.0 / 90};
    static constexpr double kPS4[3] = {1000.0 / 60, 1000.0 / 90, 1000.0 / 120};
    static constexpr double kMobile[3] = {1000.0 / 30, 1000.0 / 45, 1000.0 / 60};
    switch (family) {
        case DeviceFamily::OculusRift: return kRift[i];
        case DeviceFamily::PS4: return kPS4[i];
        case DeviceFamily::GearVRorCardboard: return kMobile[i];
        case DeviceFamily::Other: break;
    }
    return 1000.0 / 60;
}

RuntimePerformanceMonitor::DeviceFamily RuntimePerformanceMonitor::BuildFamily() noexcept {
    // The flags are compile-time constants, so the family is fixed per build; with several set,
    // the first one tested wins.
    if constexpr (DetectedDevice::isOculusRift) return DeviceFamily::OculusRift;
    if constexpr (DetectedDevice::isPS4) return DeviceFamily::PS4;
    if constexpr (DetectedDevice::isGearVR || DetectedDevice::isCardboard) return DeviceFamily::GearVRorCardboard;
    return DeviceFamily::Other;
}

// The factors match the rates in TargetFrametimeFor relative to Normal: for OculusRift 45 * 1.5 =
// 67.5 and 45 * 2 = 90.
double RuntimePerformanceMonitor::SmoothnessMult() const noexcept {
    switch (m_smoothness) {
        case PerformanceLevel::Smoother: return 1.5;
        case PerformanceLevel::Smooth: return 2.0;
        case PerformanceLevel::Normal: break;
    }
    return 1.0;
}

const char* RuntimePerformanceMonitor::LevelName(PerformanceLevel level) noexcept {
    switch (level) {
        case PerformanceLevel::Normal: return "Normal";
        case PerformanceLevel::Smoother: return "Smoother";
        case PerformanceLevel::Smooth: return "Smooth";
    }
    return "Normal";
}

void RuntimePerformanceMonitor::SetClock(std::function<double()> clock) {
    m_stopwatch.SetSource(clock);
    // The move has to come last, because clock is no longer usable after it.
    m_frametimer.SetSource(std::move(clock));
}

void RuntimePerformanceMonitor::Start() {
    StartCoroutine(endOfFrameTimeGrabber());
    m_stopwatch.Start();
    m_preCullCallback = Engine::Camera::AddOnPreCull([this](Engine::Camera&) { notifyPreCull(); });
    // After every LateUpdate and LateUpdate hook: the frame's updates are over.
    m_clearHook = Engine::Runtime::Get().Service<Engine::FrameLoop>().AddHook(
        Engine::FramePhase::LateUpdate, INT_MAX, [this] { m_pre_cull_called = false; });
    StartCoroutine(SendStats());
}

void RuntimePerformanceMonitor::Teardown() {
    Singleton<RuntimePerformanceMonitor>::Teardown();
    // At the runtime's teardown the render loop may be gone already: never make it anew.
    Engine::Runtime& rt = Engine::Runtime::Get();
    // Both registrations capture this, so they must go before the object does. A handle of 0
    // stands for no registration, as when Start never ran.
    if (m_preCullCallback) {
        if (auto* render = rt.FindService<Engine::RenderLoop>()) render->RemoveCallback(m_preCullCallback);
    }
    m_preCullCallback = 0;
    if (m_clearHook) {
        if (auto* loop = rt.FindService<Engine::FrameLoop>()) loop->RemoveHook(m_clearHook);
    }
    m_clearHook = 0;
}

void RuntimePerformanceMonitor::notifyPreCull() {
    // Later cameras of the same frame stop here, so a sample spans from the first camera's
    // pre-cull to the end of the frame.
    if (m_pre_cull_called) return;
    m_pre_cull_called = true;
    m_pre_cull_time = getNowMilliseconds();
}

Engine::Coroutine RuntimePerformanceMonitor::endOfFrameTimeGrabber() {
    for (;;) {
        co_await Engine::WaitForEndOfFrame();
        OnEndOfFrame();
    }
}

void RuntimePerformanceMonitor::OnEndOfFrame() {
    // Read before the restart, which begins the next frame's measurement.
    m_frameDuration = m_frametimer.ElapsedSeconds();
    m_frametimer.Restart();
    m_end_of_frame_time = getNowMilliseconds();
    const double sample = m_end_of_frame_time - m_pre_cull_time;
    // The slot's old value leaves the sum before the new one enters, which keeps the total right
    // without adding up the ring. Slots not yet filled hold 0, so the first round needs no special
    // case.
    m_render_time_total -= m_render_avg_pool[static_cast<std::size_t>(m_render_pool_index)];
    m_render_avg_pool[static_cast<std::size_t>(m_render_pool_index)] = sample;
    m_render_time_total += sample;
    // Until the tenth sample AvgRenderTime uses the last render time, since a partial sum divided
    // by ten would come out too low.
    if (++m_render_pool_index == kRenderPoolSize) {
        m_render_pool_index = 0;
        m_pool_ready = true;
    }
}

void RuntimePerformanceMonitor::notifyStartWork() {
    m_frame_start = getNowMilliseconds();
    const double target = TargetFrametime();
    const double floor = 0.1 * target;
    // PS4 at Smooth has a target of 8.33 ms and a floor of 0.83. With 1 ms gone since the last end
    // of frame and 3 ms of average rendering, 3.5 ms remain; with 7 ms of rendering the result is
    // negative and the slice gets the floor, so work still advances.
    const double budget = target - (m_frame_start - m_end_of_frame_time) - AvgRenderTime() - floor;
    m_available_work_time = budget > floor ? budget : floor;
}

bool RuntimePerformanceMonitor::yieldForTargetFrametime() const {
    return getNowMilliseconds() > m_frame_start + m_available_work_time;
}

void RuntimePerformanceMonitor::notifyStartWorkIfPresent() {
    if (exists()) instance()->notifyStartWork();
}

bool RuntimePerformanceMonitor::yieldForTargetFrametimeIfPresent() {
    return exists() && instance()->yieldForTargetFrametime();
}

Engine::Coroutine RuntimePerformanceMonitor::SendStats() {
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(kStatsInterval_s);
        SendStatsNow();
    }
}

void RuntimePerformanceMonitor::SendStatsNow() {
    // Stays without a value when there is no library or its current ID is empty, so an empty
    // string is never passed as an ID.
    std::optional<std::string> experience;
    bool isStub = false;
    if (ExperienceLibrary::exists()) {
        const ExperienceLibrary* library = ExperienceLibrary::instance();
        if (!library->currentExperienceID.empty()) experience = library->currentExperienceID;
        isStub = library->currentExperienceIsStub;
    }
    const NetSession* session = NetObjects::ActiveSession();
    const std::int32_t avatars = session ? session->GetMemberCount() : 0;
    const float battery = Engine::SystemInfo::batteryLevel();
    // A frame duration of 0 gives a rate of 0 instead of a division by zero; 0.0125 s gives 80. A
    // battery level of -1 is replaced by an empty value.
    Analytics::Send(kStatsEvent, {"ExperienceId", experience, "IsStub", isStub, "FrameRate",
                                  m_frameDuration > 0 ? 1.0 / m_frameDuration : 0.0, "NumAvatars", avatars,
                                  "MemoryUsed", Engine::SystemInfo::heapUsed_bytes(), "BatteryLevel",
                                  battery == -1.0f ? Analytics::Value() : Analytics::Value(battery)});
}

}  // namespace Zorvik
