/*
 * Finds the camera templates in the loaded scenes and keeps their own cameras switched off. Both
 * searches walk the scenes in SceneManager's index order and then each scene's root objects. Find
 * gathers matches and changes nothing, while FindAndActivate stops at the first match and switches
 * the active scene.
 */
#include "experiences/SceneCameraTemplate.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SceneCameraTemplate, "Zorvik.SceneCameraTemplate");
ZORVIK_REGISTER_COMPONENT(Zorvik::PerExperienceLodBiasControl, "Zorvik.PerExperienceLodBiasControl",
                          Engine::Field("lodBias", &Zorvik::PerExperienceLodBiasControl::lodBias));

namespace Zorvik {

void SceneCameraTemplate::Awake() {
    // Only the camera component is disabled, so the object stays active and its settings can still
    // be read.
    if (Engine::Camera* camera = gameObject()->GetComponent<Engine::Camera>()) camera->SetEnabled(false);
}

std::map<SceneCameraTemplate*, Engine::Scene> SceneCameraTemplate::Find() {
    std::map<SceneCameraTemplate*, Engine::Scene> found;
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i) {
        const Engine::Scene scene = Engine::SceneManager::GetSceneAt(i);
        if (!scene.isLoaded()) continue;
        // Several roots of one scene can each add an entry. The map is ordered by pointer, so
        // iterating it does not follow scene order.
        for (Engine::GameObject* root : scene.GetRootGameObjects())
            if (root)
                if (auto* t = root->GetComponentInChildren<SceneCameraTemplate>(true)) found.emplace(t, scene);
    }
    return found;
}

SceneCameraTemplate* SceneCameraTemplate::FindAndActivate() {
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i) {
        const Engine::Scene scene = Engine::SceneManager::GetSceneAt(i);
        if (!scene.isLoaded()) continue;
        for (Engine::GameObject* root : scene.GetRootGameObjects()) {
            if (!root) continue;
            if (auto* t = root->GetComponentInChildren<SceneCameraTemplate>(true)) {
                Engine::Debug::Log("Found SceneCameraTemplate");
                // The active scene changes only on a match; a null return leaves it as it was.
                Engine::SceneManager::SetActiveScene(scene);
                return t;
            }
        }
    }
    Engine::Debug::LogWarning("Didn't find SceneCameraTemplate");
    return nullptr;
}

}  // namespace Zorvik
