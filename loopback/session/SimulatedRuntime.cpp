/*
 * Runs one engine runtime in simulated time: callers populate it through a build or scene-load
 * callback, then step it frame by frame. A normal step first waits for real work to settle and
 * then ticks the frame loop by dt, so simulated time moves only when stepped. Ticks also push a
 * process-wide clock shared by the runtimes, and a new runtime takes that clock's current value as
 * its starting point.
 */
#include "session/SimulatedRuntime.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/RealWork.h"
#include "platform/engine/SceneRegistry.h"

namespace ZorvikLoopback {

namespace {
std::filesystem::path MakeTempFolder(const std::string& name) {
    // mkdtemp overwrites the six X's in place, so pattern holds the created folder's path
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / ("zorvik-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    return pattern;
}

// Simulated runtimes alive in this process: the device identifier of each
// but the first is made its own, so runtimes side by side get distinct
// client ids.
std::atomic<int> g_live{0};

// The identifier with its last four hex digits advanced by index.
std::string DistinctIdentifier(std::string id, int index) {
    while (id.size() < 4) id.insert(id.begin(), '0');
    // Only the last four digits change, and they wrap without a carry: "12ffff" with index 1
    // becomes "120000".
    const std::string tail = id.substr(id.size() - 4);
    const unsigned long value = std::strtoul(tail.c_str(), nullptr, 16);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04lx", (value + static_cast<unsigned long>(index)) & 0xffffu);
    id.replace(id.size() - 4, 4, digits);
    return id;
}

// FrameClock, in seconds: only ever moves forward.
std::atomic<double> g_frameClock_s{0};

// A failed exchange reloads now, so the loop also ends when another thread has already published a
// later time.
void AdvanceFrameClock(double to_s) {
    double now = g_frameClock_s.load();
    while (to_s > now && !g_frameClock_s.compare_exchange_weak(now, to_s)) {
    }
}
}  // namespace

SimulatedRuntime::SimulatedRuntime(SimulatedRuntimeOptions options)
    : m_dataPath(options.dataPath.empty() ? MakeTempFolder(options.name) : options.dataPath), m_epoch_s(g_frameClock_s.load()) {
    Engine::RuntimeOptions ro;
    ro.dataPath = m_dataPath;
    ro.resourcesPath = options.resourcesPath;
    ro.streamingAssetsPath = options.streamingAssetsPath;
    ro.deviceDescription = options.deviceDescription;
    ro.arguments = options.arguments;
    ro.simulatedClock = true;
    ro.name = options.name;
    m_runtime = std::make_unique<Engine::Runtime>(std::move(ro));
    m_runtime->Service<Engine::LogHub>().SetCapture(true);
    // g_live++ yields the count before this runtime, so the first gets 0 and keeps its identifier.
    // The count rises even when a device description was supplied, matching the destructor's
    // decrement.
    if (const int index = g_live++; index > 0 && options.deviceDescription.empty()) {
        auto& device = m_runtime->Service<Engine::DeviceDescription>();
        device.Set("device.uniqueIdentifier", DistinctIdentifier(device.GetString("device.uniqueIdentifier"), index));
    }
}

SimulatedRuntime::~SimulatedRuntime() {
    --g_live;
    // The runtime goes before its data folder, so its teardown never runs on deleted files. The
    // error code keeps a failed removal from throwing out of the destructor.
    m_runtime.reset();
    if (m_keepDataPath) return;
    std::error_code ec;
    std::filesystem::remove_all(m_dataPath, ec);
}

std::unique_ptr<Engine::RuntimeScope> SimulatedRuntime::Enter() {
    return std::make_unique<Engine::RuntimeScope>(*m_runtime);
}

std::chrono::steady_clock::time_point SimulatedRuntime::FrameClock() {
    // Counts from zero, not from the real steady clock, so compare it only with other FrameClock
    // values.
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(g_frameClock_s.load())));
}

double SimulatedRuntime::FrameClock_s() { return g_frameClock_s.load(); }

void SimulatedRuntime::Tick(double dt) {
    m_runtime->Service<Engine::FrameLoop>().Tick(dt);
    m_elapsed_s += dt;
    // The furthest runtime sets the clock: with two started at 0, one at 0.3 s and the other at
    // 0.1 s, it reads 0.3.
    AdvanceFrameClock(m_epoch_s + m_elapsed_s);
}

std::optional<std::string> SimulatedRuntime::SettleRuntime(Engine::Runtime& rt) {
    Engine::RuntimeScope scope(rt);
    return rt.Service<Engine::RealWork>().WaitSettledOrStalled(kRealWorkLimit);
}

void SimulatedRuntime::Settle() {
    if (m_gaveUpWaiting) return;
    if (const auto busy = SettleRuntime(*m_runtime)) {
        // Set before onStuck runs, so a callback that steps frames neither waits nor reports
        // again. Later steps skip the wait altogether.
        m_gaveUpWaiting = true;
        if (onStuck) onStuck(*busy);
    }
}

void SimulatedRuntime::StepFrames(int n, double dt) {
    Engine::RuntimeScope scope(*m_runtime);
    for (int i = 0; i < n; ++i) {
        Settle();
        Tick(dt);
    }
}

void SimulatedRuntime::StepFramesUnsettled(int n, double dt) {
    Engine::RuntimeScope scope(*m_runtime);
    for (int i = 0; i < n; ++i) Tick(dt);
}

// With seconds 0.3 and dt 0.1 the quotient falls just below 3; adding 0.5 before truncation still
// gives 3 frames. Less than half a dt runs none.
void SimulatedRuntime::StepSeconds(double seconds, double dt) {
    if (dt <= 0) dt = kFrame;
    // Counted in whole frames so that rounding never adds or drops one.
    StepFrames(static_cast<int>(seconds / dt + 0.5), dt);
}

bool SimulatedRuntime::RunUntil(const std::function<bool()>& cond, int frameLimit, double dt) {
    Engine::RuntimeScope scope(*m_runtime);
    // Settled before each test too: a condition may read what real work
    // changes (requests a stand-in has seen), so it is read at rest.
    for (int i = 0; i < frameLimit; ++i) {
        Settle();
        if (cond()) return true;
        Tick(dt);
    }
    // The last tick may have met the condition, so a limit of 3 allows 3 ticks but 4 tests, and a
    // limit of 0 tests once without ticking.
    Settle();
    return cond();
}

void SimulatedRuntime::Build(const std::function<void()>& fn) {
    Engine::RuntimeScope scope(*m_runtime);
    auto& objects = m_runtime->Service<Engine::ObjectRegistry>();
    objects.BeginBatch();
    try {
        fn();
    } catch (...) {
        // The batch is closed on failure too, so a throwing fn cannot leave the registry batching.
        objects.EndBatch();
        throw;
    }
    objects.EndBatch();
}

Engine::Scene SimulatedRuntime::LoadScene(const std::string& name, const std::function<void(Engine::Scene)>& fn,
                                          Engine::LoadSceneMode mode) {
    Engine::RuntimeScope scope(*m_runtime);
    auto& scenes = m_runtime->Service<Engine::SceneRegistry>();
    const Engine::Scene scene = scenes.BeginLoad(name);
    try {
        fn(scene);
    } catch (...) {
        // A throwing fn abandons the scene, so FinishLoad, where mode applies, is reached only
        // after fn succeeds.
        scenes.AbortLoad(scene);
        throw;
    }
    scenes.FinishLoad(scene, mode);
    return scene;
}

std::vector<std::string> SimulatedRuntime::Messages() {
    std::vector<std::string> out;
    for (const auto& e : m_runtime->Service<Engine::LogHub>().Captured()) out.push_back(e.message);
    return out;
}

}  // namespace ZorvikLoopback
