/*
 * Runs the permission wait that fits the device and publishes its outcome. Each path creates a
 * temporary game object, starts the screen's DoScreen as a coroutine on it, waits for that task
 * and then destroys the object. The blocked flag lives in a runtime service, so it can still be
 * read once the screen is gone.
 */
#include "startup/WaitForPermissions.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "foundation/DetectedDevice.h"
#include "startup/WaitForAndroidPermissions.h"
#include "startup/WaitForIOSPermissions.h"

namespace Zorvik {

namespace {
WaitForPermissions::State& StateOf() { return Engine::Runtime::Get().Service<WaitForPermissions::State>(); }
}  // namespace

bool WaitForPermissions::PermissionsBlocked() { return StateOf().permissionsBlocked; }

Engine::Coroutine WaitForPermissions::RunScreen(bool RequireARPermissions) {
    if (DetectedDevice::isIOS) {
        co_await RunIOSScreen(RequireARPermissions);
        co_return;
    }
    Engine::Debug::LogWarning("########  WaitForAndroidPermissions.RunScreen");
    Engine::GameObject* go = Engine::GameObject::Create("WaitForAndroidPermissions");
    // Held through Ref because the object or its component may be destroyed during the wait; both
    // are tested again before use.
    Engine::Ref<Engine::GameObject> object(go);
    Engine::Ref<WaitForAndroidPermissions> screen(go->AddComponent<WaitForAndroidPermissions>());
    const Engine::CoroutineHandle task = screen->StartCoroutine(screen->DoScreen());
    if (task) co_await task;
    // If the screen has gone, the flag keeps the value it had before.
    if (screen) StateOf().permissionsBlocked = screen->PermissionsBlocked;
    if (object) Engine::Object::Destroy(object);
}

Engine::Coroutine WaitForPermissions::RunIOSScreen(bool RequireARPermissions) {
    Engine::GameObject* go = Engine::GameObject::Create("WaitForIOSPermissions");
    Engine::Ref<Engine::GameObject> object(go);
    Engine::Ref<WaitForIOSPermissions> screen(go->AddComponent<WaitForIOSPermissions>());
    const Engine::CoroutineHandle task = screen->StartCoroutine(screen->DoScreen(RequireARPermissions));
    if (task) co_await task;
    // The iOS wait ends only once what is needed is granted.
    StateOf().permissionsBlocked = false;
    if (object) Engine::Object::Destroy(object);
}

}  // namespace Zorvik
