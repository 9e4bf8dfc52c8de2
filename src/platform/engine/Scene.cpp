/*
 * Passes the handle to the SceneRegistry of the thread's current runtime, so answers follow the
 * registry's present state.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneRegistry.h"

namespace Engine {

namespace {
SceneRegistry& Scenes() { return Runtime::Get().Service<SceneRegistry>(); }
}  // namespace

// Handle 0 is settled before the registry is asked, so this test needs no current runtime.
bool Scene::IsValid() const { return m_handle != 0 && Scenes().IsValid(m_handle); }
bool Scene::isLoaded() const { return m_handle != 0 && Scenes().IsLoaded(m_handle); }
std::string Scene::name() const { return Scenes().Name(m_handle); }
std::string Scene::path() const { return Scenes().Path(m_handle); }

int Scene::rootCount() const {
    const auto* roots = Scenes().Roots(m_handle);
    return roots ? static_cast<int>(roots->size()) : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    const auto* roots = Scenes().Roots(m_handle);
    // A copy: later changes to the registry's list do not reach the caller.
    return roots ? *roots : std::vector<GameObject*>{};
}

}  // namespace Engine
