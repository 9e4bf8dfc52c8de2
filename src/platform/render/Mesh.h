#pragma once
// A mesh as the app sees it: a name, vertices, sub-meshes of triangles, its
// bounds (in the mesh's own space) and named blend shapes. Meshes are
// shared assets: every renderer holding one sees its changes. Nothing is
// drawn; blend-shape weights live on the renderers, not on the mesh.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Mesh : public Asset {
public:
    explicit Mesh(std::string name = {}, Bounds bounds = {}) : Asset(std::move(name)), bounds(bounds) {}

    Bounds bounds;

    const std::vector<Vector3>& vertices() const noexcept { return m_vertices; }
    void SetVertices(std::vector<Vector3> vertices) { m_vertices = std::move(vertices); }
    int vertexCount() const noexcept { return static_cast<int>(m_vertices.size()); }

    // Sub-meshes, each a list of vertex indices, three per triangle.
    int subMeshCount() const noexcept { return static_cast<int>(m_subMeshes.size()); }
    // Grows or shrinks the list; new sub-meshes are empty.
    void SetSubMeshCount(int count);
    // Throws std::out_of_range for a sub-mesh the mesh lacks, and
    // std::invalid_argument for a count not a multiple of 3 or an index
    // outside the vertices.
    void SetTriangles(std::vector<int> triangles, int subMesh);
    // Empty for a sub-mesh the mesh lacks.
    std::vector<int> GetTriangles(int subMesh) const;

    // Fits the bounds to the vertices (empty bounds at the origin without any).
    void RecalculateBounds();

    // Blend shapes by index, in the order they were added.
    int blendShapeCount() const noexcept { return static_cast<int>(m_blendShapes.size()); }
    // Throws std::invalid_argument when the name is taken, as the engine does.
    void AddBlendShape(std::string name);
    // Empty for an index the mesh lacks.
    std::string GetBlendShapeName(int index) const;
    // -1 when no blend shape has that name.
    int GetBlendShapeIndex(std::string_view name) const;

    // The engine's built-in meshes by name, shared: "Cube" (bounds 1 x 1 x 1),
    // "Sphere" (diameter 1), "Capsule" (1 x 2 x 1), "Cylinder" (1 x 2 x 1),
    // "Plane" (10 x 0 x 10), "Quad" (1 x 1 x 0), all centred on the origin;
    // null for another name.
    static std::shared_ptr<Mesh> Builtin(std::string_view name);

private:
    std::vector<Vector3> m_vertices;
    std::vector<std::vector<int>> m_subMeshes;
    std::vector<std::string> m_blendShapes;
};

}  // namespace Engine
