/*
 * Turns a mesh into its current shape on the CPU and keeps the blend weights and materials that
 * belong to one renderer. Pose does the deforming, in place on copies of the mesh's arrays: first
 * the blend shape deltas, then the blended bone matrices. BakeMesh and BakedBounds both go through
 * it, so a snapshot and its bounds agree. Materials start out shared and are copied on the first
 * call of materials(), with m_own recording which state the list is in.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/engine/ComponentRegistry.h"

// The fields name the members themselves, not the setters, so loading a mesh this way does not
// size m_weights, and loaded materials count as shared until materials() copies them.
ZORVIK_REGISTER_COMPONENT(Engine::SkinnedMeshRenderer, "Engine.SkinnedMeshRenderer",
                          Engine::Field("enabled", &Engine::SkinnedMeshRenderer::enabled),
                          Engine::Field("shadowCastingMode", &Engine::SkinnedMeshRenderer::shadowCastingMode),
                          Engine::Field("rootBone", &Engine::SkinnedMeshRenderer::rootBone),
                          Engine::Field("bones", &Engine::SkinnedMeshRenderer::bones),
                          Engine::Field("probeAnchor", &Engine::SkinnedMeshRenderer::probeAnchor),
                          Engine::Field("updateWhenOffscreen", &Engine::SkinnedMeshRenderer::updateWhenOffscreen),
                          Engine::Field("sharedMaterials", &Engine::SkinnedMeshRenderer::m_materials),
                          // Weights follow the mesh's blend shapes as they are first set.
                          Engine::Field("sharedMesh", &Engine::SkinnedMeshRenderer::m_mesh));

namespace Engine {

SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = std::move(mesh);
    m_weights.assign(m_mesh ? static_cast<std::size_t>(m_mesh->blendShapeCount()) : 0, 0.0f);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // The mesh may have gained blend shapes since it was set.
    const int count = m_mesh ? m_mesh->blendShapeCount() : 0;
    if (index < 0 || index >= count) return;
    if (m_weights.size() < static_cast<std::size_t>(count)) m_weights.resize(static_cast<std::size_t>(count), 0.0f);
    m_weights[static_cast<std::size_t>(index)] = weight;
}

namespace {

// The delta scale of each frame for a weight, as the engine blends: below the
// first frame it scales that frame; between two it blends them.
void AddShape(const Mesh::BlendShapeFrame* lo, const Mesh::BlendShapeFrame& hi, float t, std::vector<Vector3>& v,
              std::vector<Vector3>& n, std::vector<Vector4>& tg) {
    // A frame may hold fewer deltas than the mesh has vertices, or none; the remaining vertices
    // get nothing added.
    auto add = [](const std::vector<Vector3>& d, std::size_t i, float s, Vector3& out) {
        if (i < d.size()) out += d[i] * s;
    };
    for (std::size_t i = 0; i < v.size(); ++i) {
        add(hi.deltaVertices, i, t, v[i]);
        if (lo) add(lo->deltaVertices, i, 1.0f - t, v[i]);
        if (i < n.size()) {
            add(hi.deltaNormals, i, t, n[i]);
            if (lo) add(lo->deltaNormals, i, 1.0f - t, n[i]);
        }
        if (i < tg.size()) {
            // Only x, y and z take the delta; w is the handedness sign and must come through
            // unchanged.
            Vector3 t3(tg[i].x, tg[i].y, tg[i].z);
            add(hi.deltaTangents, i, t, t3);
            if (lo) add(lo->deltaTangents, i, 1.0f - t, t3);
            tg[i] = Vector4(t3.x, t3.y, t3.z, tg[i].w);
        }
    }
}

}  // namespace

void SkinnedMeshRenderer::Pose(std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<Vector4>& tg) const {
    if (m_mesh) {
        for (int s = 0; s < m_mesh->blendShapeCount(); ++s) {
            const float w = GetBlendShapeWeight(s);
            const auto& frames = m_mesh->GetBlendShapeFrames(s);
            if (w == 0.0f || frames.empty()) continue;
            // Stops at the first frame whose weight is not below w, or at the last one. With
            // frames at 50 and 100, a weight of 25 scales frame 0 by 0.5, and 75 mixes the two by
            // half. Past the last frame the line is extended: 120 gives t = 70 / 50 = 1.4, so
            // frame 1 counts 1.4 and frame 0 counts -0.4.
            std::size_t f = 0;
            while (f + 1 < frames.size() && w > frames[f].weight) ++f;
            if (f == 0) {
                AddShape(nullptr, frames[0], w / frames[0].weight, v, n, tg);
            } else {
                const auto& lo = frames[f - 1];
                const auto& hi = frames[f];
                AddShape(&lo, hi, (w - lo.weight) / (hi.weight - lo.weight), v, n, tg);
            }
        }
        const auto& weights = m_mesh->boneWeights();
        const auto& poses = m_mesh->bindposes();
        if (!weights.empty() && !bones.empty()) {
            const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
            std::vector<Matrix4x4> skin(bones.size(), Matrix4x4::zero);
            std::vector<bool> valid(bones.size(), false);
            for (std::size_t b = 0; b < bones.size(); ++b) {
                // A bone that is missing or has no bind pose stays invalid; blending in its zero
                // matrix would drag vertices towards the origin.
                if (!bones[b] || b >= poses.size()) continue;
                skin[b] = toLocal * bones[b]->localToWorldMatrix() * poses[b];
                valid[b] = true;
            }
            for (std::size_t i = 0; i < v.size() && i < weights.size(); ++i) {
                const BoneWeight& bw = weights[i];
                const int idx[4] = {bw.boneIndex0, bw.boneIndex1, bw.boneIndex2, bw.boneIndex3};
                const float wt[4] = {bw.weight0, bw.weight1, bw.weight2, bw.weight3};
                Vector3 p, nn, tt;
                float total = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    if (wt[k] == 0.0f || idx[k] < 0 || static_cast<std::size_t>(idx[k]) >= bones.size() ||
                        !valid[static_cast<std::size_t>(idx[k])])
                        continue;
                    const Matrix4x4& m = skin[static_cast<std::size_t>(idx[k])];
                    p += m.MultiplyPoint3x4(v[i]) * wt[k];
                    if (i < n.size()) nn += m.MultiplyVector(n[i]) * wt[k];
                    if (i < tg.size()) tt += m.MultiplyVector(Vector3(tg[i].x, tg[i].y, tg[i].z)) * wt[k];
                    total += wt[k];
                }
                if (total <= 0.0f) continue;  // no bone moves it: it stays where the mesh has it
                // Dividing by the weights actually used makes up for skipped influences: with 0.6
                // on a valid bone and 0.4 on a missing one, p holds 0.6 of the position and total
                // is 0.6, so the vertex follows the valid bone fully.
                v[i] = p / total;
                if (i < n.size()) n[i] = nn.normalized();
                if (i < tg.size()) {
                    const Vector3 t3 = tt.normalized();
                    tg[i] = Vector4(t3.x, t3.y, t3.z, tg[i].w);
                }
            }
        }
    }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& mesh) const {
    std::vector<Vector3> v = m_mesh ? m_mesh->vertices() : std::vector<Vector3>{};
    std::vector<Vector3> n = m_mesh ? m_mesh->normals() : std::vector<Vector3>{};
    std::vector<Vector4> tg = m_mesh ? m_mesh->tangents() : std::vector<Vector4>{};
    Pose(v, n, tg);
    mesh.indexFormat = IndexFormat::UInt32;
    // The old triangles go before the vertices change, so no index is left pointing past a shorter
    // vertex list. mesh must not be m_mesh itself, whose sub-meshes are read only further down.
    mesh.SetSubMeshCount(0);
    mesh.SetVertices(std::move(v));
    mesh.SetNormals(std::move(n));
    mesh.SetTangents(std::move(tg));
    mesh.SetUVs(m_mesh ? m_mesh->uv() : std::vector<Vector2>{});
    mesh.SetBoneWeights({});
    mesh.SetBindposes({});
    const int subs = m_mesh ? m_mesh->subMeshCount() : 0;
    mesh.SetSubMeshCount(subs);
    for (int s = 0; s < subs; ++s) mesh.SetTriangles(m_mesh->GetTriangles(s), s);
    mesh.RecalculateBounds();
}

Bounds SkinnedMeshRenderer::BakedBounds() const {
    // Only the positions: Pose leaves out the normals and tangents it is not given.
    std::vector<Vector3> v = m_mesh ? m_mesh->vertices() : std::vector<Vector3>{};
    std::vector<Vector3> n;
    std::vector<Vector4> tg;
    Pose(v, n, tg);
    if (v.empty()) return Bounds();
    Bounds b(v.front(), Vector3::zero);
    for (const Vector3& p : v) b.Encapsulate(p);
    return b;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    // m_weights may be shorter than the mesh's shape count until a weight is set; the gap reads as
    // 0.
    if (index < 0 || static_cast<std::size_t>(index) >= m_weights.size()) return 0.0f;
    if (!m_mesh || index >= m_mesh->blendShapeCount()) return 0.0f;
    return m_weights[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    // Makes the next materials() copy the new list, so edits made there do not reach the shared
    // materials.
    m_own = false;
}

const std::vector<std::shared_ptr<Material>>& SkinnedMeshRenderer::materials() {
    if (!m_own) {
        // An empty slot gets a default material, so this loop leaves no null entry.
        for (auto& m : m_materials) m = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
        m_own = true;
    }
    return m_materials;
}

void SkinnedMeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    // The given materials count as own at once and are not copied, so other holders see changes
    // made through this renderer.
    m_own = true;
}

Material* SkinnedMeshRenderer::material() {
    // Goes through materials(), so even a read makes the copies; the list keeps ownership of the
    // returned pointer.
    const auto& list = materials();
    return list.empty() ? nullptr : list.front().get();
}

}  // namespace Engine
