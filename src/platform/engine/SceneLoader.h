#pragma once
// Scene loads of one runtime (a Runtime service); SceneManager::LoadScene and
// LoadSceneAsync forward here.
//
// Where scenes come from: sources asked in order of addition, the first that
// knows the name wins. The built-in source reads "scenes/<name>.json" under
// the resources folder; a content package adds its own with AddSource.
//
// Timing, as the engine has it:
// - Load (synchronous) completes at the start of the next frame, in its
//   scene-load phase: the objects exist, have woken, and sceneLoaded has
//   fired before that frame's Start and Update. Several Loads complete in
//   the order they were called, before any asynchronous one.
// - LoadAsync reads the scene at once, then in the next scene-load phase
//   reaches progress 0.9. While allowSceneActivation is false it holds there
//   (isDone false); in the first scene-load phase in which it is true, the
//   scene is activated: built, Single mode unloads the other scenes (not the
//   kept-across-loads one), its objects wake, sceneLoaded fires, and then the
//   operation is done (progress 1). Loads activating in the same phase go in
//   order of priority (higher first), then of the calls. A held load does
//   not hold back the others.
// - An unknown scene fails to start: an error is logged, Load does nothing
//   and LoadAsync returns null.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/SceneManager.h"

namespace Engine {

class Runtime;

class SceneLoader {
public:
    // The scene data for a name, or none when this source does not know it.
    // Data may carry "path" (the scene's path; default "scenes/<name>.json").
    using Source = std::function<std::optional<nlohmann::json>(const std::string& name)>;

    explicit SceneLoader(Runtime& runtime);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    int AddSource(Source source);
    void RemoveSource(int id);

    void Load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperationPtr LoadAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    // Whether some source knows the scene (reads it).
    bool CanLoad(const std::string& name);
    // The data a load of the scene would place (read now, nothing loaded);
    // none when no source knows it or it is unreadable.
    std::optional<nlohmann::json> Peek(const std::string& name);
    // Loads started and not yet done.
    std::size_t pendingCount() const noexcept { return m_pending.size(); }

    // The scene-load phase of a frame (the frame loop calls it).
    void RunSceneLoadPhase();

private:
    struct Pending {
        std::string name;
        std::string path;
        std::shared_ptr<const nlohmann::json> data;
        LoadSceneMode mode;
        AsyncOperationPtr op;  // null for synchronous loads
        std::uint64_t seq;
        bool reached = false;  // progress 0.9 reported
    };
    struct SourceEntry {
        int id;
        Source fn;
    };

    std::optional<Pending> Resolve(const std::string& name, LoadSceneMode mode);
    std::optional<nlohmann::json> ReadBuiltIn(const std::string& name);
    void Activate(Pending& load);

    Runtime& m_runtime;
    std::vector<SourceEntry> m_sources;
    int m_nextSourceId = 1;
    std::vector<Pending> m_pending;
    std::uint64_t m_nextSeq = 0;
    int m_hook = 0;
};

}  // namespace Engine
