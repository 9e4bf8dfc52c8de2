#include "startup/WaitForPermissions.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "startup/WaitForAndroidPermissions.h"

namespace Zorvik {

namespace {
WaitForPermissions::State& StateOf() { return Engine::Runtime::Get().Service<WaitForPermissions::State>(); }
}  // namespace

bool WaitForPermissions::PermissionsBlocked() { return StateOf().permissionsBlocked; }

Engine::Coroutine WaitForPermissions::RunScreen(bool) {
    Engine::Debug::LogWarning("########  WaitForAndroidPermissions.RunScreen");
    Engine::GameObject* go = Engine::GameObject::Create("WaitForAndroidPermissions");
    Engine::Ref<Engine::GameObject> object(go);
    Engine::Ref<WaitForAndroidPermissions> screen(go->AddComponent<WaitForAndroidPermissions>());
    const Engine::CoroutineHandle task = screen->StartCoroutine(screen->DoScreen());
    if (task) co_await task;
    if (screen) StateOf().permissionsBlocked = screen->PermissionsBlocked;
    if (object) Engine::Object::Destroy(object);
}

}  // namespace Zorvik
