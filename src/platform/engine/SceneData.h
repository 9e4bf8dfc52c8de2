#pragma once
// Scenes and object templates as JSON, and the object trees built from them.
//
// Scene file (resources/scenes/<Name>.json):
//   {"name": "Boot", "objects": [ <object>, ... ]}
// Object (also the whole of a template file):
//   {"name": "A",                     default "GameObject"
//    "active": true,                  default true
//    "layer": 0, "tag": "Untagged",
//    "transform": {"position": [0,0,0],
//                  "rotation": [0,0,0,1]   (quaternion x,y,z,w) or "euler": [x,y,z] (degrees),
//                  "scale": [1,1,1]},      all local, all optional
//    "components": [{"type": "Zorvik.Boot", "enabled": true, "fields": {...}}, ...],
//    "children": [ <object>, ... ]}
// Field values and references are described in FieldCodec.h. A reference
// path names objects by name from a root ("/A/B"; first of a name wins), or
// by position ("@/0/2": root 0, its child 2), which is what cloning writes.
//
// Building runs inside an ObjectRegistry batch (the caller's): nothing wakes
// until the whole tree exists and its references are resolved.

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Scene.h"

namespace Engine {

class GameObject;
class Transform;

class SceneData {
public:
    // Caps how deep a tree may nest; deeper objects are skipped with an error
    // (scene data can come from downloaded packages).
    static constexpr int kMaxDepth = 128;

    // One build: create the roots, then resolve the references.
    class Builder {
    public:
        explicit Builder(FieldReadContext& ctx) : m_ctx(ctx) {}

        // A root built from `data`: under parent when given (the reference
        // root is then this object), else a root of `scene`. `rootName`
        // replaces the data's name when not empty. Null when data is not an
        // object (logged).
        GameObject* BuildRoot(const nlohmann::json& data, Scene scene, Transform* parent,
                              const std::string& rootName = {});
        // Resolves every reference read so far against the built roots.
        void ResolveReferences();
        // The roots built so far (for clean-up when a build fails).
        const std::vector<GameObject*>& roots() const noexcept { return m_builtRoots; }

    private:
        GameObject* BuildObject(const nlohmann::json& data, Scene scene, Transform* parent, const std::string& name,
                                const std::string& path, const std::string& indexPath, int depth);

        FieldReadContext& m_ctx;
        std::map<std::string, GameObject*> m_byPath;
        std::vector<GameObject*> m_builtRoots;
        int m_roots = 0;
    };

    // Reads a local pose from a "transform" object; bad values are logged and left as they were.
    static void ReadTransform(const nlohmann::json& data, Transform& transform, const std::string& objectName);

    // The data of a live tree, for cloning: registered components only (the
    // others are skipped with a warning), references inside the tree as
    // position paths, references outside it and assets kept by the context.
    static nlohmann::json WriteTree(const GameObject& root, FieldWriteContext& ctx);
};

}  // namespace Engine
