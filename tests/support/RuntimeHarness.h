#pragma once
// A fresh Engine::Runtime for one test: its own temporary data folder (removed
// afterwards), a simulated clock, log capture on. The harness makes its
// runtime current for its lifetime (restoring the previous one at the end);
// every step also makes it current while it runs, so several harnesses in
// one test can be ticked in turn. Use Enter() to run test code against one
// harness while another is current.
//
//   ZorvikTest::RuntimeHarness h;
//   auto* go = Engine::GameObject::Create("Player");
//   h.StepFrames(3);
//   h.ExpectLogged("Player ready");

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace ZorvikTest {

struct HarnessOptions {
    std::string name = "test";
    // Device description JSON text; empty: the resource "device.json".
    std::string deviceDescription;
    // Resources folder; empty: the source tree's resources/.
    std::filesystem::path resourcesPath;
    // Command-line words ("+name" switches).
    std::vector<std::string> arguments;
};

class RuntimeHarness {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // Each harness alive beside others gets its own device.uniqueIdentifier
    // (unless it brings its own description), so side-by-side runtimes
    // get distinct client ids.
    explicit RuntimeHarness(HarnessOptions options = {});
    ~RuntimeHarness();
    RuntimeHarness(const RuntimeHarness&) = delete;
    RuntimeHarness& operator=(const RuntimeHarness&) = delete;

    Engine::Runtime& runtime() noexcept { return *m_runtime; }
    const std::filesystem::path& dataPath() const noexcept { return m_dataPath; }

    // Makes this harness's runtime current until the returned scope ends.
    [[nodiscard]] std::unique_ptr<Engine::RuntimeScope> Enter();

    // n frames of dt seconds each.
    void StepFrames(int n = 1, double dt = kFrame);
    // Frames of dt until at least `seconds` of frame time have passed.
    void StepSeconds(double seconds, double dt = kFrame);
    // Steps frames until cond() holds (tested before each frame); true when it
    // did. At frameLimit frames it fails the test (ADD_FAILURE) and returns false.
    bool RunUntil(const std::function<bool()>& cond, int frameLimit = 600, double dt = kFrame);

    // Builds objects as one load batch: everything made inside fn wakes
    // together when fn returns (as an instantiate does).
    void Build(const std::function<void()>& fn);
    // Builds a scene named `name` and loads it as a scene file would be: fn
    // gets the scene being built (create its roots with
    // GameObject::CreateInScene), then the load finishes (see SceneRegistry.h).
    Engine::Scene LoadScene(const std::string& name, const std::function<void(Engine::Scene)>& fn,
                            Engine::LoadSceneMode mode = Engine::LoadSceneMode::Single);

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
    std::filesystem::path m_dataPath;
    std::unique_ptr<Engine::Runtime> m_runtime;
    std::unique_ptr<Engine::RuntimeScope> m_scope;
};

}  // namespace ZorvikTest
