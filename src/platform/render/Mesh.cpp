/*
 * Stores mesh geometry as sub-meshes of checked indices, named blend shapes with weighted frames,
 * and a set of shared built-in meshes. Data goes in by order of dependence: vertices and the
 * sub-mesh count first, then indices, which are checked against both. Setters throw on bad input,
 * while getters answer a bad index with an empty or default result. Index lists and topologies run
 * in parallel, as do blend-shape names and their frames, so each pair must change together.
 */
#include "platform/render/Mesh.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Engine {

void Mesh::SetSubMeshCount(int count) {
    const std::size_t n = count < 0 ? 0 : static_cast<std::size_t>(count);
    m_subMeshes.resize(n);
    // Resized along with the index lists so one sub-mesh number fits both. Kept sub-meshes retain
    // their topology; new ones are empty triangle lists.
    m_topologies.resize(n, MeshTopology::Triangles);
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    SetIndices(std::move(triangles), MeshTopology::Triangles, subMesh);
}

void Mesh::SetIndices(std::vector<int> indices, MeshTopology topology, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) throw std::out_of_range("Mesh::SetTriangles: no such sub-mesh");
    if (topology == MeshTopology::Triangles && indices.size() % 3 != 0)
        throw std::invalid_argument("Mesh::SetTriangles: not whole triangles");
    // The highest index allowed, not a count: with 70000 vertices and 16-bit indices, 65535 passes
    // and 65536 throws.
    const int limit = indexFormat == IndexFormat::UInt16 ? 0xFFFF : std::numeric_limits<int>::max();
    for (int i : indices) {
        if (i < 0 || i >= vertexCount()) throw std::invalid_argument("Mesh::SetTriangles: index outside the vertices");
        if (i > limit) throw std::invalid_argument("Mesh::SetTriangles: index too wide for 16-bit indices");
    }
    // Stored only after every check has passed, so a throw leaves the sub-mesh as it was.
    m_subMeshes[static_cast<std::size_t>(subMesh)] = std::move(indices);
    m_topologies[static_cast<std::size_t>(subMesh)] = topology;
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return {};
    // Lines, points and the like give an empty list here; GetIndices returns them whatever the
    // topology.
    if (m_topologies[static_cast<std::size_t>(subMesh)] != MeshTopology::Triangles) return {};
    return m_subMeshes[static_cast<std::size_t>(subMesh)];
}

const std::vector<int>& Mesh::GetIndices(int subMesh) const {
    static const std::vector<int> none;
    if (subMesh < 0 || subMesh >= subMeshCount()) return none;
    return m_subMeshes[static_cast<std::size_t>(subMesh)];
}

MeshTopology Mesh::GetTopology(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return MeshTopology::Triangles;
    return m_topologies[static_cast<std::size_t>(subMesh)];
}

void Mesh::Clear() {
    m_vertices.clear();
    m_normals.clear();
    m_tangents.clear();
    m_uv.clear();
    m_boneWeights.clear();
    // The sub-meshes themselves go, not just their indices, so SetSubMeshCount is needed again
    // before SetIndices.
    m_subMeshes.clear();
    m_topologies.clear();
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Seeded with the first vertex, so the origin is included only if the vertices span it.
    Bounds b(m_vertices.front(), Vector3::zero);
    for (const Vector3& v : m_vertices) b.Encapsulate(v);
    bounds = b;
}

void Mesh::AddBlendShape(std::string name) {
    // Names must be unique because GetBlendShapeIndex returns the first match, which would hide a
    // second shape.
    if (GetBlendShapeIndex(name) != -1) throw std::invalid_argument("Mesh::AddBlendShape: '" + name + "' exists");
    m_blendShapes.push_back(std::move(name));
    m_frames.emplace_back();
}

void Mesh::AddBlendShapeFrame(const std::string& name, float frameWeight, std::vector<Vector3> deltaVertices,
                              std::vector<Vector3> deltaNormals, std::vector<Vector3> deltaTangents) {
    int index = GetBlendShapeIndex(name);
    if (index == -1) {
        AddBlendShape(name);
        index = blendShapeCount() - 1;
    }
    // Taken after AddBlendShape, which may reallocate m_frames and would invalidate an earlier
    // reference.
    auto& frames = m_frames[static_cast<std::size_t>(index)];
    // Each weight must be strictly above the last: after 50 and 100, another 100 or an 80 throws.
    // Written as a negated comparison, it refuses NaN after the first frame too.
    if (!frames.empty() && !(frameWeight > frames.back().weight))
        throw std::invalid_argument("Mesh::AddBlendShapeFrame: frame weights must rise");
    frames.push_back(BlendShapeFrame{frameWeight, std::move(deltaVertices), std::move(deltaNormals),
                                     std::move(deltaTangents)});
}

const std::vector<Mesh::BlendShapeFrame>& Mesh::GetBlendShapeFrames(int index) const {
    static const std::vector<BlendShapeFrame> kNone;
    if (index < 0 || index >= blendShapeCount()) return kNone;
    return m_frames[static_cast<std::size_t>(index)];
}

std::string Mesh::GetBlendShapeName(int index) const {
    if (index < 0 || index >= blendShapeCount()) return {};
    return m_blendShapes[static_cast<std::size_t>(index)];
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_blendShapes.size(); ++i)
        if (m_blendShapes[i] == name) return static_cast<int>(i);
    return -1;
}

// Names match exactly, including case, and an unknown one gives null. Callers receive the same
// object each time, so changing it changes it for everyone; copy the data to modify it.
std::shared_ptr<Mesh> Mesh::Builtin(std::string_view name) {
    // Made once per process and never changed by the engine; shared like assets.
    static const std::array<std::pair<std::string_view, std::shared_ptr<Mesh>>, 6> kMeshes = {{
        {"Cube", std::make_shared<Mesh>("Cube", Bounds(Vector3::zero, Vector3(1, 1, 1)))},
        {"Sphere", std::make_shared<Mesh>("Sphere", Bounds(Vector3::zero, Vector3(1, 1, 1)))},
        {"Capsule", std::make_shared<Mesh>("Capsule", Bounds(Vector3::zero, Vector3(1, 2, 1)))},
        {"Cylinder", std::make_shared<Mesh>("Cylinder", Bounds(Vector3::zero, Vector3(1, 2, 1)))},
        {"Plane", std::make_shared<Mesh>("Plane", Bounds(Vector3::zero, Vector3(10, 0, 10)))},
        {"Quad", [] {
             // Facing -z, as colliders and cameras looking along +z see it.
             auto quad = std::make_shared<Mesh>("Quad", Bounds(Vector3::zero, Vector3(1, 1, 0)));
             quad->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
             quad->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
             quad->SetSubMeshCount(1);
             // The winding sets the facing: for 0, 3, 1 the edges (1, 1, 0) and (1, 0, 0) have the
             // cross product (0, 0, -1), and 3, 0, 2 gives the same direction. Swapping two
             // indices would turn that triangle around.
             quad->SetTriangles({0, 3, 1, 3, 0, 2}, 0);
             return quad;
         }()},
    }};
    for (const auto& [key, mesh] : kMeshes)
        if (key == name) return mesh;
    return nullptr;
}

}  // namespace Engine
