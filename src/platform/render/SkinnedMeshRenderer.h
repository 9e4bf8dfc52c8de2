#pragma once
// Draws a mesh deformed by bones and blend shapes. Headless: it holds what a
// renderer would draw with (mesh, bones, materials, blend weights, shadow
// mode) so that others can read it back. Scene data names it
// "Engine.SkinnedMeshRenderer".
//
// Blend-shape weights are per renderer, one per blend shape of its mesh (0
// until set); a new mesh starts them at 0 again. An index the mesh lacks is
// ignored when set and reads as 0.
//
// materials() are this renderer's own copies (made from the shared ones on
// first use and kept from then on, so sharedMaterials() returns them too);
// SetSharedMaterials / SetMaterials replace the list.

#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Engine {

enum class ShadowCastingMode : int { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    // Out of line: it keeps the type's registration in every link that uses the type.
    ~SkinnedMeshRenderer() override;

    // Keeps skinning while out of every camera's view.
    bool updateWhenOffscreen = false;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    Ref<Transform> rootBone;
    std::vector<Ref<Transform>> bones;
    // The transform whose place light probes are sampled at (none: the renderer's own).
    Ref<Transform> probeAnchor;
    Bounds localBounds;

    const std::shared_ptr<Mesh>& sharedMesh() const noexcept { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    // Fills mesh with a snapshot of the current shape in this renderer's own
    // frame: the blend shapes at their weights, then each vertex moved by its
    // four bone influences (bone's local-to-world times its bind pose, then
    // this renderer's world-to-local). Keeps the sub-meshes and texture
    // coordinates; the snapshot has no bones, weights or blend shapes. An
    // influence naming a bone the renderer lacks is left out.
    void BakeMesh(Mesh& mesh) const;
    // The bounds of that snapshot (what BakeMesh(m) leaves in m.bounds),
    // without making it: only the positions are posed, nothing is copied.
    Bounds BakedBounds() const;

    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const noexcept override { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) override;
    const std::vector<std::shared_ptr<Material>>& materials() override;
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first of materials(); null without any.
    Material* material();
    int materialCount() const noexcept { return static_cast<int>(m_materials.size()); }

private:
    friend void RegisterComponentType<SkinnedMeshRenderer>();
    // Applies the blend shapes at their weights and then the bones to the
    // mesh's positions v, normals n and tangents tg, each as far as it goes
    // (an empty n or tg is left out).
    void Pose(std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<Vector4>& tg) const;
    std::shared_ptr<Mesh> m_mesh;
    std::vector<float> m_weights;
    std::vector<std::shared_ptr<Material>> m_materials;
    bool m_own = false;
};

}  // namespace Engine
