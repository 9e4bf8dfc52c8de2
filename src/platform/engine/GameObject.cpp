/*
 * Creates game objects, attaches components, switches objects on and off and finds them by name or
 * path. The ObjectRegistry owns the objects and is told of new components and activity changes,
 * while the SceneRegistry lists the roots of each scene. The hierarchy itself lives in the
 * Transforms, so every walk up or down goes through them and back to their game objects. Activity
 * is not cached: each object stores its own flag, and the state in the hierarchy is worked out
 * from the chain of parents when asked.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Transform.h"

namespace Engine {

GameObject::GameObject(std::string name, int scene) : Object(std::move(name)), m_scene(scene) {
    std::unique_ptr<Transform> t(new Transform());
    // The Transform is always component 0. m_transform stays valid as the list grows, because the
    // vector moves the owning pointers and not the Transform.
    t->m_gameObject = this;
    m_transform = t.get();
    m_components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go last-added first; the Transform is the last to go.
    while (!m_components.empty()) m_components.pop_back();
}

GameObject* GameObject::Create(std::string name) {
    return CreateInScene(std::move(name), Runtime::Get().Service<SceneRegistry>().activeScene());
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    // A null or destroyed parent is no error: the object becomes a root of the active scene.
    if (!parent || parent->IsDestroyed()) return Create(std::move(name));
    GameObject* go = CreateInScene(std::move(name), parent->gameObject()->scene());
    go->transform()->SetParent(parent, false);
    return go;
}

GameObject* GameObject::CreateInScene(std::string name, Scene scene) {
    Runtime& rt = Runtime::Get();
    SceneRegistry& scenes = rt.Service<SceneRegistry>();
    if (!scenes.IsValid(scene.handle())) {
        Debug::LogError("GameObject '" + name + "' cannot be created in a scene that does not exist; using the active scene");
        scene = scenes.activeScene();
    }
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), scene.handle()));
    // Ownership passes to the registry here; callers get a plain pointer and must not delete it.
    GameObject* go = rt.Service<ObjectRegistry>().Adopt(std::move(owned));
    scenes.AddRoot(scene.handle(), go);
    return go;
}

// Takes ownership in every case: when it returns false, the component is destroyed with the
// parameter.
bool GameObject::AttachComponent(std::unique_ptr<Component> c, bool hasUpdate, bool hasLateUpdate,
                                 bool hasFixedUpdate) {
    if (!c) return false;
    if (IsDestroyed() || m_destroying) {
        Debug::LogError("Cannot add a component to the destroyed game object '" + name() + "'");
        return false;
    }
    if (dynamic_cast<Transform*>(c.get())) {
        Debug::LogError("Cannot add a second Transform to '" + name() + "'");
        return false;
    }
    Component* raw = c.get();
    raw->m_gameObject = this;
    m_components.push_back(std::move(c));
    // Comes last, so that the registry finds the component already in the list and linked to its
    // object.
    Runtime::Get().Service<ObjectRegistry>().OnComponentAdded(this, raw, hasUpdate, hasLateUpdate, hasFixedUpdate);
    return true;
}

Component* GameObject::GetComponentAt(int index) const noexcept {
    if (index < 0 || index >= static_cast<int>(m_components.size())) return nullptr;
    return m_components[static_cast<std::size_t>(index)].get();
}

bool GameObject::activeInHierarchy() const noexcept {
    for (const Transform* t = m_transform; t; t = t->parent())
        if (!t->gameObject()->m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    // Setting the value it already has does nothing, so the registry is not told twice of the same
    // change.
    if (m_activeSelf == value || IsDestroyed() || m_destroying) return;
    ObjectRegistry& objects = Runtime::Get().Service<ObjectRegistry>();
    if (!value) {
        const bool wasActive = activeInHierarchy();
        std::vector<GameObject*> wereActive;
        // Collected before the flag drops: once this object is inactive, Subtree(false) returns an
        // empty list and nobody would be told.
        if (wasActive) wereActive = Subtree(false);
        m_activeSelf = false;
        if (wasActive) objects.OnDeactivated(wereActive);
    } else {
        m_activeSelf = true;
        // Under an inactive parent only the flag changes; the registry is not called.
        if (activeInHierarchy()) objects.OnActivated(this);
    }
}

// Depth first, parents before children and siblings in order: A with children B and C, and D below
// B, gives A, B, D, C. Destroyed or skipped children take their whole subtree with them.
std::vector<GameObject*> GameObject::Subtree(bool includeInactive) const {
    std::vector<GameObject*> out;
    if (IsDestroyed() || (!includeInactive && !activeInHierarchy())) return out;
    std::vector<const Transform*> stack{m_transform};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        out.push_back(t->gameObject());
        const auto& children = t->children();
        // Pushed in reverse because the stack hands back the last one first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const GameObject* child = (*it)->gameObject();
            if (child->IsDestroyed()) continue;
            // The child's own flag is enough here, as everything above it has already passed the
            // check.
            if (!includeInactive && !child->m_activeSelf) continue;
            stack.push_back(*it);
        }
    }
    return out;
}

std::vector<GameObject*> GameObject::Ancestors(bool includeInactive) const {
    // An object is active in the hierarchy when it and everything above it
    // is: below the topmost inactive object of the chain, none is.
    const Transform* firstActive = m_transform;
    // The walk goes on to the root, so the topmost inactive object decides. For A below inactive B
    // below active C, the result is C alone; if the root is inactive, it is empty.
    if (!includeInactive)
        for (const Transform* t = m_transform; t; t = t->parent())
            if (!t->gameObject()->m_activeSelf) firstActive = t->parent();
    std::vector<GameObject*> out;
    for (const Transform* t = firstActive; t; t = t->parent()) out.push_back(t->gameObject());
    return out;
}

void GameObject::SetSceneRecursive(int scene) {
    // Inactive objects are included, so that they do not keep the old scene number.
    for (GameObject* go : Subtree(true)) go->m_scene = scene;
}

namespace {

// The first object of t's subtree, in Subtree's order, for which resolve
// gives an object; walked without collecting the subtree first (a look-up
// by name may run every frame).
template <class Resolve>
GameObject* FirstInSubtree(const Transform* t, bool includeInactive, Resolve& resolve) {
    // Tests t itself without checking whether it is destroyed or inactive; callers filter the
    // starting object.
    if (GameObject* found = resolve(t->gameObject())) return found;
    for (const Transform* child : t->children()) {
        const GameObject* go = child->gameObject();
        if (go->IsDestroyed() || (!includeInactive && !go->activeSelf())) continue;
        if (GameObject* found = FirstInSubtree(child, includeInactive, resolve)) return found;
    }
    return nullptr;
}

GameObject* FindImpl(std::string_view name, bool includeInactive) {
    if (name.empty()) return nullptr;
    const bool rootOnly = name.front() == '/';
    if (rootOnly) name.remove_prefix(1);
    if (name.empty()) return nullptr;
    // "/A/B/C" gives first "A" and rest "B/C", looked for at roots only; without the leading
    // slash, "A" may be at any depth.
    const std::size_t slash = name.find('/');
    const std::string_view first = name.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : name.substr(slash + 1);
    auto resolve = [&](GameObject* start) -> GameObject* {
        if (start->name() != first) return nullptr;
        if (!includeInactive && !start->activeInHierarchy()) return nullptr;
        if (slash == std::string_view::npos) return start;
        Transform* t = start->transform()->Find(rest);
        // A null here does not end the search: another object with the same first name may still
        // have the rest of the path.
        if (!t) return nullptr;
        GameObject* found = t->gameObject();
        // The target needs its own check, since something between it and the active start may be
        // inactive.
        return (includeInactive || found->activeInHierarchy()) ? found : nullptr;
    };
    SceneRegistry& scenes = Runtime::Get().Service<SceneRegistry>();
    for (int handle : scenes.SearchOrder()) {
        const auto* roots = scenes.Roots(handle);
        if (!roots) continue;
        for (GameObject* root : *roots) {
            if (rootOnly) {
                if (GameObject* found = resolve(root)) return found;
                continue;
            }
            if (root->IsDestroyed() || (!includeInactive && !root->activeSelf())) continue;
            if (GameObject* found = FirstInSubtree(root->transform(), includeInactive, resolve)) return found;
        }
    }
    return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view name) { return FindImpl(name, false); }
GameObject* GameObject::FindIncludingInactive(std::string_view name) { return FindImpl(name, true); }

}  // namespace Engine
