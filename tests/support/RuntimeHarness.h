#pragma once
// A fresh Engine::Runtime for one test: its own temporary data folder (removed
// afterwards), a simulated clock, log capture on.
//
// Simulated time stands still while real work is in flight: before every
// frame the harness waits until the runtime's Engine::RealWork has settled
// (HTTP answers, worker jobs, the relay address look-up, a key pair, the
// in-app server starting or serving, relay servers on loopback forwarding
// what they were sent), so a test sees the same frames on any machine at any
// load. RunPeers below steps several harnesses in turn the same way.
//
// The harness makes its runtime current for its lifetime (restoring the
// previous one at the end); every step also makes it current while it runs,
// so several harnesses in one test can be ticked in turn. Use Enter() to run
// test code against one harness while another is current.
//
//   ZorvikTest::RuntimeHarness h;
//   auto* go = Engine::GameObject::Create("Player");
//   h.StepFrames(3);
//   h.ExpectLogged("Player ready");

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "session/SimulatedRuntime.h"

namespace ZorvikTest {

using HarnessOptions = ZorvikLoopback::SimulatedRuntimeOptions;

// The stepping is ZorvikLoopback::SimulatedRuntime's; a harness adds that a
// condition never met or real work never settling fails the test, the
// runtime made current for the harness's lifetime, and assertions on the log.
class RuntimeHarness : public ZorvikLoopback::SimulatedRuntime {
public:
    explicit RuntimeHarness(HarnessOptions options = {});
    ~RuntimeHarness() override;

    // The live harness whose runtime rt is, or null.
    static RuntimeHarness* Of(Engine::Runtime& rt);

    // Steps frames until cond() holds (tested before each frame, once real
    // work has settled); true when it did. At frameLimit frames it fails the
    // test (ADD_FAILURE) and returns false.
    bool RunUntil(const std::function<bool()>& cond, int frameLimit = 600, double dt = kFrame);

    // --- Log ---
    Engine::LogHub& Log();
    std::vector<Engine::LogEntry> Captured();
    std::vector<std::string> Messages(std::optional<Engine::LogType> type = std::nullopt);
    // Exact message match, optionally of one type.
    bool LogContains(std::string_view text, std::optional<Engine::LogType> type = std::nullopt);
    int LogCount(std::string_view text, std::optional<Engine::LogType> type = std::nullopt);
    void ExpectLogged(std::string_view text, std::optional<Engine::LogType> type = std::nullopt);
    void ExpectNotLogged(std::string_view text, std::optional<Engine::LogType> type = std::nullopt);
    // Each text logged, in this order (other lines may come between).
    void ExpectLoggedInOrder(std::initializer_list<std::string_view> texts,
                             std::optional<Engine::LogType> type = std::nullopt);
    // Fails the test for every error or exception line logged so far.
    void ExpectNoErrors();
    void ClearLog();

private:
    std::unique_ptr<Engine::RuntimeScope> m_scope;
};

// The harness's stepping for a runtime made without one (a later start of
// the app on the same data folder, say): real work settles before every
// frame and before every test of cond, as RuntimeHarness::RunUntil does.
bool RunUntil(Engine::Runtime& rt, const std::function<bool()>& cond, int frameLimit = 600,
              double dt = RuntimeHarness::kFrame);
void StepSeconds(Engine::Runtime& rt, double seconds, double dt = RuntimeHarness::kFrame);

namespace detail {
template <class Peer>
RuntimeHarness& HarnessOf(Peer& p) {
    if constexpr (std::is_same_v<Peer, RuntimeHarness>)
        return p;
    else
        return p.h;
}
template <class Peer>
void FrameOf(Peer& p, double dt) {
    if constexpr (requires { p.Frame(dt); })
        p.Frame(dt);
    else
        HarnessOf(p).StepFrames(1, dt);
}
}  // namespace detail

// Frames every peer in turn until cond holds, tested before each round once
// every peer has settled; false after `rounds` rounds. A peer is a harness
// or has one as `h`; its frame is its own Frame(dt) if it has one.
// afterRound, if given, runs after each round with its number, from 1.
template <class Peer>
bool RunPeers(const std::vector<Peer*>& peers, const std::function<bool()>& cond, int rounds = 1500,
              double dt = RuntimeHarness::kFrame, const std::function<void(int)>& afterRound = {}) {
    auto settled = [&] {
        for (Peer* p : peers) detail::HarnessOf(*p).Settle();
        return cond();
    };
    for (int i = 1; i <= rounds; ++i) {
        if (settled()) return true;
        for (Peer* p : peers) detail::FrameOf(*p, dt);
        if (afterRound) afterRound(i);
    }
    return settled();
}

// `rounds` rounds of every peer's frame in turn.
template <class Peer>
void StepPeers(const std::vector<Peer*>& peers, int rounds, double dt = RuntimeHarness::kFrame) {
    for (int i = 0; i < rounds; ++i)
        for (Peer* p : peers) detail::FrameOf(*p, dt);
}

}  // namespace ZorvikTest
