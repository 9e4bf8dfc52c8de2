#pragma once
// Helpers on scene objects: names and paths in the object tree, template
// cloning, asynchronous resource loads, the objects kept across scene loads.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ResourceRequest.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SceneObjectExt {
public:
    // The objects kept across scene loads through KeepAcrossScenes (per runtime).
    class SavedObjects {
    public:
        explicit SavedObjects(Engine::Runtime&) {}
        std::vector<Engine::Ref<Engine::GameObject>> m_saved_objects;
    };

    // Polls one asynchronous load, then calls its action and removes itself.
    class LoadingObject : public Engine::Behaviour {
    public:
        Engine::ResourceRequestPtr request;
        std::function<void(std::shared_ptr<Engine::Asset>)> action;
        std::string m_path;
        void Update() override;
    };

    // "<null>" for a missing object, "/Root" for a root, "/Root/B/C" below it.
    static std::string QualifiedName(const Engine::Ref<Engine::GameObject>& obj);
    // "B/C" for C under B under root; none when root is not an ancestor.
    static std::optional<std::string> PathRelativeTo(const Engine::Ref<Engine::GameObject>& obj,
                                                     const Engine::Ref<Engine::GameObject>& root);

    // A clone named "<template name> (<name>)" ("Clone" when name is empty,
    // line breaks as spaces) under parent, with the template's world position,
    // rotation and local scale and, for an interface element, its anchors,
    // offsets and anchored 3D position; active as setActive says.
    static Engine::GameObject* CloneTemplate(Engine::GameObject* tmpl, Engine::Transform* parent);
    static Engine::GameObject* CloneTemplate(Engine::GameObject* tmpl, Engine::Transform* parent,
                                             std::string_view name, bool setActive);
    // The same from a template asset; the template's own pose counts as its
    // world placement.
    static Engine::GameObject* CloneTemplate(const std::shared_ptr<Engine::Template>& tmpl,
                                             Engine::Transform* parent, std::string_view name, bool setActive);
    static std::string CloneName(std::string_view templateName, std::string_view name);

    // The other children of the object's parent, in child order (none for a root).
    static std::vector<Engine::GameObject*> GetPeers(Engine::GameObject* obj);
    static std::vector<Engine::GameObject*> GetPeers(Engine::GameObject* obj, bool active);

    // Loads the resource at path asynchronously and calls action with it (null
    // when missing, after the line "Null request.asset in LoadingObject:" + path).
    static void LoadAsync(Engine::GameObject* obj, std::string path,
                          std::function<void(std::shared_ptr<Engine::Asset>)> action);
    // Runs action at the next drain of the worker pool's main-thread queue.
    static void OnMainThread(std::function<void()> action);

    // The first descendant named name (inactive included, depth-first, each
    // child before its own children); the object itself is not tested.
    static Engine::GameObject* FindWithInactive(Engine::GameObject* obj, std::string_view name);

    static void KeepAcrossScenes(Engine::GameObject* obj, bool remember);
    // Forgets the object's first saved entry, then destroys it.
    static void Destroy(Engine::GameObject* obj, double delay_s = 0);
    static std::vector<Engine::Ref<Engine::GameObject>> GetSavedObjects();

    // The name of the object's layer (empty for a missing object or an
    // unnamed layer).
    static std::string LayerName(Engine::GameObject* obj);

    // The layer of the transform's object, then of each child's subtree.
    static void ChangeLayersRecursively(Engine::Transform* transform, int layer);
    // By the layer's name; a name no layer has logs an error and changes nothing.
    static void ChangeLayersRecursively(Engine::Transform* transform, std::string_view layerName);

    template <class T>
    static T* GetComponentInChildren(Engine::GameObject* obj, bool includeInactive) {
        if (!obj) return nullptr;
        return includeInactive ? GetComponentInChildrenIncludeInactive<T>(obj) : obj->GetComponentInChildren<T>(false);
    }
    // The object's own component, else the first in each child's subtree, in
    // child order, inactive objects included.
    template <class T>
    static T* GetComponentInChildrenIncludeInactive(Engine::GameObject* obj) {
        return obj ? obj->GetComponentInChildren<T>(true) : nullptr;
    }

private:
    static void Place(Engine::GameObject* clone, const Engine::Vector3& position, const Engine::Quaternion& rotation,
                      const Engine::Vector3& scale, std::string name, bool setActive);
};

}  // namespace Zorvik
