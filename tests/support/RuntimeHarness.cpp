/*
 * Drives a runtime frame by frame until a condition holds, and turns timeouts, stuck real work and
 * unexpected log contents into test failures. Each harness lists itself by its runtime, so the
 * free functions, given only a runtime, can find its harness and go through it; a runtime with no
 * harness is ticked directly through its frame loop. The log checks all read the entries the
 * runtime's log hub has captured. Failures are recorded without stopping the test.
 */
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
// Live harnesses by runtime (test thread only).
std::vector<std::pair<Engine::Runtime*, RuntimeHarness*>> g_harnesses;

// Relay clients of tests take system-chosen ports, never the app's fixed
// range, so tests running side by side never compete for them. Set before
// main, while no thread can read the environment; a value given by whoever
// runs the test stands.
[[maybe_unused]] const bool g_relayClientPort = ::setenv("ZORVIK_RELAY_CLIENT_PORT", "0", 0) == 0;

// The whole message must be equal: "relay" does not match "relay up". Without a type, entries of
// every type qualify.
bool Matches(const Engine::LogEntry& e, std::string_view text, const std::optional<Engine::LogType>& type) {
    return e.message == text && (!type || e.type == *type);
}
}  // namespace

RuntimeHarness::RuntimeHarness(HarnessOptions options) : SimulatedRuntime(std::move(options)) {
    m_scope = std::make_unique<Engine::RuntimeScope>(runtime());
    g_harnesses.emplace_back(&runtime(), this);
    onStuck = [](const std::string& busy) {
        ADD_FAILURE() << "real work still in flight, no progress for " << kRealWorkLimit.count() << " ms: " << busy;
    };
}

RuntimeHarness::~RuntimeHarness() {
    // Unlisted first, so Of cannot hand out a harness that is being destroyed.
    std::erase_if(g_harnesses, [this](const auto& e) { return e.second == this; });
    // The scope is left here because the base class is destroyed only after this body.
    m_scope.reset();
}

RuntimeHarness* RuntimeHarness::Of(Engine::Runtime& rt) {
    for (const auto& [runtime, harness] : g_harnesses)
        if (runtime == &rt) return harness;
    return nullptr;
}

bool RuntimeHarness::RunUntil(const std::function<bool()>& cond, int frameLimit, double dt) {
    if (SimulatedRuntime::RunUntil(cond, frameLimit, dt)) return true;
    ADD_FAILURE() << "RunUntil: condition still false after " << frameLimit << " frames";
    return false;
}

namespace {
// Waits for rt's real work unless an earlier wait already gave up; true
// when it gave up now.
bool SettleRuntime(Engine::Runtime& rt, bool gaveUp) {
    // False here means "not just now", so a caller has to keep its own earlier flag as well.
    if (gaveUp) return false;
    const auto busy = ZorvikLoopback::SimulatedRuntime::SettleRuntime(rt);
    if (!busy) return false;
    ADD_FAILURE() << "real work still in flight, no progress for " << RuntimeHarness::kRealWorkLimit.count()
                  << " ms: " << *busy;
    return true;
}
}  // namespace

bool RunUntil(Engine::Runtime& rt, const std::function<bool()>& cond, int frameLimit, double dt) {
    if (RuntimeHarness* h = RuntimeHarness::Of(rt)) return h->RunUntil(cond, frameLimit, dt);
    Engine::RuntimeScope scope(rt);
    auto& loop = rt.Service<Engine::FrameLoop>();
    bool gaveUp = false;
    for (int i = 0; i < frameLimit; ++i) {
        // Once a wait has given up, later frames neither wait out the limit nor report it again.
        gaveUp = gaveUp || SettleRuntime(rt, gaveUp);
        // Tested before the tick, so a condition that already holds costs no frame.
        if (cond()) return true;
        loop.Tick(dt);
    }
    // The last tick's effects still count: with a limit of 3, there are 3 ticks and up to 4 tests.
    SettleRuntime(rt, gaveUp);
    if (cond()) return true;
    ADD_FAILURE() << "RunUntil: condition still false after " << frameLimit << " frames";
    return false;
}

void StepSeconds(Engine::Runtime& rt, double seconds, double dt) {
    if (dt <= 0) dt = RuntimeHarness::kFrame;
    // Rounds to the nearest whole frame: 1 second at 0.3 gives 3.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    int done = 0;
    // The condition counts its own calls. For 2 frames, two calls return false and are each
    // followed by a tick, and the third returns true; the extra frame in the limit leaves room for
    // that call.
    RunUntil(rt, [&] { return done++ >= frames; }, frames + 1, dt);
}

Engine::LogHub& RuntimeHarness::Log() { return runtime().Service<Engine::LogHub>(); }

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

// Other lines may stand between the expected ones, and only the first text not found is reported.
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
        // Steps past the match, so a text listed twice needs two entries: A, A passes on the log
        // A, B, A but fails on A, B.
        ++pos;
    }
}

// Warnings and plain messages pass; each offending entry adds its own failure.
void RuntimeHarness::ExpectNoErrors() {
    for (const auto& e : Captured())
        if (e.type == Engine::LogType::Error || e.type == Engine::LogType::Exception ||
            e.type == Engine::LogType::Assert)
            ADD_FAILURE() << Engine::LogTypeName(e.type) << " logged: \"" << e.message << "\"";
}

void RuntimeHarness::ClearLog() { Log().ClearCapture(); }

}  // namespace ZorvikTest
