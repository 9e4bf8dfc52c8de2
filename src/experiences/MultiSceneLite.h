#pragma once
// The sub-scene loader of an experience's main scene. When it wakes it
// decides from the live tags ("HD", "AR"; "DR" is known but never live) and
// one tag expression per sub-scene which sub-scenes must be present, loads
// the missing ones together (held at 0.9, then activated in one frame),
// unloads the unwanted ones, waits for the light probes to settle, and then
// signals that the experience's scenes are complete (DelayStartExt). A
// sub-scene whose expression cannot be evaluated is logged and left alone:
// the pass still completes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class TagEvaluator;

class MultiSceneLite : public BaseComponent {
public:
    // The highest operation priority.
    static constexpr int kOperationPriority = 2147483647;

    struct State {
        explicit State(Engine::Runtime& runtime);
        Engine::Ref<MultiSceneLite> instance;
        // Shared with the light-probe notifications, which may outlive this.
        std::shared_ptr<bool> lightprobesUpToDate = std::make_shared<bool>(true);
    };

    static const std::vector<std::string>& ALL_TAGS();

    std::vector<std::string> subScenesTags;
    std::vector<std::string> subScenePaths;
    std::vector<std::string> subSceneNames;
    bool SkipExperienceLibrary = false;
    bool LoadHasFinished = false;

    // The loader that woke last, or none.
    static MultiSceneLite* instance();
    static bool LightprobesUpToDate();

    static std::vector<std::string> GetLiveTags();
    static std::vector<std::string> enabledTags() { return GetLiveTags(); }
    std::map<std::string, bool> GetTags() const { return GetTagsDictionary(); }
    static std::map<std::string, bool> GetTagsDictionary();
    // Throws the evaluator's error for an invalid expression.
    bool ShouldSubsceneBeLoaded(const TagEvaluator& evaluator, std::size_t index) const;
    bool SubsceneHasTag(std::size_t index, const std::string& tag) const;
    static bool IsSubSceneLoaded(const std::string& path);
    static bool SupportsQualityChange();
    static MultiSceneLite* Get();
    static void Tetrahedralize();
    static Engine::AsyncOperationPtr SceneAsyncLoad(const std::string& name);
    static Engine::AsyncOperationPtr SceneAsyncUnload(const std::string& name);

    Engine::Coroutine UnloadSubscenesAsync();
    Engine::Coroutine LoadSubscenesPlayer();
    Engine::Coroutine WaitForAsyncLoadsAndUnloads(std::vector<std::string> loads, std::vector<std::string> unloads);
    Engine::Coroutine WaitForAsyncLoads(std::vector<Engine::AsyncOperationPtr> operations);
    Engine::Coroutine FinaliseSceneLoading();

    void Awake() override;
    void OnApplicationQuit() override;

private:
    const std::string& ExpressionAt(std::size_t index) const;
};

}  // namespace Zorvik
