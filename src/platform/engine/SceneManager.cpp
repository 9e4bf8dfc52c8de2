/*
 * Forwards each static call to a service of the runtime that is current at that moment and keeps
 * no state of its own. Loads by name go to SceneLoader, which queues them for a later scene-load
 * phase. The other calls go to SceneRegistry and have taken effect when they return, even the
 * unload calls that return an operation.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneRegistry.h"

namespace Engine {

namespace {
// Looked up anew on each call; a stored reference would go stale when the current runtime changes.
SceneRegistry& Scenes() { return Runtime::Get().Service<SceneRegistry>(); }
}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    Runtime::Get().Service<SceneLoader>().Load(name, mode);
}
AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return Runtime::Get().Service<SceneLoader>().LoadAsync(name, mode);
}

Scene SceneManager::CreateScene(const std::string& name) { return Scenes().CreateScene(name); }
Scene SceneManager::GetActiveScene() { return Scenes().activeScene(); }
bool SceneManager::SetActiveScene(Scene scene) { return Scenes().SetActiveScene(scene); }
int SceneManager::sceneCount() { return Scenes().sceneCount(); }
Scene SceneManager::GetSceneAt(int index) { return Scenes().GetSceneAt(index); }
Scene SceneManager::GetSceneByName(const std::string& name) { return Scenes().GetSceneByName(name); }
Scene SceneManager::GetDontDestroyOnLoadScene() { return Scenes().dontDestroyOnLoadScene(); }
void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) { Scenes().MoveGameObjectToScene(go, scene); }
AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene scene) { return Scenes().UnloadScene(scene); }
// An unknown name becomes an invalid Scene, for which UnloadScene returns null without logging.
AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) {
    SceneRegistry& scenes = Scenes();
    return scenes.UnloadScene(scenes.GetSceneByName(name));
}

// Handlers live in the current runtime's registry, so they hear nothing from another runtime and
// their ids mean nothing there.
int SceneManager::AddSceneLoaded(LoadedHandler handler) { return Scenes().AddSceneLoaded(std::move(handler)); }
void SceneManager::RemoveSceneLoaded(int id) { Scenes().RemoveSceneLoaded(id); }
int SceneManager::AddSceneUnloaded(UnloadedHandler handler) { return Scenes().AddSceneUnloaded(std::move(handler)); }
void SceneManager::RemoveSceneUnloaded(int id) { Scenes().RemoveSceneUnloaded(id); }
int SceneManager::AddActiveSceneChanged(ActiveChangedHandler handler) {
    return Scenes().AddActiveSceneChanged(std::move(handler));
}
void SceneManager::RemoveActiveSceneChanged(int id) { Scenes().RemoveActiveSceneChanged(id); }

}  // namespace Engine
