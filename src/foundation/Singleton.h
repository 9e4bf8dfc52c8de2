#pragma once
// Base of the app's manager components that exist once:
//
//   class Account : public Singleton<Account> {
//   protected:
//       void Wake() override {
//           Singleton<Account>::Wake();  // registers; first, as a rule
//           ... own wake steps ...
//       }
//       void Teardown() override {
//           Singleton<Account>::Teardown();
//           ... own teardown steps ...
//       }
//   };
//
// A component registers itself as the instance of T when it wakes and
// unregisters when destroyed; others reach it through instance() and ask
// exists() first where it may be absent. It is never created on demand.
//
// Awake and OnDestroy are final here: they call Wake and Teardown, which is
// where a subclass puts its own steps (so that no subclass can forget to
// register). The registration belongs to the current runtime, one per T.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TypeName.h"

namespace Zorvik {

namespace detail {
// The registered instance of T in one runtime (a Runtime service per T).
template <class T>
struct SingletonRegistration {
    Engine::Ref<T> instance;
};
}  // namespace detail

template <class T>
class Singleton : public BaseComponent {
public:
    // The registered component of class T; null, after logging an error,
    // when there is none (or it has been destroyed).
    static T* instance() {
        T* t = Registration().instance.get();
        if (!t)
            Engine::Debug::LogError("Missing singleton for class " + Engine::ShortTypeName<T>() +
                                    ". Auto-creating is dangerous. Make sure a singleton exists before you use it.");
        return t;
    }

    // Whether a live component of class T is registered.
    static bool exists() { return Registration().instance.get() != nullptr; }

    void Awake() final { Wake(); }
    void OnDestroy() final { Teardown(); }

protected:
    // Registers this component unless a live one is registered already; then
    // warns, and this one stays unregistered (the subclass's own steps still
    // run after this returns).
    virtual void Wake() {
        auto& reg = Registration();
        if (T* current = reg.instance.get()) {
            Engine::Debug::LogWarning("Multiple instances of class " + Engine::TypeName<T>() + " (" + QualifiedName() +
                                      " and " + QualifiedName(current->gameObject()) + ")?");
            return;
        }
        reg.instance = Engine::Ref<T>(static_cast<T*>(this));
    }

    // Clears the registration when this component is the registered one.
    virtual void Teardown() {
        auto& reg = Registration();
        if (reg.instance.rawPointer() == static_cast<T*>(this)) reg.instance.reset();
    }

private:
    static detail::SingletonRegistration<T>& Registration() {
        return Engine::Runtime::Get().Service<detail::SingletonRegistration<T>>();
    }
};

}  // namespace Zorvik
