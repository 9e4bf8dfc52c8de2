/*
 * Turns JSON into live objects and a live tree back into JSON. A Builder creates each object,
 * applies its settings, transform and components, then descends into its children, filing every
 * object under a name path and a position path. References met on the way wait in the read
 * context, so ResolveReferences belongs after the last BuildRoot, when all targets can be looked
 * up. WriteTree describes references inside the tree by the same kind of position path, which lets
 * a copy built from its output point at its own objects.
 */
#include "platform/engine/SceneData.h"

#include <unordered_map>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeName.h"

namespace Engine {

namespace {

// A value of another type counts as missing: "name": 5 gives the fallback.
std::string StringOr(const nlohmann::json& data, const char* key, std::string fallback) {
    auto it = data.find(key);
    return (it != data.end() && it->is_string()) ? it->get<std::string>() : std::move(fallback);
}

}  // namespace

// Keys that are missing or fail to read leave that part of the transform as it was; one bad key
// does not stop the others.
void SceneData::ReadTransform(const nlohmann::json& data, Transform& transform, const std::string& objectName) {
    if (data.is_null()) return;
    if (!data.is_object()) {
        Debug::LogError("SceneData: \"transform\" of '" + objectName + "' is not an object");
        return;
    }
    FieldReadContext none;
    // Reads into the caller's local copy and reports success, so a value left half read by an
    // exception never reaches the transform.
    auto read = [&](const char* key, auto& value) {
        auto it = data.find(key);
        if (it == data.end()) return false;
        try {
            FieldCodec<std::decay_t<decltype(value)>>::Read(*it, value, none);
            return true;
        } catch (const std::exception& e) {
            Debug::LogError("SceneData: transform " + std::string(key) + " of '" + objectName + "': " + e.what());
            return false;
        }
    };
    Vector3 position = transform.localPosition();
    if (read("position", position)) transform.SetLocalPosition(position);
    Quaternion rotation = transform.localRotation();
    Vector3 euler;
    // "rotation" wins over "euler", which is tried when the first is missing or unreadable.
    // Normalising lets data hold any scale of a quaternion: (0, 0, 0, 2) becomes (0, 0, 0, 1).
    if (read("rotation", rotation))
        transform.SetLocalRotation(rotation.normalized());
    else if (read("euler", euler))
        transform.SetLocalRotation(Quaternion::Euler(euler));
    Vector3 scale = transform.localScale();
    if (read("scale", scale)) transform.SetLocalScale(scale);
}

GameObject* SceneData::Builder::BuildRoot(const nlohmann::json& data, Scene scene, Transform* parent,
                                          const std::string& rootName) {
    if (!data.is_object()) {
        Debug::LogError("SceneData: an object entry is not a JSON object; skipped");
        return nullptr;
    }
    const std::string dataName = StringOr(data, "name", "GameObject");
    const int index = m_roots++;
    // The name path uses the name from the data even when rootName renames the object, so
    // references written against the data still match. Depth -1 marks a root for BuildObject.
    return BuildObject(data, scene, parent, rootName.empty() ? dataName : rootName, "/" + dataName,
                       "@/" + std::to_string(index), -1);
}

GameObject* SceneData::Builder::BuildObject(const nlohmann::json& data, Scene scene, Transform* parent,
                                            const std::string& name, const std::string& path,
                                            const std::string& indexPath, int depth) {
    // The scene matters only without a parent. When creation fails, the whole subtree is left out.
    GameObject* go = parent ? GameObject::Create(name, parent) : GameObject::CreateInScene(name, scene);
    if (!go) return nullptr;
    if (depth < 0) {
        m_builtRoots.push_back(go);
        depth = 0;
    }
    m_byPath.emplace(path, go);  // the first object of a path keeps it
    // Position paths tell apart siblings that share a name: two "Lamp" children of the first root
    // share one name path but have "@/0/0" and "@/0/1".
    m_byPath.emplace(indexPath, go);

    if (auto it = data.find("layer"); it != data.end()) {
        // Compared as 64 bits before narrowing to int, so 4294967296 is refused instead of
        // wrapping to layer 0.
        if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= 31)
            go->SetLayer(it->get<int>());
        else
            Debug::LogError("SceneData: layer of '" + name + "' is not an integer 0..31");
    }
    if (auto it = data.find("tag"); it != data.end() && it->is_string()) go->SetTag(it->get<std::string>());
    // Done before components are added, so they join an object that is already inactive.
    if (auto it = data.find("active"); it != data.end() && it->is_boolean() && !it->get<bool>()) go->SetActive(false);
    if (auto it = data.find("transform"); it != data.end()) ReadTransform(*it, *go->transform(), name);

    if (auto it = data.find("components"); it != data.end()) {
        if (it->is_array()) {
            // A component may refer to an object that is not built yet; m_ctx keeps such
            // references for ResolveReferences.
            for (const auto& c : *it) ComponentRegistry::AddFromData(*go, c, m_ctx);
        } else {
            Debug::LogError("SceneData: \"components\" of '" + name + "' is not an array");
        }
    }
    if (auto it = data.find("children"); it != data.end()) {
        if (!it->is_array()) {
            Debug::LogError("SceneData: \"children\" of '" + name + "' is not an array");
        } else if (depth + 1 >= kMaxDepth && !it->empty()) {
            Debug::LogError("SceneData: objects under '" + path + "' nest deeper than " + std::to_string(kMaxDepth) +
                            " levels; skipped");
        } else {
            std::size_t i = 0;
            for (const auto& child : *it) {
                // Counts skipped entries too, so the number is the child's place in the JSON
                // array.
                const std::string childIndexPath = indexPath + "/" + std::to_string(i++);
                if (!child.is_object()) {
                    Debug::LogError("SceneData: a child of '" + name + "' is not a JSON object; skipped");
                    continue;
                }
                const std::string childName = StringOr(child, "name", "GameObject");
                BuildObject(child, scene, go->transform(), childName, path + "/" + childName, childIndexPath,
                            depth + 1);
            }
        }
    }
    return go;
}

// A reference that cannot be resolved is logged and its assign is not called; the remaining ones
// still go ahead.
void SceneData::Builder::ResolveReferences() {
    for (auto& d : m_ctx.TakeDeferred()) {
        auto it = m_byPath.find(d.path);
        GameObject* go = it == m_byPath.end() ? nullptr : it->second;
        if (!go || go->IsDestroyed()) {
            Debug::LogWarning("SceneData: reference '" + d.path + "' of " + d.where + " not found");
            continue;
        }
        Component* picked = nullptr;
        // Without an index the reference means the object itself, and assign receives a null
        // component.
        if (d.componentIndex) {
            picked = (*d.componentIndex >= 0 && *d.componentIndex < go->componentCount())
                         ? go->GetComponentAt(*d.componentIndex)
                         : nullptr;
            if (!picked) {
                Debug::LogWarning("SceneData: reference '" + d.path + "' of " + d.where + ": no component " +
                                  std::to_string(*d.componentIndex));
                continue;
            }
        }
        d.assign(go, picked);
    }
}

// Works in two passes: the first gives every object its path and every component its index, the
// second writes the data. A field may refer to an object written later, so the look-ups must be
// complete before any field is written.
nlohmann::json SceneData::WriteTree(const GameObject& root, FieldWriteContext& ctx) {
    // Position paths of every object of the tree, and the data index of each
    // written component, so references inside the tree map to the clone.
    std::unordered_map<const GameObject*, std::string> paths;
    std::unordered_map<const Component*, int> componentIndex;
    std::vector<std::pair<const GameObject*, std::string>> stack{{&root, "@/0"}};
    while (!stack.empty()) {
        // Copied rather than bound by reference, because pop_back destroys the entry.
        auto [go, path] = stack.back();
        stack.pop_back();
        paths.emplace(go, path);
        int written = 0;
        for (int i = 0; i < go->componentCount(); ++i) {
            const Component* c = go->GetComponentAt(i);
            // Indexes count what the data will hold, not the live list. With a transform, an
            // unregistered component and a registered one, the last is at live index 2 but gets 1.
            // Component 0 counts although it is written under "transform".
            if (i == 0 || ComponentRegistry::FindFor(*c)) componentIndex.emplace(c, written++);
        }
        const auto& children = go->transform()->children();
        for (std::size_t i = 0; i < children.size(); ++i)
            stack.emplace_back(children[i]->gameObject(), path + "/" + std::to_string(i));
    }
    ctx.pathOf = [&paths](const GameObject* go) -> std::optional<std::string> {
        auto it = paths.find(go);
        // Objects outside the tree have no path; the field writer is told so by an empty result.
        if (it == paths.end()) return std::nullopt;
        return it->second;
    };
    ctx.componentIndexOf = [&componentIndex](const Component* c) -> std::optional<int> {
        auto it = componentIndex.find(c);
        if (it == componentIndex.end()) return std::nullopt;
        return it->second;
    };

    // A std::function, so that the lambda can call itself for the children.
    std::function<nlohmann::json(const GameObject&)> write = [&](const GameObject& go) {
        const Transform& t = *go.transform();
        const Vector3 p = t.localPosition();
        const Quaternion q = t.localRotation();
        const Vector3 s = t.localScale();
        nlohmann::json data = {
            {"name", go.name()},
            {"active", go.activeSelf()},
            {"layer", go.layer()},
            {"tag", go.tag()},
            {"transform",
             {{"position", {p.x, p.y, p.z}}, {"rotation", {q.x, q.y, q.z, q.w}}, {"scale", {s.x, s.y, s.z}}}}};
        nlohmann::json components = nlohmann::json::array();
        // Starts at 1 because the transform has been written above.
        for (int i = 1; i < go.componentCount(); ++i) {
            const Component* c = go.GetComponentAt(i);
            const ComponentType* type = ComponentRegistry::FindFor(*c);
            if (!type) {
                Debug::LogWarning("Instantiate: component " + DottedTypeName(typeid(*c)) + " on '" + go.name() +
                                  "' is not registered; the clone goes without it");
                continue;
            }
            nlohmann::json entry = {{"type", type->name}, {"fields", ComponentRegistry::WriteFields(*type, *c, ctx)}};
            if (auto* b = dynamic_cast<const Behaviour*>(c)) entry["enabled"] = b->enabled();
            components.push_back(std::move(entry));
        }
        data["components"] = std::move(components);
        nlohmann::json children = nlohmann::json::array();
        // Same order as in the first pass; otherwise the position paths would name the wrong
        // children.
        for (const Transform* child : t.children()) children.push_back(write(*child->gameObject()));
        data["children"] = std::move(children);
        return data;
    };
    nlohmann::json out = write(root);
    // Both look-ups refer to maps local to this call, so they are cleared before ctx outlives
    // them.
    ctx.pathOf = nullptr;
    ctx.componentIndexOf = nullptr;
    return out;
}

}  // namespace Engine
