/*
 * Loads and unloads a scene's sub-scenes so that they match the live tags. Awake starts the
 * LoadSubscenesPlayer coroutine, which waits for the experience library unless told to skip it,
 * evaluates the sub-scenes' tag expressions, runs the loads and then the unloads, and finalises.
 * The lists subScenePaths, subScenesTags and subSceneNames are parallel: one index describes one
 * sub-scene. A State held as a runtime service carries the current instance and the light probe
 * flag that finalising waits on. UnloadSubscenesAsync refuses to work until LoadHasFinished is
 * set.
 */
#include "experiences/MultiSceneLite.h"

#include <exception>

#include "experiences/ExperienceLibrary.h"
#include "experiences/GraphicsQuality.h"
#include "experiences/TagEvaluator.h"
#include "foundation/DelayStartExt.h"
#include "foundation/DetectedDevice.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/LightProbes.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MultiSceneLite, "Zorvik.MultiSceneLite",
                          Engine::Field("subScenesTags", &Zorvik::MultiSceneLite::subScenesTags),
                          Engine::Field("subScenePaths", &Zorvik::MultiSceneLite::subScenePaths),
                          Engine::Field("subSceneNames", &Zorvik::MultiSceneLite::subSceneNames),
                          Engine::Field("SkipExperienceLibrary", &Zorvik::MultiSceneLite::SkipExperienceLibrary));

namespace Zorvik {

namespace {

MultiSceneLite::State& StateOf() { return Engine::Runtime::Get().Service<MultiSceneLite::State>(); }

std::string Join(const std::vector<std::string>& items, const char* sep) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : sep) + i;
    return out;
}

}  // namespace

MultiSceneLite::State::State(Engine::Runtime&) {
    // The probes of newly added scenes must be combined before completion.
    std::weak_ptr<bool> flag = lightprobesUpToDate;
    // The callbacks hold a weak_ptr, so they can run after this State is gone without touching
    // freed memory. The flag goes false before the new computation starts; set afterwards, it
    // could overwrite a completion that came at once and leave FinaliseSceneLoading waiting.
    Engine::LightProbes::AddNeedsRetetrahedralization([flag] {
        if (auto f = flag.lock()) *f = false;
        Engine::LightProbes::TetrahedralizeAsync();
    });
    Engine::LightProbes::AddTetrahedralizationCompleted([flag] {
        if (auto f = flag.lock()) *f = true;
    });
}

const std::vector<std::string>& MultiSceneLite::ALL_TAGS() {
    static const std::vector<std::string> tags{"HD", "AR", "DR"};
    return tags;
}

MultiSceneLite* MultiSceneLite::instance() { return StateOf().instance.get(); }

bool MultiSceneLite::LightprobesUpToDate() { return *StateOf().lightprobesUpToDate; }

// HD follows the stored quality, with one exception: on a device that can choose its quality, it
// is left out while ExperienceLibrary does not exist, even if HD is stored. The dynamic and
// non-dynamic branches differ only in their log.
std::vector<std::string> MultiSceneLite::GetLiveTags() {
    std::vector<std::string> tags;
    auto addHD = [&] {
        Engine::Debug::Log("MultiSceneLite: Adding HD tag by default.");
        tags.push_back("HD");
    };
    if (!DetectedDevice::canChooseQuality) {
        Engine::Debug::Log("MultiSceneLite: Quality change disallowed.");
        if (GraphicsQuality::IsHD()) addHD();
    } else if (ExperienceLibrary::exists()) {
        const ExperienceLibrary* library = ExperienceLibrary::instance();
        if (library->IsDynamic(library->currentExperienceID)) {
            Engine::Debug::Log("MultiSceneLite: Experience is dynamic.");
            if (GraphicsQuality::IsHD()) addHD();
        } else {
            Engine::Debug::Log("Experience " + library->currentExperienceID +
                               " is not dynamic, checking whether we need HD quality.");
            if (GraphicsQuality::IsHD()) addHD();
        }
    } else {
        Engine::Debug::Log("MultiSceneLite: ExperienceLibrary does not yet exist.");
    }
    if (ZorvikDynamicReality::isAR()) tags.push_back("AR");
    Engine::Debug::Log("Live Tags: " + Join(tags, ","));
    return tags;
}

std::map<std::string, bool> MultiSceneLite::GetTagsDictionary() {
    const std::vector<std::string> live = GetLiveTags();
    return TagEvaluator(ALL_TAGS(), live).tags();
}

// A sub-scene without an entry in subScenesTags gets the empty expression, which is static because
// a reference is returned.
const std::string& MultiSceneLite::ExpressionAt(std::size_t index) const {
    static const std::string kEmpty;
    return index < subScenesTags.size() ? subScenesTags[index] : kEmpty;
}

bool MultiSceneLite::ShouldSubsceneBeLoaded(const TagEvaluator& evaluator, std::size_t index) const {
    return evaluator.Evaluate(ExpressionAt(index));
}

// Plain text search without evaluation: it tells that the expression mentions the tag, not that
// the sub-scene is wanted.
bool MultiSceneLite::SubsceneHasTag(std::size_t index, const std::string& tag) const {
    return ExpressionAt(index).find(tag) != std::string::npos;
}

bool MultiSceneLite::IsSubSceneLoaded(const std::string& path) {
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i) {
        const Engine::Scene s = Engine::SceneManager::GetSceneAt(i);
        if (s.isLoaded() && s.path() == path) {
            Engine::Debug::Log("SubScene " + path + " is loaded");
            return true;
        }
    }
    return false;
}

bool MultiSceneLite::SupportsQualityChange() {
    return ExperienceLibrary::exists() &&
           ExperienceLibrary::instance()->currentExperienceID == ExperienceLibrary::defaultExperienceID();
}

// Searches the scenes themselves, so it does not depend on Awake having set instance(). The first
// match in scene order wins.
MultiSceneLite* MultiSceneLite::Get() {
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i)
        for (Engine::GameObject* root : Engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
            if (root)
                if (auto* m = root->GetComponentInChildren<MultiSceneLite>()) return m;
    return nullptr;
}

void MultiSceneLite::Tetrahedralize() { Engine::LightProbes::TetrahedralizeAsync(); }

Engine::AsyncOperationPtr MultiSceneLite::SceneAsyncLoad(const std::string& name) {
    Engine::AsyncOperationPtr op = Engine::SceneManager::LoadSceneAsync(name, Engine::LoadSceneMode::Additive);
    if (!op) return nullptr;
    op->priority = kOperationPriority;
    // Activation is held until WaitForAsyncLoads releases it. A caller that does not pass the
    // operation there must set this to true itself.
    op->allowSceneActivation = false;
    return op;
}

Engine::AsyncOperationPtr MultiSceneLite::SceneAsyncUnload(const std::string& name) {
    Engine::AsyncOperationPtr op = Engine::SceneManager::UnloadSceneAsync(name);
    if (!op) return nullptr;
    op->priority = kOperationPriority;
    op->allowSceneActivation = false;
    return op;
}

void MultiSceneLite::Awake() {
    StateOf().instance = Engine::Ref<MultiSceneLite>(this);
    // Goes out before the coroutine that ends in the matching SignalSceneLoadComplete, so the two
    // cannot arrive in reverse order.
    DelayStartExt::SignalSceneLoadBegin();
    StartCoroutine(LoadSubscenesPlayer());
}

void MultiSceneLite::OnApplicationQuit() { StopAllCoroutines(); }

Engine::Coroutine MultiSceneLite::LoadSubscenesPlayer() {
    auto ready = Engine::WaitUntil([this] { return SkipExperienceLibrary || ExperienceLibrary::exists(); });
    co_await ready;
    // The tags are read once, so a quality change during the pass does not split the sub-scenes
    // between two sets of tags.
    const TagEvaluator evaluator(GetTags());
    std::string table;
    for (const std::string& name : ALL_TAGS())
        table += (table.empty() ? "" : ",") + name + "=" + (evaluator.tags().at(name) ? "True" : "False");
    Engine::Debug::Log("MultiSceneLite: Evaluating subscenes, {" + table + "}");
    std::vector<std::string> loads;
    std::vector<std::string> unloads;
    for (std::size_t i = 0; i < subScenePaths.size(); ++i) {
        if (subScenePaths[i].empty()) continue;
        const std::string name = i < subSceneNames.size() ? subSceneNames[i] : std::string();
        // The path tells whether the scene is loaded, but the name is what gets loaded or
        // unloaded.
        const bool loaded = IsSubSceneLoaded(subScenePaths[i]);
        bool wanted = false;
        try {
            wanted = ShouldSubsceneBeLoaded(evaluator, i);
        } catch (const std::exception& e) {
            // Left as it is: the pass must still complete.
            Engine::Debug::LogError(e.what());
            continue;
        }
        // Only differences are queued. A wanted sub-scene that is already loaded is left alone, a
        // wanted one that is not loaded goes to loads, and a loaded one whose expression is false
        // goes to unloads.
        if (loaded && !wanted) {
            Engine::Debug::Log("MultiSceneLite: Unloading async " + name);
            unloads.push_back(name);
        } else if (wanted && !loaded) {
            Engine::Debug::Log("MultiSceneLite: Loading async " + name);
            loads.push_back(name);
        }
    }
    co_await WaitForAsyncLoadsAndUnloads(std::move(loads), std::move(unloads));
    co_await FinaliseSceneLoading();
    // Ends the High priority set in WaitForAsyncLoadsAndUnloads, which lasts through the
    // finalising step.
    Engine::Application::SetBackgroundLoadingPriority(Engine::ThreadPriority::Normal);
}

Engine::Coroutine MultiSceneLite::WaitForAsyncLoadsAndUnloads(std::vector<std::string> loads,
                                                              std::vector<std::string> unloads) {
    Engine::Application::SetBackgroundLoadingPriority(Engine::ThreadPriority::High);
    Engine::Debug::Log("MultiSceneLite: Loading Scenes");
    std::vector<Engine::AsyncOperationPtr> loadOps;
    for (const std::string& name : loads)
        if (auto op = SceneAsyncLoad(name)) loadOps.push_back(std::move(op));
    // The loads are done and activated before the first unload is requested.
    co_await WaitForAsyncLoads(std::move(loadOps));
    Engine::Debug::Log("MultiSceneLite: Unloading Scenes");
    std::vector<Engine::AsyncOperationPtr> unloadOps;
    for (const std::string& name : unloads)
        if (auto op = SceneAsyncUnload(name)) unloadOps.push_back(std::move(op));
    co_await WaitForAsyncLoads(std::move(unloadOps));
}

// Takes the vector by value so that it lives in the coroutine frame; the lambdas below refer to it
// across suspensions.
Engine::Coroutine MultiSceneLite::WaitForAsyncLoads(std::vector<Engine::AsyncOperationPtr> operations) {
    if (operations.empty()) {
        co_await Engine::NextFrame();
        co_return;
    }
    // An operation whose activation is held back does not reach isDone, so a progress of 0.9
    // counts as ready. At 0.9 and 0.5 both wait; at 0.9 and 0.95 the loop below releases them
    // together.
    auto held = Engine::WaitUntil([&operations] {
        for (const auto& op : operations)
            if (op->progress() < 0.9f) return false;
        return true;
    });
    co_await held;
    for (const auto& op : operations) op->allowSceneActivation = true;
    auto done = Engine::WaitUntil([&operations] {
        for (const auto& op : operations)
            if (!op->isDone()) return false;
        return true;
    });
    co_await done;
}

Engine::Coroutine MultiSceneLite::FinaliseSceneLoading() {
    // New scenes may have marked the probes as outdated. Going on earlier would signal completion
    // before they are combined.
    auto settled = Engine::WaitUntil([] { return LightprobesUpToDate(); });
    co_await settled;
    Tetrahedralize();
    DelayStartExt::SignalSceneLoadComplete();
    // The completion signal goes out two frames before LoadHasFinished, the flag that
    // UnloadSubscenesAsync checks, turns true.
    co_await Engine::NextFrame();
    co_await Engine::NextFrame();
    LoadHasFinished = true;
}

Engine::Coroutine MultiSceneLite::UnloadSubscenesAsync() {
    if (!LoadHasFinished) {
        Engine::Debug::LogError("Cannot unload scenes, load hasn't finished");
        co_return;
    }
    // Covers all listed names, not just those this pass loaded, one at a time. These operations do
    // not come from SceneAsyncUnload, so their activation is not held back here and they can be
    // awaited directly. Scenes that are not loaded are skipped, so a call after a finished unload
    // finds nothing to do.
    for (const std::string& name : subSceneNames) {
        if (name.empty()) continue;
        const Engine::Scene scene = Engine::SceneManager::GetSceneByName(name);
        if (!scene.IsValid() || !scene.isLoaded()) continue;
        if (auto op = Engine::SceneManager::UnloadSceneAsync(scene)) co_await op;
    }
}

}  // namespace Zorvik
