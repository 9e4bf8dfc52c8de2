#include "menus/MiniMenu.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MiniMenu, "Zorvik.MiniMenu");

namespace Zorvik {

void MiniMenu::Create() {
    if (exists()) {
        Engine::Debug::LogError("Mini Menu already exists.");
        return;
    }
    Engine::GameObject* go = Engine::GameObject::Create("MiniMenu");
    go->AddComponent<MiniMenu>();
    Engine::Object::DontDestroyOnLoad(go);
}

}  // namespace Zorvik
