#pragma once
// The app's own base component (under Singleton<T> and many other
// components): child lookup by name, the slash-separated hierarchy name used
// in log lines, and searches for components implementing an interface.
// Static forms take the object explicitly; the others use this component's.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeName.h"

namespace Zorvik {

class BaseComponent : public Engine::Behaviour {
public:
    // The first direct child named exactly `name`, or null.
    Engine::GameObject* GetChildNamed(std::string_view name) const;
    static Engine::GameObject* GetChildNamed(std::string_view name, const Engine::Ref<Engine::GameObject>& obj);
    // The first descendant named `name`, depth-first pre-order, or null.
    static Engine::GameObject* GetChildNamedRecurse(const Engine::Ref<Engine::GameObject>& obj, std::string_view name);
    // Every descendant, pre-order (each child, then its descendants).
    std::vector<Engine::Transform*> GetChildrenRecurse() const;
    static std::vector<Engine::Transform*> GetChildrenRecurse(const Engine::Ref<Engine::Transform>& node);

    // "/Root/Child/Grandchild"; empty for no object.
    std::string QualifiedName() const;
    static std::string QualifiedName(const Engine::Ref<Engine::GameObject>& obj);

    // Sorts by the names of the components' objects in the platform's
    // culture order (see CompareNames); null entries go last.
    template <class T>
    static void SortComponentsByName(std::vector<T*>& components) {
        std::stable_sort(components.begin(), components.end(), [](const T* a, const T* b) {
            if (!a || !b) return a && !b;
            return CompareNames(a->gameObject()->name(), b->gameObject()->name()) < 0;
        });
    }
    // The culture-aware name order used above, deterministic on every
    // machine: case-insensitive for ASCII letters (lower case first when only
    // case differs), punctuation before digits before letters, other bytes
    // after letters. Negative, zero or positive.
    static int CompareNames(std::string_view a, std::string_view b);

    // The first component of this object implementing T, or null.
    template <class T>
    T* GetInterfaceComponent() const {
        return gameObject()->GetComponent<T>();
    }

    // The first component implementing T among the objects of obj's active
    // subtree (obj first, then depth-first) that carry a behaviour.
    template <class T>
    T* FindChildObjectOfInterface() const {
        return FindChildObjectOfInterface<T>(Engine::Ref<Engine::GameObject>(gameObject()));
    }
    template <class T>
    static T* FindChildObjectOfInterface(const Engine::Ref<Engine::GameObject>& obj) {
        if (!obj) return nullptr;
        for (Engine::Behaviour* b : obj->GetComponentsInChildren<Engine::Behaviour>(false))
            if (b)
                if (T* t = b->gameObject()->template GetComponent<T>()) return t;
        return nullptr;
    }

    // Every distinct component implementing T on the objects of obj's active
    // subtree that carry a behaviour, in discovery order. Empty for a null or
    // destroyed object.
    template <class T>
    std::vector<T*> FindChildObjectsOfInterface() const {
        return FindChildObjectsOfInterface<T>(Engine::Ref<Engine::GameObject>(gameObject()));
    }
    template <class T>
    static std::vector<T*> FindChildObjectsOfInterface(const Engine::Ref<Engine::GameObject>& obj) {
        if (!obj) return {};
        return CollectInterface<T>(obj->GetComponentsInChildren<Engine::Behaviour>(false), true);
    }

    // The same over every behaviour of the active objects of all loaded scenes.
    template <class T>
    static std::vector<T*> FindObjectsOfInterface() {
        return CollectInterface<T>(Engine::Object::FindObjectsOfType<Engine::Behaviour>(), false);
    }

    // "Name (Namespace.Class)", the text of a component in log lines.
    static std::string Describe(const Engine::Component* component);

private:
    template <class T>
    static std::vector<T*> CollectInterface(const std::vector<Engine::Behaviour*>& behaviours, bool warnCorrupt) {
        std::vector<T*> out;
        std::unordered_set<const T*> seen;
        for (std::size_t i = 0; i < behaviours.size(); ++i) {
            Engine::Behaviour* b = behaviours[i];
            if (!b) {
                // A slot without a component (its class is gone): report it and go on.
                if (warnCorrupt) WarnCorrupt(Engine::TypeName<T>(), i, i > 0 ? behaviours[i - 1] : nullptr);
                continue;
            }
            for (T* t : b->gameObject()->template GetComponents<T>())
                if (seen.insert(t).second) out.push_back(t);
        }
        return out;
    }
    static void WarnCorrupt(const std::string& typeName, std::size_t index, const Engine::Component* previous);
};

}  // namespace Zorvik
