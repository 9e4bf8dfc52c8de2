#include "experiences/SceneDefinition.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SceneDefinition, "Zorvik.SceneDefinition",
                          Engine::Field("defaultSpawnPoint", &Zorvik::SceneDefinition::defaultSpawnPoint),
                          Engine::Field("spawnPoints", &Zorvik::SceneDefinition::spawnPoints));

namespace Zorvik {

SceneDefinition* SceneDefinition::Find() {
    Engine::GameObject* go = Engine::GameObject::Find(kSceneObjectName);
    return go ? go->GetComponent<SceneDefinition>() : nullptr;
}

}  // namespace Zorvik
