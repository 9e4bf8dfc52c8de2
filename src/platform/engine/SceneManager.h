#pragma once
// The engine's static view of the current runtime's scenes (SceneRegistry).
//
// A fresh runtime has one empty, loaded, active scene named "Untitled"; the
// kept-across-loads scene "DontDestroyOnLoad" always exists, is loaded, and is
// not counted by sceneCount()/GetSceneAt() (it cannot be active or unloaded).

#include <functional>
#include <string>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Scene.h"

namespace Engine {

class GameObject;

class SceneManager {
public:
    using LoadedHandler = SceneLoadedHandler;
    using UnloadedHandler = SceneUnloadedHandler;
    using ActiveChangedHandler = ActiveSceneChangedHandler;

    // Loads the scene resource `name` (see SceneLoader.h for when it completes).
    // An unknown name logs an error: LoadScene does nothing, LoadSceneAsync
    // returns null.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    // A new empty scene, loaded at once (additively); sceneLoaded fires.
    static Scene CreateScene(const std::string& name);
    static Scene GetActiveScene();
    // False (nothing changes) for a scene that is not loaded or is the kept one.
    static bool SetActiveScene(Scene scene);
    // Loaded scenes, in load order (the kept scene not counted).
    static int sceneCount();
    static Scene GetSceneAt(int index);
    // The first loaded scene of that name, or an invalid Scene.
    static Scene GetSceneByName(const std::string& name);
    // The kept-across-loads scene.
    static Scene GetDontDestroyOnLoadScene();
    // Moves a root object (and its subtree) to another loaded scene, as its
    // last root. A non-root object or an invalid scene logs an error.
    static void MoveGameObjectToScene(GameObject* go, Scene scene);

    // Unloads a loaded scene now: its objects are destroyed (OnDisable and
    // OnDestroy run), sceneUnloaded fires, and when it was active the first
    // remaining loaded scene becomes active (activeSceneChanged). Returns an
    // operation that is already done, or null when the scene is not loaded,
    // is the kept scene, or is the last loaded scene.
    static AsyncOperationPtr UnloadSceneAsync(Scene scene);
    static AsyncOperationPtr UnloadSceneAsync(const std::string& name);

    // Events. Each Add returns an id for the matching Remove. Handlers run on
    // the main thread; one that throws is logged and the others still run.
    static int AddSceneLoaded(LoadedHandler handler);
    static void RemoveSceneLoaded(int id);
    static int AddSceneUnloaded(UnloadedHandler handler);
    static void RemoveSceneUnloaded(int id);
    static int AddActiveSceneChanged(ActiveChangedHandler handler);
    static void RemoveActiveSceneChanged(int id);
};

}  // namespace Engine
