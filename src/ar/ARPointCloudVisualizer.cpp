/*
 * Feeds feature points to a mesh that draws them as dots. Points enter m_points through
 * passPointCloud or directly through getPointList, and updateMeshNow then uploads them with an
 * index list that decides how many are drawn. Start hangs the object under the user's body, so the
 * points count as body-local positions.
 */
#include "ar/ARPointCloudVisualizer.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARPointCloudVisualizer, "Zorvik.ARPointCloudVisualizer");

namespace Zorvik {

namespace {
// The filter's mesh, made when the filter has none.
std::shared_ptr<Engine::Mesh> MeshOf(Engine::GameObject* obj) {
    Engine::MeshFilter* filter = obj->GetComponent<Engine::MeshFilter>();
    if (!filter) return nullptr;
    if (!filter->sharedMesh) filter->sharedMesh = std::make_shared<Engine::Mesh>("PointCloud");
    return filter->sharedMesh;
}
}  // namespace

// Sized here, so the array can be written before Awake. It must keep this size, because
// passPointCloud copies into it without growing it.
ARPointCloudVisualizer::ARPointCloudVisualizer() : m_points(MAX_POINT_COUNT) { m_indices.reserve(MAX_POINT_COUNT); }

void ARPointCloudVisualizer::Awake() {
    m_renderer = Engine::Ref<Engine::MeshRenderer>(gameObject()->GetComponent<Engine::MeshRenderer>());
    m_mesh = MeshOf(gameObject());
}

void ARPointCloudVisualizer::Start() {
    if (m_mesh) m_mesh->Clear();
    Engine::Transform* body = Head::exists() ? Head::instance()->Body() : nullptr;
    transform()->SetParent(body, false);
    transform()->SetLocalPosition(Engine::Vector3());
    transform()->SetLocalRotation(Engine::Quaternion::identity);
    transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    SetCloudPointSize(kDefaultPointSize);
}

void ARPointCloudVisualizer::SetCloudPointSize(float size) {
    _m_cloudPointSize = size;
    if (Engine::MeshRenderer* r = m_renderer.get(); r && r->sharedMaterial()) r->material().SetFloat(c_size_name, size);
}

// A count of 3 gives the indices 0, 1, 2; 70000 is cut to 61440 and a negative count draws
// nothing.
void ARPointCloudVisualizer::updateMeshNow(int count) {
    const int n = std::clamp(count, 0, MAX_POINT_COUNT);
    m_indices.resize(static_cast<std::size_t>(n));
    std::iota(m_indices.begin(), m_indices.end(), 0);
    // Tries again for a mesh filter that was absent in Awake.
    if (!m_mesh) m_mesh = MeshOf(gameObject());
    if (!m_mesh) return;
    m_mesh->Clear();
    m_mesh->SetVertices(m_points);
    m_mesh->SetSubMeshCount(1);
    m_mesh->SetIndices(m_indices, Engine::MeshTopology::Points, 0);
}

void ARPointCloudVisualizer::passPointCloud(const std::vector<Engine::Vector3>& points, bool updateNow) {
    // Surplus points are dropped. Without updateNow the mesh keeps its old picture until
    // updateMeshNow runs.
    const std::size_t n = std::min(points.size(), static_cast<std::size_t>(MAX_POINT_COUNT));
    std::copy_n(points.begin(), n, m_points.begin());
    if (updateNow) updateMeshNow(static_cast<int>(points.size()));
}

}  // namespace Zorvik
