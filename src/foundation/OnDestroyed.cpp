/*
 * Keeps the callbacks on a component attached to the object itself, so that the component's
 * OnDestroy runs them. Register stores each callback behind a shared pointer, and Remove finds an
 * entry by that pointer, since functions can't be compared.
 */
#include "foundation/OnDestroyed.h"

#include <algorithm>

namespace Zorvik {

OnDestroyed::Handle OnDestroyed::Register(Engine::GameObject* obj, std::function<void()> call) {
    if (!obj || obj->IsDestroyed()) return nullptr;
    auto* self = obj->GetComponent<OnDestroyed>();
    if (!self) self = obj->AddComponent<OnDestroyed>();
    if (!self) return nullptr;
    if (!self->actions) self->actions = std::make_unique<std::vector<Handle>>();
    // Each call allocates anew, so registering the same callable twice gives two handles that are
    // removed separately.
    auto handle = std::make_shared<const std::function<void()>>(std::move(call));
    self->actions->push_back(handle);
    return handle;
}

OnDestroyed::Handle OnDestroyed::SceneObject(Engine::GameObject* obj, std::function<void(Engine::GameObject*)> action) {
    return Register(obj, [obj, action = std::move(action)] { action(obj); });
}

void OnDestroyed::Remove(Engine::GameObject* obj, const Handle& handle) {
    if (!obj || obj->IsDestroyed()) return;
    auto* self = obj->GetComponent<OnDestroyed>();
    if (!self || !self->actions) return;
    auto& list = *self->actions;
    auto it = std::find(list.begin(), list.end(), handle);
    if (it != list.end()) list.erase(it);
}

void OnDestroyed::Remove(Engine::Component* component, const Handle& handle) {
    if (!component || component->IsDestroyed()) return;
    Remove(component->gameObject(), handle);
}

void OnDestroyed::OnDestroy() {
    if (!actions) return;
    // The copy keeps each callable alive while it runs and gives the loop a list of its own.
    const auto handles = *actions;
    for (const auto& h : handles)
        if (h && *h) (*h)();
}

}  // namespace Zorvik
