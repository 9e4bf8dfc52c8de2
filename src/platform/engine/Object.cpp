/*
 * Turns the static calls on objects into work for services of the current runtime. Destroys are
 * checked here and handed to ObjectRegistry, at once or with a due time; the kept scene comes from
 * SceneRegistry, whose root lists the component search also walks. The constructor takes its id
 * from ObjectRegistry, so a runtime must be current before an object is made.
 */
#include "platform/engine/Object.h"

#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Engine {

Object::Object(std::string name)
    : m_instanceId(Runtime::Get().Service<ObjectRegistry>().NextInstanceId()),
      m_name(std::move(name)),
      m_life(std::make_shared<ObjectLife>()) {}

// Does not clear alive itself: a destroy through the registry does that earlier, before the memory
// goes.
Object::~Object() = default;

const std::string& Object::name() const { return m_name; }
void Object::SetName(std::string name) { m_name = std::move(name); }

namespace {
// The registry passes over a Transform silently, so this check is what gives the caller an error,
// at the call even for a delayed destroy.
bool RefuseTransform(Object* obj) {
    if (dynamic_cast<Transform*>(obj)) {
        Debug::LogError("Destroying the transform component is not permitted. Destroy the GameObject instead.");
        return true;
    }
    return false;
}
}  // namespace

void Object::Destroy(Object* obj, double delay_s) {
    if (!obj || obj->IsDestroyed() || RefuseTransform(obj)) return;
    Runtime& rt = Runtime::Get();
    const double now = rt.Service<TimeState>().time;
    // At time 12 a delay of 3 is due at 15; a negative or NaN delay counts as 0, due at 12, and
    // still waits for RunDueDestroys.
    rt.Service<ObjectRegistry>().ScheduleDestroy(obj, now + (delay_s > 0 ? delay_s : 0));
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || obj->IsDestroyed() || RefuseTransform(obj)) return;
    Runtime::Get().Service<ObjectRegistry>().DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || obj->IsDestroyed()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    }
    if (!go) return;
    if (go->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    SceneRegistry& scenes = Runtime::Get().Service<SceneRegistry>();
    scenes.MoveGameObjectToScene(go, scenes.dontDestroyOnLoadScene());
}

namespace {

// Pre-order from t, children in order; destroyed children, and without
// includeInactive inactive ones, are left out with their subtrees (the order
// of GameObject::Subtree, walked without collecting the objects first).
void CollectComponents(const Transform* t, bool includeInactive, std::vector<Object*>& out) {
    const GameObject* go = t->gameObject();
    for (int i = 0; i < go->componentCount(); ++i) out.push_back(go->GetComponentAt(i));
    for (const Transform* child : t->children()) {
        const GameObject* c = child->gameObject();
        // activeSelf is enough: the walk gets here only through parents that passed the same test,
        // starting with the root in AllComponents.
        if (c->IsDestroyed() || (!includeInactive && !c->activeSelf())) continue;
        CollectComponents(child, includeInactive, out);
    }
}

}  // namespace

// The list is complete before a caller sees it, so finding just the first match costs the whole
// walk too. The pointers are plain and do not keep a component alive.
std::vector<Object*> detail::AllComponents(bool includeInactive) {
    std::vector<Object*> out;
    SceneRegistry& scenes = Runtime::Get().Service<SceneRegistry>();
    for (int handle : scenes.SearchOrder()) {
        const auto* roots = scenes.Roots(handle);
        if (!roots) continue;
        for (const GameObject* root : *roots) {
            if (root->IsDestroyed() || (!includeInactive && !root->activeSelf())) continue;
            CollectComponents(root->transform(), includeInactive, out);
        }
    }
    return out;
}

}  // namespace Engine
