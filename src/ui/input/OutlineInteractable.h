#pragma once
// An outline that is also the interactable object: one action per event, the
// outline shown on enter and faded on exit, and (with m_self_register or
// selfRegisterWhen) registration with the interaction controller once it
// exists and the predicate holds.

#include <functional>

#include "platform/engine/Coroutine.h"
#include "platform/physics/BoxCollider.h"
#include "ui/input/InteractionController.h"
#include "ui/input/InteractionObject.h"
#include "ui/input/Outline.h"

namespace Zorvik {

class OutlineInteractable : public Outline, public InteractionObject {
public:
    std::function<void()> m_on_enter;
    std::function<void()> m_on_exit;
    std::function<void()> m_on_cancel;
    std::function<void()> m_on_tap;
    std::function<void()> m_on_back;
    bool m_self_register = false;

    // None: always. Starts the registration routine unless it runs.
    void selfRegisterWhen(std::function<bool()> predicate);
    // The object's T component (added when missing), and the object on the
    // layer "Interaction" (reticule on hover) or "InteractionNoReticule".
    template <class T>
    T* prep(bool reticuleOnHover) {
        T* component = GetComponent<T>();
        if (!component) component = gameObject()->template AddComponent<T>();
        gameObject()->SetLayer(reticuleOnHover ? InteractionController::InteractionLayer()
                                               : InteractionController::InteractionNoReticuleLayer());
        return component;
    }
    bool selfRegistering() const { return m_self_register_func_running; }

    void OnEnter() override;
    void OnExit() override;
    void OnCancel() override;
    void OnTap() override;
    void OnBack() override;

    void Start() override;

    static void RegisterFields(Engine::ComponentFields<OutlineInteractable>& f) {
        AddOutlineFields(f);
        f.Add("m_self_register", &OutlineInteractable::m_self_register);
    }

private:
    Engine::Coroutine SelfRegister();

    std::function<bool()> m_self_register_test;
    bool m_self_register_func_running = false;
};

}  // namespace Zorvik
