/*
 * Turns a scene name into live objects in two stages. Starting a load reads and checks the data at
 * once and puts it in m_pending; the frame loop's scene-load phase later sorts that queue and
 * builds what may go ahead. The built-in file is tried before the added sources, and a file that
 * exists but does not parse ends the search. Building is bracketed by SceneRegistry: BeginLoad,
 * then the builder, then FinishLoad, or AbortLoad when the build throws.
 */
#include "platform/engine/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/Debug.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/SceneRegistry.h"

namespace Engine {

namespace {

// A scene name may name a sub-folder of scenes/, never leave it.
bool IsSafeSceneName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "Boot/" the second round starts at
    // 5, the size, finds an empty part and refuses the name.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string SceneNameOf(const std::string& name) {
    auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

SceneLoader::SceneLoader(Runtime& runtime) : m_runtime(runtime) {
    m_hook = runtime.Service<FrameLoop>().AddHook(FramePhase::SceneLoad, 0, [this] { RunSceneLoadPhase(); });
}

SceneLoader::~SceneLoader() {
    // The hook captured this, so it must not outlive the loader. Without a frame loop there is no
    // hook left to remove.
    if (auto* loop = m_runtime.FindService<FrameLoop>()) loop->RemoveHook(m_hook);
}

int SceneLoader::AddSource(Source source) {
    m_sources.push_back({m_nextSourceId, std::move(source)});
    return m_nextSourceId++;
}

void SceneLoader::RemoveSource(int id) {
    std::erase_if(m_sources, [id](const SourceEntry& s) { return s.id == id; });
}

// Has three results: nullopt when the file cannot be opened, a discarded value when it is not
// valid JSON (the parse is told not to throw), else the data. Callers must test is_discarded()
// before using it.
std::optional<nlohmann::json> SceneLoader::ReadBuiltIn(const std::string& name) {
    const auto file = m_runtime.Options().resourcesPath / "scenes" / (name + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    auto data = nlohmann::json::parse(text.str(), nullptr, false);
    if (data.is_discarded()) Debug::LogError("SceneLoader: bad JSON in '" + file.string() + "'");
    return data;  // discarded: known but unreadable
}

std::optional<SceneLoader::Pending> SceneLoader::Resolve(const std::string& name, LoadSceneMode mode) {
    std::optional<nlohmann::json> data;
    if (IsSafeSceneName(name)) {
        data = ReadBuiltIn(name);
        // Sources are asked only while there is no data at all. A discarded built-in value counts
        // as data, so an added source cannot stand in for a broken file. A source that throws is
        // logged and the next one is asked.
        for (std::size_t i = 0; !data && i < m_sources.size(); ++i) {
            try {
                data = m_sources[i].fn(name);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
    }
    if (!data) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been added to the build settings or the "
                        "AssetBundle has not been loaded.");
        return std::nullopt;
    }
    if (data->is_discarded()) return std::nullopt;
    // A missing "objects" is accepted and gives an empty scene; one that is not an array is
    // refused.
    const auto objects = data->is_object() ? data->find("objects") : data->end();
    if (!data->is_object() || (objects != data->end() && !objects->is_array())) {
        Debug::LogError("SceneLoader: scene '" + name + "' is not scene data");
        return std::nullopt;
    }
    // The path has to be read before the next statement moves the JSON away.
    std::string path = "scenes/" + name + ".json";
    if (auto p = data->find("path"); p != data->end() && p->is_string()) path = p->get<std::string>();
    return Pending{SceneNameOf(name), std::move(path), std::make_shared<const nlohmann::json>(std::move(*data)), mode,
                   nullptr,           m_nextSeq++};
}

bool SceneLoader::CanLoad(const std::string& name) { return Peek(name).has_value(); }

std::optional<nlohmann::json> SceneLoader::Peek(const std::string& name) {
    if (!IsSafeSceneName(name)) return std::nullopt;
    if (auto data = ReadBuiltIn(name)) {
        if (data->is_discarded()) return std::nullopt;
        return data;
    }
    for (const auto& s : m_sources) {
        try {
            if (auto data = s.fn(name)) return data;
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    return std::nullopt;
}

void SceneLoader::Load(const std::string& name, LoadSceneMode mode) {
    if (auto load = Resolve(name, mode)) m_pending.push_back(std::move(*load));
}

AsyncOperationPtr SceneLoader::LoadAsync(const std::string& name, LoadSceneMode mode) {
    auto load = Resolve(name, mode);
    if (!load) return nullptr;
    load->op = std::make_shared<AsyncOperation>();
    AsyncOperationPtr op = load->op;
    m_pending.push_back(std::move(*load));
    return op;
}

void SceneLoader::RunSceneLoadPhase() {
    if (m_pending.empty()) return;
    // Loads started while this phase runs (from sceneLoaded or Awake) wait
    // for the next one.
    std::vector<Pending> now = std::move(m_pending);
    // A moved-from vector has no promised content, so it is cleared before new loads are queued in
    // it.
    m_pending.clear();
    // With A async at priority 0, B async at priority 5 and C synchronous, called in that order,
    // the result is C, B, A.
    std::stable_sort(now.begin(), now.end(), [](const Pending& a, const Pending& b) {
        if (!a.op || !b.op) return !a.op && b.op;  // synchronous loads first, in call order
        if (a.op->priority != b.op->priority) return a.op->priority > b.op->priority;
        return a.seq < b.seq;
    });
    std::vector<Pending> held;
    for (auto& load : now) {
        if (load.op) {
            if (!load.reached) {
                load.op->SetProgress(0.9f);
                load.reached = true;
            }
            if (!load.op->allowSceneActivation) {
                held.push_back(std::move(load));
                continue;
            }
        }
        Activate(load);
    }
    // Held loads go back in front of those queued while this phase ran.
    m_pending.insert(m_pending.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
}

void SceneLoader::Activate(Pending& load) {
    auto& scenes = m_runtime.Service<SceneRegistry>();
    Scene scene = scenes.BeginLoad(load.name, load.path);
    FieldReadContext ctx;
    SceneData::Builder builder(ctx);
    try {
        if (auto objects = load.data->find("objects"); objects != load.data->end())
            for (const auto& object : *objects) builder.BuildRoot(object, scene, nullptr);
        // Waits until all roots are built, since a reference may point into a root that comes
        // later in the array.
        builder.ResolveReferences();
    } catch (const std::exception& e) {
        Debug::LogError("SceneLoader: scene '" + load.name + "' failed to build");
        Debug::LogException(e);
        scenes.AbortLoad(scene);
        // A failed build also completes the operation; otherwise code waiting on it would wait
        // forever.
        if (load.op) load.op->Complete();
        return;
    }
    // The JSON is no longer needed once built, so it is released before FinishLoad wakes objects
    // and runs handlers.
    load.data.reset();
    try {
        scenes.FinishLoad(scene, load.mode);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    if (load.op) load.op->Complete();
}

}  // namespace Engine
