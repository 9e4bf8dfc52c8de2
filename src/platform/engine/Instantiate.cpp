/*
 * Copies object trees, from a template's data or from a live object. The template path hands its
 * data straight to Build, while the live path first writes the tree to JSON and passes on the
 * external references collected on the way, so both kinds of copy come out of the same builder.
 * Build keeps one order: open the batch, build the tree, set the pose, resolve references, close
 * the batch.
 */
#include "platform/engine/Instantiate.h"

#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/SceneManager.h"

namespace Engine {

namespace {

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

// Builds one root from data inside a batch; the batch ends (and the copy
// wakes) before this returns. A build that throws leaves nothing behind.
GameObject* Build(const nlohmann::json& data, const std::string& name, Transform* parent, const Pose* worldPose,
                  FieldReadContext& ctx) {
    // A null parent is valid and means a root of the active scene. A destroyed one gives a logged
    // error and a null result, and returns before the batch opens, so there is nothing to undo.
    if (parent && parent->IsDestroyed()) {
        Debug::LogError("Instantiate: the parent of '" + name + "' has been destroyed");
        return nullptr;
    }
    auto& objects = Runtime::Get().Service<ObjectRegistry>();
    SceneData::Builder builder(ctx);
    GameObject* root = nullptr;
    objects.BeginBatch();
    try {
        root = builder.BuildRoot(data, parent ? Scene() : SceneManager::GetActiveScene(), parent, name);
        // Both this and the next step come before EndBatch, so Awake in the copy already sees the
        // final world pose and resolved references.
        if (root && worldPose) root->transform()->SetPositionAndRotation(worldPose->position, worldPose->rotation);
        builder.ResolveReferences();
    } catch (...) {
        // Half-built roots are destroyed while the batch is still open, so none of them wakes. The
        // batch must be closed on this path too, or later objects would stay unwoken.
        for (GameObject* go : builder.roots()) Object::DestroyImmediate(go);
        objects.EndBatch();
        throw;
    }
    objects.EndBatch();
    return root;
}

GameObject* FromTemplate(const Template& original, Transform* parent, const Pose* pose) {
    FieldReadContext ctx;
    return Build(original.data(), original.name() + "(Clone)", parent, pose, ctx);
}

GameObject* FromLive(GameObject* original, Transform* parent, const Pose* pose) {
    if (!original || original->IsDestroyed()) detail::ThrowNullOriginal();
    FieldWriteContext out;
    nlohmann::json data = SceneData::WriteTree(*original, out);
    FieldReadContext in;
    in.externals = std::move(out.externals);
    in.externalAssets = std::move(out.externalAssets);
    Pose kept{original->transform()->position(), original->transform()->rotation()};
    // The data carries the local pose, which is wrong for a copy that loses its parent. An
    // original at local (1,0,0) under an unrotated, unscaled parent at (10,0,0) is therefore
    // placed at (11,0,0).
    if (!pose && !parent) pose = &kept;
    return Build(data, original->name() + "(Clone)", parent, pose, in);
}

}  // namespace

void detail::ThrowNullOriginal() { throw std::invalid_argument("The Object you want to instantiate is null."); }

GameObject* Instantiate(const Template& original, Transform* parent) { return FromTemplate(original, parent, nullptr); }

GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    const Pose pose{position, rotation};
    return FromTemplate(original, parent, &pose);
}

GameObject* Instantiate(const std::shared_ptr<Template>& original, Transform* parent) {
    if (!original) detail::ThrowNullOriginal();
    return Instantiate(*original, parent);
}

GameObject* Instantiate(const std::shared_ptr<Template>& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original) detail::ThrowNullOriginal();
    return Instantiate(*original, position, rotation, parent);
}

GameObject* Instantiate(GameObject* original, Transform* parent) { return FromLive(original, parent, nullptr); }

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    const Pose pose{position, rotation};
    return FromLive(original, parent, &pose);
}

}  // namespace Engine
