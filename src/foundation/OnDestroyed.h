#pragma once
// Runs registered actions when an object is destroyed, in registration
// order. At most one sits on an object; registering reuses it. An action that
// throws stops the rest (the engine logs the failure). Actions must not
// register or remove actions on the same object while they run.

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace Zorvik {

class OnDestroyed : public Engine::Behaviour {
public:
    using Handle = std::shared_ptr<const std::function<void()>>;

    static Handle SceneObject(Engine::GameObject* obj, std::function<void(Engine::GameObject*)> action);
    template <class C>
    static Handle Component(C* component, std::function<void(C*)> action) {
        if (!component) return nullptr;
        return Register(component->gameObject(), [component, action = std::move(action)] { action(component); });
    }
    static void Remove(Engine::GameObject* obj, const Handle& handle);
    static void Remove(Engine::Component* component, const Handle& handle);

    void OnDestroy() override;

private:
    static Handle Register(Engine::GameObject* obj, std::function<void()> call);
    std::unique_ptr<std::vector<Handle>> actions;
};

}  // namespace Zorvik
