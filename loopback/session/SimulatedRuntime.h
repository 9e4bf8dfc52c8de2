#pragma once
// An Engine::Runtime on a simulated clock, with a temporary data folder of
// its own (removed with it, unless kept for a later run), stepped frame by
// frame by whoever owns it: the test harness (RuntimeHarness derives from
// it) and the two-user demo.
//
// Simulated time stands still while real work is in flight: before every
// frame, Settle waits until the runtime's Engine::RealWork has nothing in
// flight (HTTP answers, worker jobs, the relay address look-up, key pairs,
// in-app and relay servers on loopback, text the stand-in pushed on an
// event stream), so every run sees the same frames on any machine at any load.
// A source still busy after kRealWorkLimit is reported once through
// onStuck, and Settle waits no more after that.
//
//   ZorvikLoopback::SimulatedRuntime rt({.name = "ada"});
//   rt.Build([] { Engine::GameObject::Create("Player"); });
//   bool up = rt.RunUntil([&] { return Ready(); }, 600);

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace ZorvikLoopback {

struct SimulatedRuntimeOptions {
    std::string name = "test";
    // Device description JSON text; empty: the resource "device.json".
    std::string deviceDescription;
    // Resources folder; empty: the source tree's resources/.
    std::filesystem::path resourcesPath;
    // The read-only asset folder; empty: resourcesPath's assets/.
    std::filesystem::path streamingAssetsPath;
    // Command-line words ("+name" switches).
    std::vector<std::string> arguments;
    // A data folder an earlier runtime kept (KeepDataFolder), for a later
    // start of the app on it: taken over as it is, and removed with this
    // runtime unless kept again. Empty: a fresh temporary folder.
    std::filesystem::path dataPath;
};

class SimulatedRuntime {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr std::chrono::milliseconds kRealWorkLimit{20000};

    // Each one alive beside others gets its own device.uniqueIdentifier
    // (unless it brings its own description), so side-by-side runtimes get
    // distinct client ids. The log is captured.
    explicit SimulatedRuntime(SimulatedRuntimeOptions options = {});
    virtual ~SimulatedRuntime();
    SimulatedRuntime(const SimulatedRuntime&) = delete;
    SimulatedRuntime& operator=(const SimulatedRuntime&) = delete;

    Engine::Runtime& runtime() noexcept { return *m_runtime; }
    const std::filesystem::path& dataPath() const noexcept { return m_dataPath; }
    // Leaves the data folder in place when this runtime goes, for a later
    // runtime to take over (SimulatedRuntimeOptions::dataPath); its path.
    const std::filesystem::path& KeepDataFolder() noexcept {
        m_keepDataPath = true;
        return m_dataPath;
    }
    // Frame time stepped so far.
    double elapsed_s() const noexcept { return m_elapsed_s; }
    // Where this runtime stands on FrameClock, in seconds.
    double clock_s() const noexcept { return m_epoch_s + m_elapsed_s; }

    // Makes this runtime current until the returned scope ends.
    [[nodiscard]] std::unique_ptr<Engine::RuntimeScope> Enter();

    // n frames of dt seconds each, each once real work has settled.
    void StepFrames(int n = 1, double dt = kFrame);
    // n frames without waiting for real work first.
    void StepFramesUnsettled(int n = 1, double dt = kFrame);
    // Frames of dt until at least `seconds` of frame time have passed.
    void StepSeconds(double seconds, double dt = kFrame);
    // Steps frames until cond() holds (tested before each frame, once real
    // work has settled); false when it still did not after frameLimit frames.
    bool RunUntil(const std::function<bool()>& cond, int frameLimit = 600, double dt = kFrame);

    // Waits until no real work is in flight (see above).
    void Settle();
    // Called once with the name of a source still busy at kRealWorkLimit.
    std::function<void(const std::string& busy)> onStuck;

    // The clock of relays on loopback (RelayServerOptions::clock): the
    // simulated time of the runtime that has gone furthest, each counted
    // from where this clock stood when it was made. Runtimes stepped in
    // turn thus share it with the relay, which times out subscriptions by
    // simulated time, never by how fast the machine is.
    static std::chrono::steady_clock::time_point FrameClock();
    static double FrameClock_s();

    // Builds objects as one load batch: everything made inside fn wakes
    // together when fn returns (as an instantiate does).
    void Build(const std::function<void()>& fn);
    // Builds a scene named `name` and loads it as a scene file would be: fn
    // gets the scene being built, then the load finishes.
    Engine::Scene LoadScene(const std::string& name, const std::function<void(Engine::Scene)>& fn,
                            Engine::LoadSceneMode mode = Engine::LoadSceneMode::Single);

    // Waits for rt's real work until the limit; the name of a source still
    // busy then, else empty. For runtimes made without one of these.
    static std::optional<std::string> SettleRuntime(Engine::Runtime& rt);

    // Every captured log message, oldest first.
    std::vector<std::string> Messages();

private:
    void Tick(double dt);

    std::filesystem::path m_dataPath;
    bool m_keepDataPath = false;
    std::unique_ptr<Engine::Runtime> m_runtime;
    bool m_gaveUpWaiting = false;
    double m_epoch_s = 0;    // FrameClock when made
    double m_elapsed_s = 0;  // frame time stepped since
};

}  // namespace ZorvikLoopback
