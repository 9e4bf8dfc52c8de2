/*
 * Keeps the records of one runtime's scenes, their root objects, the load order, the active scene
 * and the event handlers. A loaded scene enters through BeginLoad and FinishLoad, with its objects
 * built in between under an ObjectRegistry batch, or complete through CreateScene. Scenes are
 * passed around as integer handles, with 0 for none, and looked up with Find on use. Destroying
 * objects and firing events run outside code that can change these lists, so the methods copy
 * lists and find records again around such steps.
 */
#include "platform/engine/SceneRegistry.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {
template <class H, class... A>
void Fire(const H& handlers, A... args) {
    // Working on the copy means that a handler removed during the event still gets this call, and
    // one added gets only later events.
    const auto entries = handlers.entries;  // a handler may add or remove handlers
    for (const auto& e : entries) {
        Debug::Guard([&] { e.fn(args...); });
    }
}

template <class H>
void Erase(H& handlers, int id) {
    std::erase_if(handlers.entries, [id](const auto& e) { return e.id == id; });
}

AsyncOperationPtr DoneOperation() {
    auto op = std::make_shared<AsyncOperation>();
    op->Complete();
    return op;
}
}  // namespace

SceneRegistry::SceneRegistry(Runtime& runtime) : m_runtime(runtime) {
    // The kept scene has a record but never enters m_loadedOrder, which is why counting, lookup by
    // name and the choice of a new active scene pass it over.
    m_scenes.push_back(Record{m_nextHandle++, "DontDestroyOnLoad", "", true, false, {}});
    m_kept = m_scenes.back().handle;
    m_scenes.push_back(Record{m_nextHandle++, "Untitled", "", true, false, {}});
    m_active = m_scenes.back().handle;
    m_loadedOrder.push_back(m_active);
}

SceneRegistry::~SceneRegistry() = default;

SceneRegistry::Record* SceneRegistry::Find(int handle) {
    for (auto& r : m_scenes)
        if (r.handle == handle) return &r;
    return nullptr;
}

const SceneRegistry::Record* SceneRegistry::Find(int handle) const {
    for (const auto& r : m_scenes)
        if (r.handle == handle) return &r;
    return nullptr;
}

// --- Loader protocol ---

Scene SceneRegistry::BeginLoad(const std::string& name, const std::string& path) {
    // Starts as building and not loaded, so it cannot be found by name or made active until
    // FinishLoad.
    m_scenes.push_back(Record{m_nextHandle++, name, path, false, true, {}});
    const int handle = m_scenes.back().handle;
    // Every BeginLoad needs one FinishLoad or AbortLoad to close this batch; until then the new
    // objects stay asleep.
    m_runtime.Service<ObjectRegistry>().BeginBatch();
    return Scene(handle);
}

void SceneRegistry::FinishLoad(Scene scene, LoadSceneMode mode) {
    Record* rec = Find(scene.handle());
    if (!rec || !rec->building) {
        Debug::LogError("SceneRegistry::FinishLoad: the scene is not being loaded");
        return;
    }
    const int handle = rec->handle;
    // Taken before the unloading below, which sets m_active to 0; the event would otherwise report
    // no previous scene.
    const int previousActive = m_active;
    if (mode == LoadSceneMode::Single) {
        // Handles are gathered first because Unload erases from m_scenes, which must not happen
        // while iterating over it.
        std::vector<int> others;
        for (const auto& r : m_scenes)
            if (r.loaded && r.handle != m_kept && r.handle != handle) others.push_back(r.handle);
        for (int h : others)
            if (Record* r = Find(h)) Unload(*r);
    }
    rec = Find(handle);  // unloading erased records
    rec->building = false;
    rec->loaded = true;
    m_loadedOrder.push_back(handle);
    // An additive load takes over as active only when no scene is active.
    if (mode == LoadSceneMode::Single || m_active == 0) {
        m_active = handle;
        Fire(m_activeChanged, Scene(previousActive), Scene(handle));
    }
    // Ending the batch wakes the objects. It comes after the switch of the active scene, so their
    // Awake already sees the new one, and before sceneLoaded, whose handlers find them awake.
    m_runtime.Service<ObjectRegistry>().EndBatch();
    Fire(m_loaded, Scene(handle), mode);
}

void SceneRegistry::AbortLoad(Scene scene) {
    Record* rec = Find(scene.handle());
    if (!rec || !rec->building) return;
    ObjectRegistry& objects = m_runtime.Service<ObjectRegistry>();
    // A copy, since destroying a root may change the record's list. The roots go before the batch
    // ends, so no half-built object wakes. No scene event fires.
    const std::vector<GameObject*> roots = rec->roots;
    for (GameObject* go : roots) objects.DestroyNow(go);
    std::erase_if(m_scenes, [&](const Record& r) { return r.handle == scene.handle(); });
    objects.EndBatch();
}

void SceneRegistry::Unload(Record& record) {
    const int handle = record.handle;
    ObjectRegistry& objects = m_runtime.Service<ObjectRegistry>();
    // OnDestroy may create objects in the scene: destroy until it is empty.
    for (int round = 0; round < 64; ++round) {
        Record* r = Find(handle);
        if (!r || r->roots.empty()) break;
        const std::vector<GameObject*> roots = r->roots;
        for (GameObject* go : roots) objects.DestroyNow(go);
    }
    // During sceneUnloaded the scene is no longer loaded or counted, but its record stays until
    // after the event so that handlers can still read its name and path. No new active scene is
    // chosen here; that is left to FinishLoad and UnloadScene.
    if (Record* r = Find(handle)) r->loaded = false;
    std::erase(m_loadedOrder, handle);
    if (m_active == handle) m_active = 0;
    Fire(m_unloaded, Scene(handle));
    std::erase_if(m_scenes, [handle](const Record& r) { return r.handle == handle; });
}

// --- SceneManager ---

Scene SceneRegistry::CreateScene(const std::string& name) {
    // Compares with loaded scenes only. BeginLoad makes no such check, so loaded scenes can share
    // a name, and GetSceneByName then gives the earliest loaded.
    if (GetSceneByName(name).handle() != 0) {
        Debug::LogError("A scene named '" + name + "' already exists");
        return Scene();
    }
    m_scenes.push_back(Record{m_nextHandle++, name, "", true, false, {}});
    const int handle = m_scenes.back().handle;
    m_loadedOrder.push_back(handle);
    if (m_active == 0) SetActive(handle);
    Fire(m_loaded, Scene(handle), LoadSceneMode::Additive);
    return Scene(handle);
}

Scene SceneRegistry::activeScene() const { return Scene(m_active); }

void SceneRegistry::SetActive(int handle) {
    const int previous = m_active;
    m_active = handle;
    Fire(m_activeChanged, Scene(previous), Scene(handle));
}

bool SceneRegistry::SetActiveScene(Scene scene) {
    const Record* rec = Find(scene.handle());
    if (!rec || !rec->loaded || rec->handle == m_kept) return false;
    if (m_active != rec->handle) SetActive(rec->handle);
    return true;
}

int SceneRegistry::sceneCount() const { return static_cast<int>(m_loadedOrder.size()); }

Scene SceneRegistry::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return Scene();
    return Scene(m_loadedOrder[static_cast<std::size_t>(index)]);
}

Scene SceneRegistry::GetSceneByName(const std::string& name) const {
    for (int h : m_loadedOrder)
        if (const Record* r = Find(h); r && r->name == name) return Scene(h);
    return Scene();
}

Scene SceneRegistry::dontDestroyOnLoadScene() const { return Scene(m_kept); }

void SceneRegistry::MoveGameObjectToScene(GameObject* go, Scene scene) {
    if (!go || go->IsDestroyed()) return;
    if (go->transform()->parent()) {
        Debug::LogError("MoveGameObjectToScene: '" + go->name() + "' is not a root object");
        return;
    }
    Record* target = Find(scene.handle());
    if (!target) {
        Debug::LogError("MoveGameObjectToScene: the target scene is not valid");
        return;
    }
    if (go->m_scene == target->handle) return;
    // Must run while go->m_scene still names the old scene, or the object would stay in that
    // scene's root list.
    RemoveRoot(go->m_scene, go);
    go->SetSceneRecursive(target->handle);
    target->roots.push_back(go);
}

AsyncOperationPtr SceneRegistry::UnloadScene(Scene scene) {
    Record* rec = Find(scene.handle());
    if (!rec || !rec->loaded || rec->handle == m_kept) return nullptr;
    if (m_loadedOrder.size() <= 1) {
        Debug::LogWarning("Unloading the last loaded scene " + rec->name + " is not supported");
        return nullptr;
    }
    // Unload erases the record, so rec must not be used after it; what is needed later is read
    // here.
    const int handle = rec->handle;
    const bool wasActive = m_active == handle;
    Unload(*rec);
    if (wasActive && !m_loadedOrder.empty()) {
        // With Untitled, Menu and Game loaded in that order and Untitled active, unloading
        // Untitled makes Menu active. The previous scene given to handlers is already invalid by
        // then.
        m_active = m_loadedOrder.front();
        Fire(m_activeChanged, Scene(handle), Scene(m_active));
    }
    return DoneOperation();
}

int SceneRegistry::AddSceneLoaded(SceneLoadedHandler handler) {
    m_loaded.entries.push_back({m_nextHandlerId, std::move(handler)});
    // The three events share one id counter, so an id passed to another event's Remove matches
    // nothing there.
    return m_nextHandlerId++;
}
void SceneRegistry::RemoveSceneLoaded(int id) { Erase(m_loaded, id); }

int SceneRegistry::AddSceneUnloaded(SceneUnloadedHandler handler) {
    m_unloaded.entries.push_back({m_nextHandlerId, std::move(handler)});
    return m_nextHandlerId++;
}
void SceneRegistry::RemoveSceneUnloaded(int id) { Erase(m_unloaded, id); }

int SceneRegistry::AddActiveSceneChanged(ActiveSceneChangedHandler handler) {
    m_activeChanged.entries.push_back({m_nextHandlerId, std::move(handler)});
    return m_nextHandlerId++;
}
void SceneRegistry::RemoveActiveSceneChanged(int id) { Erase(m_activeChanged, id); }

// --- Scene getters ---

bool SceneRegistry::IsValid(int handle) const { return Find(handle) != nullptr; }

bool SceneRegistry::IsLoaded(int handle) const {
    const Record* r = Find(handle);
    return r && r->loaded;
}

std::string SceneRegistry::Name(int handle) const {
    const Record* r = Find(handle);
    return r ? r->name : std::string();
}

std::string SceneRegistry::Path(int handle) const {
    const Record* r = Find(handle);
    return r ? r->path : std::string();
}

const std::vector<GameObject*>* SceneRegistry::Roots(int handle) const {
    const Record* r = Find(handle);
    // Points into the record itself: do not hold it across anything that may add or unload scenes.
    return r ? &r->roots : nullptr;
}

std::vector<int> SceneRegistry::SearchOrder() const {
    std::vector<int> out = m_loadedOrder;
    out.push_back(m_kept);
    return out;
}

std::vector<int> SceneRegistry::AllScenes() const {
    std::vector<int> out = m_loadedOrder;
    // Adds scenes still being built, and one in the middle of unloading. The kept scene is marked
    // loaded, so it is not added twice.
    for (const auto& r : m_scenes)
        if (!r.loaded) out.push_back(r.handle);
    out.push_back(m_kept);
    return out;
}

void SceneRegistry::AddRoot(int handle, GameObject* go) {
    if (Record* r = Find(handle)) r->roots.push_back(go);
}

void SceneRegistry::RemoveRoot(int handle, GameObject* go) {
    if (Record* r = Find(handle)) std::erase(r->roots, go);
}

int SceneRegistry::RootIndex(int handle, const GameObject* go) const {
    const Record* r = Find(handle);
    if (!r) return 0;
    const auto it = std::find(r->roots.begin(), r->roots.end(), go);
    // An object that is not in the list gives the number of roots, an unknown scene 0.
    return static_cast<int>(it - r->roots.begin());
}

void SceneRegistry::SetRootIndex(int handle, GameObject* go, int index) {
    Record* r = Find(handle);
    if (!r) return;
    const auto it = std::find(r->roots.begin(), r->roots.end(), go);
    if (it == r->roots.end()) return;
    r->roots.erase(it);
    // The range is that of the list without the object: moving A to 5 in A, B, C leaves B, C,
    // clamps to 2 and gives B, C, A. Negative values mean first.
    const int clamped = std::clamp(index, 0, static_cast<int>(r->roots.size()));
    r->roots.insert(r->roots.begin() + clamped, go);
}

}  // namespace Engine
