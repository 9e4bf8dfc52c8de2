#pragma once
// A game object: name, layer, tag, active flag, its scene and an ordered list
// of components, the Transform always first. Game objects are owned by the
// runtime's ObjectRegistry; app code holds Ref<GameObject> across frames.
//
// Lifecycle of the Behaviours added to an object (see Behaviour.h for the
// callbacks and FrameLoop.h for the frame order):
// - AddComponent on an object that is active in the hierarchy wakes the new
//   behaviour at once (Awake, then OnEnable when enabled) before returning,
//   unless the object belongs to an open load batch (ObjectRegistry::
//   BeginBatch): then every object of the batch wakes together when the batch
//   ends, after all of them are built.
// - On an inactive object, Awake waits for its first activation.
// - Start runs in the frame loop's Start phase, once, before the first Update.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace Engine {

class Behaviour;
class Component;
class Transform;

namespace detail {
// Whether T overrides Behaviour::Update / LateUpdate, decided at compile time
// so that the frame loop only visits behaviours that have work per frame. An
// override not accessible from here counts as an override (never skipped).
template <class T>
constexpr bool HasUpdate() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else if constexpr (requires { &T::Update; }) {
        return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    } else {
        return true;
    }
}
template <class T>
constexpr bool HasLateUpdate() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else if constexpr (requires { &T::LateUpdate; }) {
        return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
    } else {
        return true;
    }
}
template <class T>
constexpr bool HasFixedUpdate() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else if constexpr (requires { &T::FixedUpdate; }) {
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
    } else {
        return true;
    }
}
}  // namespace detail

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new root object in the active scene, active, at the origin.
    static GameObject* Create(std::string name = "New Game Object");
    // A new object under parent (identity local pose), or a root of the
    // active scene when parent is null.
    static GameObject* Create(std::string name, Transform* parent);
    // A new root object in the given scene (also one still being loaded).
    static GameObject* CreateInScene(std::string name, Scene scene);

    Transform* transform() const noexcept { return m_transform; }

    int layer() const noexcept { return m_layer; }
    void SetLayer(int layer) noexcept { m_layer = layer; }
    // "Untagged" unless set.
    const std::string& tag() const noexcept { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const noexcept { return m_tag == tag; }

    // The object's own flag, and whether it and all its parents are active.
    bool activeSelf() const noexcept { return m_activeSelf; }
    bool activeInHierarchy() const noexcept;
    // Activating wakes never-woken behaviours and enables the enabled ones,
    // in the object and its descendants (pre-order). Deactivating disables
    // them and stops the tasks of every behaviour in the subtree.
    void SetActive(bool value);

    Scene scene() const noexcept { return Scene(m_scene); }

    // Adds a component constructed from args. Returns null (and logs an error)
    // when the object is destroyed. A Transform cannot be added.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Engine::Component");
        static_assert(!std::is_same_v<T, Transform>, "AddComponent<T>: every object already has its Transform");
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        if (!AttachComponent(std::move(owned), detail::HasUpdate<T>(), detail::HasLateUpdate<T>(),
                                                 detail::HasFixedUpdate<T>())) return nullptr;
        return raw;
    }
    // The non-template core of AddComponent: takes ownership; false (and the
    // component is deleted) when the object is destroyed or c is a Transform.
    bool AttachComponent(std::unique_ptr<Component> c, bool hasUpdate, bool hasLateUpdate, bool hasFixedUpdate = false);

    // Components of this object, in order (Transform first). T may be an
    // abstract interface: matching is by dynamic_cast. Disabled components
    // are included.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    int componentCount() const noexcept { return static_cast<int>(m_components.size()); }
    Component* GetComponentAt(int index) const noexcept;

    // This object and its descendants, depth-first pre-order (self first);
    // without includeInactive only objects active in the hierarchy (an
    // inactive object hides its whole subtree).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        for (const GameObject* go : Subtree(includeInactive))
            if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* go : Subtree(includeInactive))
            for (const auto& c : go->m_components)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object, then its parent, and so on up to the root (nearest first);
    // without includeInactive objects not active in the hierarchy are skipped.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* go : Ancestors(includeInactive))
            if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* go : Ancestors(includeInactive))
            for (const auto& c : go->m_components)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // The object and its descendants, depth-first pre-order (see above).
    std::vector<GameObject*> Subtree(bool includeInactive) const;
    // The object and its parents, nearest first.
    std::vector<GameObject*> Ancestors(bool includeInactive) const;

    // Finds an active object of the loaded scenes (the kept scene last) by
    // name. A name with '/' is a path: "/Root/Child" starts at the root
    // objects only; "A/B" starts at any object named A. Null when none.
    static GameObject* Find(std::string_view name);
    // The same, inactive objects included.
    static GameObject* FindIncludingInactive(std::string_view name);

private:
    friend class ObjectRegistry;
    friend class SceneRegistry;
    friend class Transform;
    friend class Behaviour;

    GameObject(std::string name, int scene);
    void SetSceneRecursive(int scene);

    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    int m_scene = 0;
    bool m_activeSelf = true;
    bool m_destroying = false;     // destroy started: callbacks ran or are running
    bool m_inBatch = false;        // built by an open load batch: not woken yet
    std::size_t m_registryIndex = 0;
};

}  // namespace Engine

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
