/*
 * Answers collider queries by walking the triangles of the active mesh, with no acceleration
 * structure, so the cost grows with the triangle count. Raycast works in the object's space and
 * transforms only the winning triangle back to world space. ClosestPoint and SweepSphere instead
 * take world triangles from ForEachWorldTriangle, because distances and a sphere's radius do not
 * survive uneven scaling. Both paths skip triangles with invalid indices and correct the facing
 * when the scale mirrors the mesh.
 */
#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/ShapeQueries.h"
#include "platform/render/MeshFilter.h"

ZORVIK_REGISTER_COMPONENT(Engine::MeshCollider, "Engine.MeshCollider",
                          Engine::Field("isTrigger", &Engine::MeshCollider::isTrigger),
                          Engine::Field("enabled", &Engine::MeshCollider::enabled));

namespace Engine {

namespace {

// Calls fn(a, b, c, n) for each world triangle with its unit front normal
// (the side a ray must come from to hit it).
template <class F>
void ForEachWorldTriangle(const MeshCollider& collider, F&& fn) {
    const Mesh* mesh = collider.activeMesh();
    if (!mesh) return;
    const Transform* t = collider.transform();
    const Vector3 scale = t->lossyScale();
    // An odd number of negative scale components mirrors: (-1, 1, 1) does, while (-1, -1, 1) is
    // only a rotation.
    const bool mirrored = ((scale.x < 0 ? 1 : 0) + (scale.y < 0 ? 1 : 0) + (scale.z < 0 ? 1 : 0)) % 2 == 1;
    const auto& vertices = mesh->vertices();
    const int vertexCount = static_cast<int>(vertices.size());
    for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
        const std::vector<int> triangles = mesh->GetTriangles(sub);
        // The i + 2 bound leaves out an incomplete triple at the end of the list.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const int ia = triangles[i], ib = triangles[i + 1], ic = triangles[i + 2];
            if (ia < 0 || ib < 0 || ic < 0 || ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
            const Vector3 a = t->TransformPoint(vertices[ia]);
            const Vector3 b = t->TransformPoint(vertices[ib]);
            const Vector3 c = t->TransformPoint(vertices[ic]);
            Vector3 n = Vector3::Cross(b - a, c - a);
            const float len = n.magnitude();
            // A triangle without area has no normal, and its length would be the divisor below.
            if (len == 0) continue;
            // Mirroring reverses the winding of the world vertices, so the sign is turned back to
            // keep the normal on the front side.
            n = n * ((mirrored ? -1.0f : 1.0f) / len);
            fn(a, b, c, n);
        }
    }
}

}  // namespace

MeshCollider::~MeshCollider() = default;

Vector3 MeshCollider::ClosestPoint(const Vector3& p) const {
    Vector3 best = Vector3::positiveInfinity;
    float bestDistance = std::numeric_limits<float>::infinity();
    ForEachWorldTriangle(*this, [&](const Vector3& a, const Vector3& b, const Vector3& c, const Vector3&) {
        const Vector3 q = detail::ClosestOnTriangle(p, a, b, c);
        const float d = (q - p).magnitude();
        // The strict comparison keeps the first of equally near triangles. If no triangle is
        // visited, best stays infinite and a finite radius never reaches it.
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    });
    return best;
}

bool MeshCollider::SweepSphere(const Ray& ray, float r, float& distance) const {
    // Per front face: the face pushed out by r, then the capsules round its edges.
    float best = std::numeric_limits<float>::infinity();
    const Vector3 o = ray.origin(), d = ray.direction();
    ForEachWorldTriangle(*this, [&](const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& n) {
        const float facing = Vector3::Dot(d, n);
        // A face seen from behind or edge-on is skipped together with its edges, as the ray cast
        // skips it.
        if (facing >= 0) return;
        // Solves for the centre reaching the plane moved out by r. With the face in z = 0, normal
        // (0, 0, 1), r = 1 and the centre falling from z = 5 along (0, 0, -1), this is (1 - 5) /
        // -1 = 4.
        const float t = Vector3::Dot(a + n * r - o, n) / facing;
        if (t >= 0 && t < best) {
            // The point where the sphere touches the plane, one radius behind the centre.
            const Vector3 q = o + d * t - n * r;
            const Vector3 w = Vector3::Cross(b - a, c - a);
            // The point is in the triangle when it lies on the inner side of all three edges.
            // Comparing with w, the cross product of the same vertices, makes the test independent
            // of the winding and thus of mirroring.
            if (Vector3::Dot(Vector3::Cross(b - a, q - a), w) >= 0 && Vector3::Dot(Vector3::Cross(c - b, q - b), w) >= 0 &&
                Vector3::Dot(Vector3::Cross(a - c, q - c), w) >= 0)
                best = t;
        }
        // These catch a sphere that meets the border first, where its touching point on the plane
        // lies outside the triangle. The round capsule ends cover the corners.
        const Vector3 ends[3][2] = {{a, b}, {b, c}, {c, a}};
        for (const auto& e : ends) {
            float te = 0;
            if (detail::EnterCapsule(ray, e[0], e[1], r, te)) best = std::min(best, te);
        }
    });
    if (std::isinf(best)) return false;
    distance = best;
    return true;
}

// The returned pointer does not own the mesh; it is good only while the collider's or the filter's
// shared pointer holds it.
const Mesh* MeshCollider::activeMesh() const {
    if (sharedMesh) return sharedMesh.get();
    const MeshFilter* filter = gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr;
    return filter ? filter->sharedMesh.get() : nullptr;
}

Bounds MeshCollider::bounds() const {
    const Transform* t = transform();
    const Mesh* mesh = activeMesh();
    if (!mesh || mesh->vertices().empty()) return Bounds(t->position(), Vector3::zero);
    const auto& v = mesh->vertices();
    // Starting from the first vertex keeps the world origin out of the box. Every vertex counts,
    // including those no triangle uses.
    Bounds b(t->TransformPoint(v[0]), Vector3::zero);
    for (std::size_t i = 1; i < v.size(); ++i) b.Encapsulate(t->TransformPoint(v[i]));
    return b;
}

bool MeshCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Mesh* mesh = activeMesh();
    if (!mesh) return false;
    const Transform* t = transform();
    const Vector3 scale = t->lossyScale();
    // A zero scale flattens the object, and the inverse transforms below would not exist.
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return false;
    // In the object's space the ray keeps its parameter: origin + s * direction
    // maps to local origin + s * local direction, so s is the world distance.
    const Vector3 o = t->InverseTransformPoint(ray.origin());
    const Vector3 d = t->InverseTransformVector(ray.direction());
    // Normals go with the inverse transpose, so a mirroring scale turns the
    // face over with them (the winding of the world vertices then reverses).
    const bool mirrored = ((scale.x < 0 ? 1 : 0) + (scale.y < 0 ? 1 : 0) + (scale.z < 0 ? 1 : 0)) % 2 == 1;
    const auto& vertices = mesh->vertices();
    const auto& uv = mesh->uv();
    const bool hasUV = uv.size() == vertices.size();
    const int vertexCount = static_cast<int>(vertices.size());

    // Starting at the limit lets one comparison handle both the range and the nearest hit.
    float best = maxDistance;
    int bestTriangle = -1;
    int bestA = 0, bestB = 0, bestC = 0;
    float bestU = 0, bestV = 0;
    int triangleBase = 0;
    for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
        const std::vector<int> triangles = mesh->GetTriangles(sub);
        const int count = static_cast<int>(triangles.size()) / 3;
        for (int tri = 0; tri < count; ++tri) {
            const int ia = triangles[3 * tri], ib = triangles[3 * tri + 1], ic = triangles[3 * tri + 2];
            if (ia < 0 || ib < 0 || ic < 0 || ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
            const Vector3& a = vertices[ia];
            const Vector3 e1 = vertices[ib] - a;
            const Vector3 e2 = vertices[ic] - a;
            // Front faces look against their normal e1 x e2 (clockwise seen from
            // the front); the sign of the facing is the same in local space.
            const Vector3 normal = Vector3::Cross(e1, e2);
            const float facing = Vector3::Dot(d, normal);
            if (facing >= 0) continue;
            // Moller-Trumbore.
            const Vector3 p = Vector3::Cross(d, e2);
            const float det = Vector3::Dot(e1, p);
            // In exact arithmetic det is -facing and so positive here; the test protects the
            // division when rounding gives zero.
            if (det == 0) continue;
            const float inv = 1.0f / det;
            const Vector3 s = o - a;
            // u and v are the weights of the second and third vertex, and 1 - u - v is that of the
            // first. A point outside the triangle makes one of them negative.
            const float u = Vector3::Dot(s, p) * inv;
            if (u < 0 || u > 1) continue;
            const Vector3 q = Vector3::Cross(s, e1);
            const float v = Vector3::Dot(d, q) * inv;
            if (v < 0 || u + v > 1) continue;
            const float dist = Vector3::Dot(e2, q) * inv;
            // A hit exactly at maxDistance is accepted while nothing has been found; after that,
            // an equal distance keeps the earlier triangle.
            if (dist < 0 || dist > best || (dist == best && bestTriangle >= 0)) continue;
            best = dist;
            // The index runs on across sub-meshes and counts skipped triangles too: after a first
            // sub-mesh of 12 triangles, triangle 3 of the second is 15.
            bestTriangle = triangleBase + tri;
            bestA = ia;
            bestB = ib;
            bestC = ic;
            bestU = u;
            bestV = v;
        }
        triangleBase += count;
    }
    if (bestTriangle < 0) return false;
    hit.point = ray.GetPoint(best);
    const Vector3 wa = t->TransformPoint(vertices[bestA]);
    // Built from world vertices, so the normal stays perpendicular to the face under uneven scale,
    // where transforming a local normal as a direction would tilt it.
    Vector3 worldNormal = Vector3::Cross(t->TransformPoint(vertices[bestB]) - wa, t->TransformPoint(vertices[bestC]) - wa);
    hit.normal = (mirrored ? worldNormal * -1.0f : worldNormal).normalized();
    hit.distance = best;
    hit.collider = const_cast<MeshCollider*>(this);
    hit.triangleIndex = bestTriangle;
    // With u = v = 0.25 the three coordinates are weighted 0.5, 0.25 and 0.25. A coordinate list
    // whose size differs from the vertex list is ignored, since its indices would not match.
    hit.textureCoord = hasUV ? uv[bestA] * (1 - bestU - bestV) + uv[bestB] * bestU + uv[bestC] * bestV : Vector2();
    return true;
}

}  // namespace Engine
