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
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Resources.h"
#include "platform/engine/LiveCounter.h"
#include "platform/math/Bounds.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/render/BoneWeight.h"

namespace Engine {

// How wide the stored triangle indices are: 16 bits reach 65,535 vertices.
enum class IndexFormat : int { UInt16 = 0, UInt32 = 1 };
// What a sub-mesh's indices draw: triangles (three per triangle) or points
// (one per index).
enum class MeshTopology : int { Triangles = 0, Points = 5 };

class Mesh : public Asset {
public:
    explicit Mesh(std::string name = {}, Bounds bounds = {}) : Asset(std::move(name)), bounds(bounds) {}

    Bounds bounds;

    const std::vector<Vector3>& vertices() const noexcept { return m_vertices; }
    void SetVertices(std::vector<Vector3> vertices) { m_vertices = std::move(vertices); }
    int vertexCount() const noexcept { return static_cast<int>(m_vertices.size()); }

    // Per-vertex arrays; each is empty or one entry per vertex (the setters
    // do not check: a mesh may be filled array by array).
    const std::vector<Vector3>& normals() const noexcept { return m_normals; }
    void SetNormals(std::vector<Vector3> normals) { m_normals = std::move(normals); }
    const std::vector<Vector4>& tangents() const noexcept { return m_tangents; }
    void SetTangents(std::vector<Vector4> tangents) { m_tangents = std::move(tangents); }
    const std::vector<Vector2>& uv() const noexcept { return m_uv; }
    void SetUVs(std::vector<Vector2> uv) { m_uv = std::move(uv); }
    const std::vector<BoneWeight>& boneWeights() const noexcept { return m_boneWeights; }
    void SetBoneWeights(std::vector<BoneWeight> weights) { m_boneWeights = std::move(weights); }
    // One matrix per bone of the renderer: world-to-bone at bind time.
    const std::vector<Matrix4x4>& bindposes() const noexcept { return m_bindposes; }
    void SetBindposes(std::vector<Matrix4x4> poses) { m_bindposes = std::move(poses); }

    // 16-bit by default, as the engine; SetTriangles refuses an index the
    // format cannot hold rather than wrap it onto another vertex.
    IndexFormat indexFormat = IndexFormat::UInt16;

    // Sub-meshes, each a list of vertex indices, three per triangle.
    int subMeshCount() const noexcept { return static_cast<int>(m_subMeshes.size()); }
    // Grows or shrinks the list; new sub-meshes are empty.
    void SetSubMeshCount(int count);
    // Throws std::out_of_range for a sub-mesh the mesh lacks, and
    // std::invalid_argument for a count not a multiple of 3, an index
    // outside the vertices or above 65,535 in 16-bit format.
    void SetTriangles(std::vector<int> triangles, int subMesh);
    // Empty for a sub-mesh the mesh lacks or one of points.
    std::vector<int> GetTriangles(int subMesh) const;
    // Indices of any topology; the checks of SetTriangles (whole triangles
    // only for Triangles).
    void SetIndices(std::vector<int> indices, MeshTopology topology, int subMesh);
    // Empty for a sub-mesh the mesh lacks.
    const std::vector<int>& GetIndices(int subMesh) const;
    // Triangles for a sub-mesh the mesh lacks.
    MeshTopology GetTopology(int subMesh) const;
    // Drops the vertices, the per-vertex arrays and the sub-meshes; blend
    // shapes stay.
    void Clear();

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
    // Adds a frame (its full weight, usually 100, and per-vertex deltas; empty
    // normal or tangent deltas mean none) to the named shape, adding the shape
    // when it is new. Frames of one shape go in rising weight, else
    // std::invalid_argument.
    void AddBlendShapeFrame(const std::string& name, float frameWeight, std::vector<Vector3> deltaVertices,
                            std::vector<Vector3> deltaNormals = {}, std::vector<Vector3> deltaTangents = {});
    struct BlendShapeFrame {
        float weight = 100.0f;
        std::vector<Vector3> deltaVertices;
        std::vector<Vector3> deltaNormals;
        std::vector<Vector3> deltaTangents;
    };
    // Empty for a shape the mesh lacks or one without frames.
    const std::vector<BlendShapeFrame>& GetBlendShapeFrames(int index) const;

    // The engine's built-in meshes by name, shared: "Cube" (bounds 1 x 1 x 1),
    // "Sphere" (diameter 1), "Capsule" (1 x 2 x 1), "Cylinder" (1 x 2 x 1),
    // "Plane" (10 x 0 x 10), "Quad" (1 x 1 x 0), all centred on the origin;
    // null for another name. Only the quad has vertices and triangles (two,
    // facing -z, texture coordinates 0 to 1 from its lower-left corner).
    static std::shared_ptr<Mesh> Builtin(std::string_view name);

    // Meshes alive in the process.
    static long LiveInstances() noexcept { return LiveCounter<Mesh>::Live(); }

private:
    LiveCounter<Mesh> m_liveCounter;
    std::vector<Vector3> m_vertices;
    std::vector<std::vector<int>> m_subMeshes;
    std::vector<MeshTopology> m_topologies;  // one per sub-mesh
    std::vector<std::string> m_blendShapes;
    std::vector<std::vector<BlendShapeFrame>> m_frames;  // one list per blend shape
    std::vector<Vector3> m_normals;
    std::vector<Vector4> m_tangents;
    std::vector<Vector2> m_uv;
    std::vector<BoneWeight> m_boneWeights;
    std::vector<Matrix4x4> m_bindposes;
};

// In data a mesh is a built-in one by name ({"builtin": "Sphere"}), a mesh
// resource by path ({"resource": "Avatar/Meshes/Body/Head"}), or null. One
// codec for every component field of this type, so every reader agrees. A
// clone shares the mesh it copies, as renderers share meshes.
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Mesh>& value, FieldReadContext& ctx) {
        if (j.is_object()) {
            if (auto name = j.find("builtin"); name != j.end()) {
                if (!name->is_string()) throw FieldFormatError("expected {\"builtin\": name}");
                auto mesh = Mesh::Builtin(name->get<std::string>());
                if (!mesh) throw FieldFormatError("no built-in mesh '" + name->get<std::string>() + "'");
                value = std::move(mesh);
                return;
            }
        }
        if (j.is_null()) {
            value.reset();
            return;
        }
        if (!j.is_object()) throw FieldFormatError("expected {\"builtin\": name}, {\"resource\": path} or null");
        if (auto a = j.find("asset"); a != j.end()) {
            if (!a->is_number_unsigned() || a->get<std::size_t>() >= ctx.externalAssets.size())
                throw FieldFormatError("bad asset reference");
            value = std::dynamic_pointer_cast<Mesh>(ctx.externalAssets[a->get<std::size_t>()]);
            return;
        }
        auto path = j.find("resource");
        if (path == j.end() || !path->is_string())
            throw FieldFormatError("expected {\"builtin\": name}, {\"resource\": path} or null");
        auto loaded = Resources::Load<Mesh>(path->get<std::string>());
        if (!loaded) throw FieldFormatError("mesh resource '" + path->get<std::string>() + "' not found");
        value = std::move(loaded);
    }
    static nlohmann::json Write(const std::shared_ptr<Mesh>& value, FieldWriteContext& ctx) {
        if (value && Mesh::Builtin(value->name()) == value) return {{"builtin", value->name()}};
        return ctx.WriteAsset(value);
    }
};

}  // namespace Engine
