#pragma once
// The scenes of one runtime (a Runtime service): loaded scenes in load order,
// the active scene, the kept-across-loads scene, scenes being built by a
// loader, their root objects, and the scene events. SceneManager is its
// static facade.
//
// Loading protocol (used by the scene loader):
//   Scene s = scenes.BeginLoad("Library", "scenes/Library.json");
//   ... GameObject::CreateInScene(name, s) and children, components ...
//   scenes.FinishLoad(s, LoadSceneMode::Single);   // or AbortLoad(s)
// BeginLoad opens an ObjectRegistry load batch, so nothing built into the
// scene wakes while it is built. FinishLoad then, in this order:
//   1. Single: unloads every other loaded scene (not the kept one): objects
//      destroyed, sceneUnloaded for each;
//   2. marks the scene loaded (it joins the loaded list);
//   3. makes it active when Single, or when no scene is active
//      (activeSceneChanged);
//   4. ends the batch: Awake/OnEnable of every active object of the load;
//   5. fires sceneLoaded(scene, mode).
// Start of the new components follows in the next Start phase of the frame.
// Call BeginLoad and FinishLoad/AbortLoad within one call: while the batch is
// open, every object created anywhere in the runtime joins it.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Scene.h"

namespace Engine {

class GameObject;
class ObjectRegistry;
class Runtime;

class SceneRegistry {
public:
    explicit SceneRegistry(Runtime& runtime);
    ~SceneRegistry();
    SceneRegistry(const SceneRegistry&) = delete;
    SceneRegistry& operator=(const SceneRegistry&) = delete;

    // --- Loader protocol (see above) ---
    Scene BeginLoad(const std::string& name, const std::string& path = {});
    void FinishLoad(Scene scene, LoadSceneMode mode);
    // Destroys what was built and forgets the scene; closes its batch.
    void AbortLoad(Scene scene);

    // --- SceneManager ---
    Scene CreateScene(const std::string& name);
    Scene activeScene() const;
    bool SetActiveScene(Scene scene);
    int sceneCount() const;
    Scene GetSceneAt(int index) const;
    Scene GetSceneByName(const std::string& name) const;
    Scene dontDestroyOnLoadScene() const;
    void MoveGameObjectToScene(GameObject* go, Scene scene);
    AsyncOperationPtr UnloadScene(Scene scene);

    int AddSceneLoaded(SceneLoadedHandler handler);
    void RemoveSceneLoaded(int id);
    int AddSceneUnloaded(SceneUnloadedHandler handler);
    void RemoveSceneUnloaded(int id);
    int AddActiveSceneChanged(ActiveSceneChangedHandler handler);
    void RemoveActiveSceneChanged(int id);

    // --- Scene getters ---
    bool IsValid(int handle) const;
    bool IsLoaded(int handle) const;
    std::string Name(int handle) const;
    std::string Path(int handle) const;
    const std::vector<GameObject*>* Roots(int handle) const;

    // Loaded scenes in order, then the kept scene: the search order of Find
    // and FindObjectsOfType.
    std::vector<int> SearchOrder() const;
    // Every scene that exists: loaded ones, being-built ones, the kept one (teardown).
    std::vector<int> AllScenes() const;

    // --- Used by GameObject / Transform ---
    void AddRoot(int handle, GameObject* go);  // appended as last root
    void RemoveRoot(int handle, GameObject* go);
    // Root order within a scene (sibling index of a root object).
    int RootIndex(int handle, const GameObject* go) const;
    void SetRootIndex(int handle, GameObject* go, int index);

private:
    struct Record {
        int handle = 0;
        std::string name;
        std::string path;
        bool loaded = false;
        bool building = false;
        std::vector<GameObject*> roots;
    };
    template <class F>
    struct Handlers {
        struct Entry {
            int id;
            F fn;
        };
        std::vector<Entry> entries;
    };

    Record* Find(int handle);
    const Record* Find(int handle) const;
    void Unload(Record& record);
    void SetActive(int handle);
    void FireLoaded(Scene s, LoadSceneMode mode);

    Runtime& m_runtime;
    std::vector<Record> m_scenes;    // creation order (records move: never hold a pointer across calls)
    std::vector<int> m_loadedOrder;  // loaded scenes, kept scene excluded, in load order
    int m_nextHandle = 1;
    int m_active = 0;
    int m_kept = 0;
    int m_nextHandlerId = 1;
    Handlers<SceneLoadedHandler> m_loaded;
    Handlers<SceneUnloadedHandler> m_unloaded;
    Handlers<ActiveSceneChangedHandler> m_activeChanged;
};

}  // namespace Engine
