#include "platform/render/Mesh.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace Engine {

void Mesh::SetSubMeshCount(int count) { m_subMeshes.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) throw std::out_of_range("Mesh::SetTriangles: no such sub-mesh");
    if (triangles.size() % 3 != 0) throw std::invalid_argument("Mesh::SetTriangles: not whole triangles");
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) throw std::invalid_argument("Mesh::SetTriangles: index outside the vertices");
    m_subMeshes[static_cast<std::size_t>(subMesh)] = std::move(triangles);
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return {};
    return m_subMeshes[static_cast<std::size_t>(subMesh)];
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        bounds = Bounds();
        return;
    }
    Bounds b(m_vertices.front(), Vector3::zero);
    for (const Vector3& v : m_vertices) b.Encapsulate(v);
    bounds = b;
}

void Mesh::AddBlendShape(std::string name) {
    if (GetBlendShapeIndex(name) != -1) throw std::invalid_argument("Mesh::AddBlendShape: '" + name + "' exists");
    m_blendShapes.push_back(std::move(name));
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

std::shared_ptr<Mesh> Mesh::Builtin(std::string_view name) {
    // Made once per process and never changed by the engine; shared like assets.
    static const std::array<std::pair<std::string_view, std::shared_ptr<Mesh>>, 6> kMeshes = {{
        {"Cube", std::make_shared<Mesh>("Cube", Bounds(Vector3::zero, Vector3(1, 1, 1)))},
        {"Sphere", std::make_shared<Mesh>("Sphere", Bounds(Vector3::zero, Vector3(1, 1, 1)))},
        {"Capsule", std::make_shared<Mesh>("Capsule", Bounds(Vector3::zero, Vector3(1, 2, 1)))},
        {"Cylinder", std::make_shared<Mesh>("Cylinder", Bounds(Vector3::zero, Vector3(1, 2, 1)))},
        {"Plane", std::make_shared<Mesh>("Plane", Bounds(Vector3::zero, Vector3(10, 0, 10)))},
        {"Quad", std::make_shared<Mesh>("Quad", Bounds(Vector3::zero, Vector3(1, 1, 0)))},
    }};
    for (const auto& [key, mesh] : kMeshes)
        if (key == name) return mesh;
    return nullptr;
}

}  // namespace Engine
