#pragma once
// Base of everything attached to a GameObject. The Transform is always the
// first component of its object; scripted components derive from Behaviour.
//
// A component belongs to exactly one game object for its whole life. Its
// constructor runs before it is attached: use Awake (Behaviour) for set-up
// that needs gameObject().

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace Engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const noexcept { return m_gameObject; }
    Transform* transform() const noexcept;

    // The game object's name (renaming renames the object), tag and tag test.
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Shortcuts to the same queries on gameObject().
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInParent() const;

    // True for Behaviour and its subclasses (saves a dynamic_cast in hot paths).
    bool isBehaviour() const noexcept { return m_isBehaviour; }

protected:
    Component();

private:
    friend class GameObject;
    friend class Behaviour;
    friend class ObjectRegistry;

    GameObject* m_gameObject = nullptr;
    bool m_isBehaviour = false;
};

}  // namespace Engine

#include "platform/engine/GameObject.h"

namespace Engine {
template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return m_gameObject->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInParent() const {
    return m_gameObject->GetComponentsInParent<T>();
}
}  // namespace Engine
