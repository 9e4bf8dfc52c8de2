/*
 * Walks the object tree through Transform parents and children, clones templates, runs
 * asynchronous loads and keeps a list of objects that outlive a scene. The cloning overloads that
 * do the work capture the source pose, pass it to Place and finish with ApplyRect, in that order.
 * LoadAsync attaches a LoadingObject to the given object, and that component's Update polls the
 * request and delivers the asset. KeepAcrossScenes, Destroy and GetSavedObjects share one list,
 * which Saved() fetches from the current runtime.
 */
#include "foundation/SceneObjectExt.h"

#include "foundation/BackgroundTasks.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/RectTransform.h"

namespace Zorvik {

namespace {
// The rectangle layout a clone takes from its template: placing the clone
// moves its Transform, which the rectangle would read as a new position.
struct RectLayout {
    // Stays false when the source has no RectTransform, which turns ApplyRect into a no-op for
    // plain scene objects.
    bool present = false;
    Engine::Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
    Engine::Vector3 anchoredPosition3D;
};

RectLayout ReadRect(const Engine::GameObject* obj) {
    RectLayout r;
    const auto* rect = obj ? obj->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return r;
    r.present = true;
    r.anchorMin = rect->anchorMin();
    r.anchorMax = rect->anchorMax();
    r.offsetMin = rect->offsetMin();
    r.offsetMax = rect->offsetMax();
    r.anchoredPosition3D = rect->anchoredPosition3D();
    return r;
}

void ApplyRect(Engine::GameObject* clone, const RectLayout& r) {
    auto* rect = r.present ? clone->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return;
    // Anchors go first because the offsets are measured from them; offsets written earlier would
    // be read against the clone's old anchors.
    rect->SetAnchorMin(r.anchorMin);
    rect->SetAnchorMax(r.anchorMax);
    rect->SetOffsetMin(r.offsetMin);
    rect->SetOffsetMax(r.offsetMax);
    rect->SetAnchoredPosition3D(r.anchoredPosition3D);
}

SceneObjectExt::SavedObjects& Saved() { return Engine::Runtime::Get().Service<SceneObjectExt::SavedObjects>(); }
}  // namespace

void SceneObjectExt::LoadingObject::Update() {
    if (!request || !request->isDone()) return;
    auto asset = request->asset();
    if (!asset) Engine::Debug::Log("Null request.asset in LoadingObject:" + m_path);
    // The action is moved to a local and the request dropped before the call, so a further Update
    // returns at the first test and the action runs at most once, even if it throws. A missing
    // asset still reaches it, as null.
    auto done = std::move(action);
    request.reset();
    Engine::Object::Destroy(this);
    if (done) done(std::move(asset));
}

std::string SceneObjectExt::QualifiedName(const Engine::Ref<Engine::GameObject>& obj) {
    if (!obj) return "<null>";
    std::string name;
    // Each step puts an ancestor in front: for C under B under Root, the name grows from "/C" to
    // "/B/C" to "/Root/B/C".
    for (Engine::Transform* t = obj->transform(); t; t = t->parent()) name = "/" + t->gameObject()->name() + name;
    return name;
}

std::optional<std::string> SceneObjectExt::PathRelativeTo(const Engine::Ref<Engine::GameObject>& obj,
                                                          const Engine::Ref<Engine::GameObject>& root) {
    if (!obj || !root) return std::nullopt;
    std::string path = obj->name();
    // Starts at the parent, so an object has no path relative to itself and the result is nullopt.
    for (Engine::Transform* t = obj->transform()->parent(); t; t = t->parent()) {
        // Tested before the ancestor's name is added, which keeps root's own name out of the path.
        if (t == root->transform()) return path;
        path = t->gameObject()->name() + "/" + path;
    }
    return std::nullopt;
}

std::string SceneObjectExt::CloneName(std::string_view templateName, std::string_view name) {
    std::string n = name.empty() ? std::string("Clone") : std::string(name);
    std::string flat;
    for (std::size_t i = 0; i < n.size(); ++i) {
        // A CR LF pair counts as one break, so template "Row" with name "a\r\nb" gives "Row (a b)"
        // with a single space.
        if (n[i] == '\r' && i + 1 < n.size() && n[i + 1] == '\n') {
            flat += ' ';
            ++i;
        } else if (n[i] == '\r' || n[i] == '\n') {
            flat += ' ';
        } else {
            flat += n[i];
        }
    }
    return std::string(templateName) + " (" + flat + ")";
}

void SceneObjectExt::Place(Engine::GameObject* clone, const Engine::Vector3& position,
                           const Engine::Quaternion& rotation, const Engine::Vector3& scale, std::string name,
                           bool setActive) {
    clone->SetName(std::move(name));
    // A clone that is to end up inactive is switched off before it is moved; one that is to be
    // active gets its final state only after the pose is set, so a clone of an inactive template
    // wakes in place.
    if (!setActive) clone->SetActive(false);
    clone->transform()->SetPositionAndRotation(position, rotation);
    clone->transform()->SetLocalScale(scale);
    clone->SetActive(setActive);
}

// Without a name or state the clone is called "<template name> (Clone)" and left inactive; the
// caller has to activate it.
Engine::GameObject* SceneObjectExt::CloneTemplate(Engine::GameObject* tmpl, Engine::Transform* parent) {
    return CloneTemplate(tmpl, parent, "Clone", false);
}

Engine::GameObject* SceneObjectExt::CloneTemplate(Engine::GameObject* tmpl, Engine::Transform* parent,
                                                  std::string_view name, bool setActive) {
    Engine::GameObject* clone = Engine::Instantiate(tmpl, parent);
    if (!clone) return nullptr;
    Engine::Transform* t = tmpl->transform();
    Place(clone, t->position(), t->rotation(), t->localScale(), CloneName(tmpl->name(), name), setActive);
    // Has to follow Place, whose move of the Transform would otherwise overwrite the anchored
    // position.
    ApplyRect(clone, ReadRect(tmpl));
    return clone;
}

Engine::GameObject* SceneObjectExt::CloneTemplate(const std::shared_ptr<Engine::Template>& tmpl,
                                                  Engine::Transform* parent, std::string_view name, bool setActive) {
    Engine::GameObject* clone = Engine::Instantiate(tmpl, nullptr);
    if (!clone) return nullptr;
    // Read while the clone has no parent, when its local values are also its world values. Once
    // SetParent has run, the local values are relative to the new parent and no longer show the
    // template's pose.
    const Engine::Vector3 position = clone->transform()->localPosition();
    const Engine::Quaternion rotation = clone->transform()->localRotation();
    const Engine::Vector3 scale = clone->transform()->localScale();
    const RectLayout layout = ReadRect(clone);
    if (parent) clone->transform()->SetParent(parent, true);
    // Position and rotation are applied as world values but scale as a local one: a template scale
    // of 1 under a parent scaled by 2 shows at twice its size.
    Place(clone, position, rotation, scale, CloneName(tmpl->name(), name), setActive);
    ApplyRect(clone, layout);
    return clone;
}

std::vector<Engine::GameObject*> SceneObjectExt::GetPeers(Engine::GameObject* obj) {
    std::vector<Engine::GameObject*> out;
    if (!obj || !obj->transform()->parent()) return out;
    for (Engine::Transform* c : obj->transform()->parent()->children())
        if (c->gameObject() != obj) out.push_back(c->gameObject());
    return out;
}

std::vector<Engine::GameObject*> SceneObjectExt::GetPeers(Engine::GameObject* obj, bool active) {
    std::vector<Engine::GameObject*> out;
    // Filters on each peer's own active flag, so peers under an inactive parent can still count as
    // active.
    for (Engine::GameObject* p : GetPeers(obj))
        if (p->activeSelf() == active) out.push_back(p);
    return out;
}

void SceneObjectExt::LoadAsync(Engine::GameObject* obj, std::string path,
                               std::function<void(std::shared_ptr<Engine::Asset>)> action) {
    if (!obj) return;
    // The component lives on obj and delivers the action from its Update, so obj has to outlive
    // the load for the action to be called. With a null obj nothing is loaded and the action is
    // not called.
    auto* loading = obj->AddComponent<LoadingObject>();
    if (!loading) return;
    loading->action = std::move(action);
    loading->m_path = path;
    loading->request = Engine::Resources::LoadAsync<Engine::Asset>(path);
}

void SceneObjectExt::OnMainThread(std::function<void()> action) { BackgroundTasks::EnqueueMainThread(std::move(action)); }

Engine::GameObject* SceneObjectExt::FindWithInactive(Engine::GameObject* obj, std::string_view name) {
    if (!obj) return nullptr;
    for (Engine::Transform* c : obj->transform()->children()) {
        if (c->gameObject()->name() == name) return c->gameObject();
        // A child's subtree is searched before its next sibling: with children A (holding an X)
        // and X, the X inside A is the one returned.
        if (Engine::GameObject* found = FindWithInactive(c->gameObject(), name)) return found;
    }
    return nullptr;
}

void SceneObjectExt::KeepAcrossScenes(Engine::GameObject* obj, bool remember) {
    if (!obj) return;
    // Without remember the object still survives scene loads but is absent from GetSavedObjects.
    // Each call with remember adds an entry, with no test for an earlier one.
    if (remember) Saved().m_saved_objects.emplace_back(obj);
    Engine::Object::DontDestroyOnLoad(obj);
}

void SceneObjectExt::Destroy(Engine::GameObject* obj, double delay_s) {
    auto& saved = Saved().m_saved_objects;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        // The entry goes at once, even when delay_s postpones the destruction. Erasing invalidates
        // the iterator, so the loop has to end here.
        if (it->rawPointer() == obj) {
            saved.erase(it);
            break;
        }
    }
    Engine::Object::Destroy(obj, delay_s);
}

// Returns a copy, so a caller may go through it while calling Destroy, which edits the stored
// list.
std::vector<Engine::Ref<Engine::GameObject>> SceneObjectExt::GetSavedObjects() { return Saved().m_saved_objects; }

std::string SceneObjectExt::LayerName(Engine::GameObject* obj) {
    if (!Engine::Ref<Engine::GameObject>(obj)) return {};
    return Engine::LayerMask::LayerToName(obj->layer());
}

void SceneObjectExt::ChangeLayersRecursively(Engine::Transform* transform, std::string_view layerName) {
    const int layer = Engine::LayerMask::NameToLayer(layerName);
    if (layer < 0) {
        Engine::Debug::LogError("ChangeLayersRecursively: no layer is named '" + std::string(layerName) + "'");
        return;
    }
    // The name is resolved once; the recursion works on the number.
    ChangeLayersRecursively(transform, layer);
}

void SceneObjectExt::ChangeLayersRecursively(Engine::Transform* transform, int layer) {
    if (!transform) return;
    transform->gameObject()->SetLayer(layer);
    for (Engine::Transform* c : transform->children()) ChangeLayersRecursively(c, layer);
}

}  // namespace Zorvik
