#pragma once
// A scene: a value handle to one scene of the current runtime's SceneManager.
// A default-constructed Scene, or one whose scene has been unloaded, is not
// valid; its getters then give empty values.

#include <functional>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
public:
    Scene() noexcept = default;
    explicit Scene(int handle) noexcept : m_handle(handle) {}

    int handle() const noexcept { return m_handle; }
    // Whether the scene still exists (being loaded, loaded, or the kept scene).
    bool IsValid() const;
    // Loaded: its load finished and it has not been unloaded.
    bool isLoaded() const;
    std::string name() const;
    // The scene's resource path ("scenes/Library.json"); empty for scenes made in code.
    std::string path() const;
    int rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;

    friend bool operator==(const Scene& a, const Scene& b) noexcept { return a.m_handle == b.m_handle; }

private:
    int m_handle = 0;
};

enum class LoadSceneMode { Single, Additive };

// The scene events' handlers (SceneManager::AddSceneLoaded and the others).
using SceneLoadedHandler = std::function<void(Scene, LoadSceneMode)>;
using SceneUnloadedHandler = std::function<void(Scene)>;
using ActiveSceneChangedHandler = std::function<void(Scene previous, Scene next)>;

}  // namespace Engine
