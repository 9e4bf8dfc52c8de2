#include "support/RuntimeHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ObjectRegistry.h"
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

bool Matches(const Engine::LogEntry& e, std::string_view text, const std::optional<Engine::LogType>& type) {
    return e.message == text && (!type || e.type == *type);
}
}  // namespace

RuntimeHarness::RuntimeHarness(HarnessOptions options) : m_dataPath(MakeTempFolder(options.name)) {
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
    if (const int index = g_liveHarnesses++; index > 0 && options.deviceDescription.empty()) {
        auto& device = m_runtime->Service<Engine::DeviceDescription>();
        device.Set("device.uniqueIdentifier", DistinctIdentifier(device.GetString("device.uniqueIdentifier"), index));
    }
}

RuntimeHarness::~RuntimeHarness() {
    --g_liveHarnesses;
    m_runtime.reset();
    m_scope.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dataPath, ec);
}

std::unique_ptr<Engine::RuntimeScope> RuntimeHarness::Enter() { return std::make_unique<Engine::RuntimeScope>(*m_runtime); }

void RuntimeHarness::StepFrames(int n, double dt) {
    Engine::RuntimeScope scope(*m_runtime);
    auto& loop = m_runtime->Service<Engine::FrameLoop>();
    for (int i = 0; i < n; ++i) loop.Tick(dt);
}

void RuntimeHarness::StepSeconds(double seconds, double dt) {
    if (dt <= 0) dt = kFrame;
    Engine::RuntimeScope scope(*m_runtime);
    auto& loop = m_runtime->Service<Engine::FrameLoop>();
    // Counted in whole frames so that rounding never adds or drops one.
    const auto frames = static_cast<long long>(seconds / dt + 0.5);
    for (long long i = 0; i < frames; ++i) loop.Tick(dt);
}

bool RuntimeHarness::RunUntil(const std::function<bool()>& cond, int frameLimit, double dt) {
    Engine::RuntimeScope scope(*m_runtime);
    auto& loop = m_runtime->Service<Engine::FrameLoop>();
    for (int i = 0; i < frameLimit; ++i) {
        if (cond()) return true;
        loop.Tick(dt);
    }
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
