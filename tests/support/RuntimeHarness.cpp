#include "support/RuntimeHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/RealWork.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Time.h"

namespace ZorvikTest {

namespace {
std::filesystem::path MakeTempFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("zorvik-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    return pattern;
}

// Harnesses alive in this process: the device identifier of each but the
// first is made its own, so runtimes side by side get distinct client ids.
std::atomic<int> g_liveHarnesses{0};
// The same, by runtime (test thread only).
std::vector<std::pair<Engine::Runtime*, RuntimeHarness*>> g_harnesses;

// The identifier with its last four hex digits advanced by index.
std::string DistinctIdentifier(std::string id, int index) {
    while (id.size() < 4) id.insert(id.begin(), '0');
    const std::string tail = id.substr(id.size() - 4);
    const unsigned long value = std::strtoul(tail.c_str(), nullptr, 16);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04lx", (value + static_cast<unsigned long>(index)) & 0xffffu);
    id.replace(id.size() - 4, 4, digits);
    return id;
}

// Relay clients of tests take system-chosen ports, never the app's fixed
// range, so tests running side by side never compete for them. Set before
// main, while no thread can read the environment; a value given by whoever
// runs the test stands.
[[maybe_unused]] const bool g_relayClientPort = ::setenv("ZORVIK_RELAY_CLIENT_PORT", "0", 0) == 0;

// FrameClock, in seconds: only ever moves forward.
std::atomic<double> g_frameClock_s{0};

void AdvanceFrameClock(double to_s) {
    double now = g_frameClock_s.load();
    while (to_s > now && !g_frameClock_s.compare_exchange_weak(now, to_s)) {
    }
}

bool Matches(const Engine::LogEntry& e, std::string_view text, const std::optional<Engine::LogType>& type) {
    return e.message == text && (!type || e.type == *type);
}
}  // namespace

RuntimeHarness::RuntimeHarness(HarnessOptions options)
    : m_dataPath(MakeTempFolder(options.name)), m_epoch_s(g_frameClock_s.load()) {
    Engine::RuntimeOptions ro;
    ro.dataPath = m_dataPath;
    ro.resourcesPath = options.resourcesPath;
    ro.deviceDescription = options.deviceDescription;
    ro.arguments = options.arguments;
    ro.simulatedClock = true;
    ro.name = options.name;
    m_runtime = std::make_unique<Engine::Runtime>(std::move(ro));
    m_runtime->Service<Engine::LogHub>().SetCapture(true);
    m_scope = std::make_unique<Engine::RuntimeScope>(*m_runtime);
    g_harnesses.emplace_back(m_runtime.get(), this);
    if (const int index = g_liveHarnesses++; index > 0 && options.deviceDescription.empty()) {
        auto& device = m_runtime->Service<Engine::DeviceDescription>();
        device.Set("device.uniqueIdentifier", DistinctIdentifier(device.GetString("device.uniqueIdentifier"), index));
    }
}

RuntimeHarness::~RuntimeHarness() {
    --g_liveHarnesses;
    std::erase_if(g_harnesses, [this](const auto& e) { return e.second == this; });
    m_runtime.reset();
    m_scope.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dataPath, ec);
}

RuntimeHarness* RuntimeHarness::Of(Engine::Runtime& rt) {
    for (const auto& [runtime, harness] : g_harnesses)
        if (runtime == &rt) return harness;
    return nullptr;
}

std::unique_ptr<Engine::RuntimeScope> RuntimeHarness::Enter() { return std::make_unique<Engine::RuntimeScope>(*m_runtime); }

std::chrono::steady_clock::time_point RuntimeHarness::FrameClock() {
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(g_frameClock_s.load())));
}

void RuntimeHarness::Tick(double dt) {
    m_runtime->Service<Engine::FrameLoop>().Tick(dt);
    m_elapsed_s += dt;
    AdvanceFrameClock(m_epoch_s + m_elapsed_s);
}

namespace {
// Waits for rt's real work unless an earlier wait already gave up; true
// when it gave up now.
bool SettleRuntime(Engine::Runtime& rt, bool gaveUp) {
    if (gaveUp) return false;
    Engine::RuntimeScope scope(rt);
    const auto busy = rt.Service<Engine::RealWork>().WaitSettled(Engine::RealWork::Clock::now() +
                                                                 RuntimeHarness::kRealWorkLimit);
    if (!busy) return false;
    ADD_FAILURE() << "real work still in flight after " << RuntimeHarness::kRealWorkLimit.count() << " ms: " << *busy;
    return true;
}
}  // namespace

void RuntimeHarness::Settle() {
    if (SettleRuntime(*m_runtime, m_gaveUpWaiting)) m_gaveUpWaiting = true;
}

bool RunUntil(Engine::Runtime& rt, const std::function<bool()>& cond, int frameLimit, double dt) {
    if (RuntimeHarness* h = RuntimeHarness::Of(rt)) return h->RunUntil(cond, frameLimit, dt);
    Engine::RuntimeScope scope(rt);
    auto& loop = rt.Service<Engine::FrameLoop>();
    bool gaveUp = false;
    for (int i = 0; i < frameLimit; ++i) {
        gaveUp = gaveUp || SettleRuntime(rt, gaveUp);
        if (cond()) return true;
        loop.Tick(dt);
    }
    SettleRuntime(rt, gaveUp);
    if (cond()) return true;
    ADD_FAILURE() << "RunUntil: condition still false after " << frameLimit << " frames";
    return false;
}

void StepSeconds(Engine::Runtime& rt, double seconds, double dt) {
    if (dt <= 0) dt = RuntimeHarness::kFrame;
    const int frames = static_cast<int>(seconds / dt + 0.5);
    int done = 0;
    RunUntil(rt, [&] { return done++ >= frames; }, frames + 1, dt);
}

void RuntimeHarness::StepFrames(int n, double dt) {
    Engine::RuntimeScope scope(*m_runtime);
    for (int i = 0; i < n; ++i) {
        Settle();
        Tick(dt);
    }
}

void RuntimeHarness::StepFramesUnsettled(int n, double dt) {
    Engine::RuntimeScope scope(*m_runtime);
    for (int i = 0; i < n; ++i) Tick(dt);
}

void RuntimeHarness::StepSeconds(double seconds, double dt) {
    if (dt <= 0) dt = kFrame;
    // Counted in whole frames so that rounding never adds or drops one.
    StepFrames(static_cast<int>(seconds / dt + 0.5), dt);
}

bool RuntimeHarness::RunUntil(const std::function<bool()>& cond, int frameLimit, double dt) {
    Engine::RuntimeScope scope(*m_runtime);
    // Settled before each test too: a condition may read what real work
    // changes (requests a stand-in has seen), so it is read at rest.
    for (int i = 0; i < frameLimit; ++i) {
        Settle();
        if (cond()) return true;
        Tick(dt);
    }
    Settle();
    if (cond()) return true;
    ADD_FAILURE() << "RunUntil: condition still false after " << frameLimit << " frames";
    return false;
}

void RuntimeHarness::Build(const std::function<void()>& fn) {
    Engine::RuntimeScope scope(*m_runtime);
    auto& objects = m_runtime->Service<Engine::ObjectRegistry>();
    objects.BeginBatch();
    try {
        fn();
    } catch (...) {
        objects.EndBatch();
        throw;
    }
    objects.EndBatch();
}

Engine::Scene RuntimeHarness::LoadScene(const std::string& name, const std::function<void(Engine::Scene)>& fn,
                                        Engine::LoadSceneMode mode) {
    Engine::RuntimeScope scope(*m_runtime);
    auto& scenes = m_runtime->Service<Engine::SceneRegistry>();
    const Engine::Scene scene = scenes.BeginLoad(name);
    try {
        fn(scene);
    } catch (...) {
        scenes.AbortLoad(scene);
        throw;
    }
    scenes.FinishLoad(scene, mode);
    return scene;
}

Engine::LogHub& RuntimeHarness::Log() { return m_runtime->Service<Engine::LogHub>(); }

std::vector<Engine::LogEntry> RuntimeHarness::Captured() { return Log().Captured(); }

std::vector<std::string> RuntimeHarness::Messages(std::optional<Engine::LogType> type) {
    std::vector<std::string> out;
    for (const auto& e : Captured())
        if (!type || e.type == *type) out.push_back(e.message);
    return out;
}

bool RuntimeHarness::LogContains(std::string_view text, std::optional<Engine::LogType> type) {
    return LogCount(text, type) > 0;
}

int RuntimeHarness::LogCount(std::string_view text, std::optional<Engine::LogType> type) {
    int n = 0;
    for (const auto& e : Captured())
        if (Matches(e, text, type)) ++n;
    return n;
}

void RuntimeHarness::ExpectLogged(std::string_view text, std::optional<Engine::LogType> type) {
    if (!LogContains(text, type)) ADD_FAILURE() << "expected log line not found: \"" << text << "\"";
}

void RuntimeHarness::ExpectNotLogged(std::string_view text, std::optional<Engine::LogType> type) {
    if (LogContains(text, type)) ADD_FAILURE() << "unexpected log line: \"" << text << "\"";
}

void RuntimeHarness::ExpectLoggedInOrder(std::initializer_list<std::string_view> texts,
                                         std::optional<Engine::LogType> type) {
    const auto log = Captured();
    std::size_t pos = 0;
    for (std::string_view text : texts) {
        while (pos < log.size() && !Matches(log[pos], text, type)) ++pos;
        if (pos == log.size()) {
            ADD_FAILURE() << "log line \"" << text << "\" not found in order";
            return;
        }
        ++pos;
    }
}

void RuntimeHarness::ExpectNoErrors() {
    for (const auto& e : Captured())
        if (e.type == Engine::LogType::Error || e.type == Engine::LogType::Exception ||
            e.type == Engine::LogType::Assert)
            ADD_FAILURE() << Engine::LogTypeName(e.type) << " logged: \"" << e.message << "\"";
}

void RuntimeHarness::ClearLog() { Log().ClearCapture(); }

}  // namespace ZorvikTest
