#pragma once
// Draws the AR platform's feature points as a point mesh in tracking space
// (its object hangs under the user's body). The adapter writes points into
// the array (getPointList) and asks for a rebuild with the count written;
// only the first count points are drawn, the rest of the array keeps what it
// held. The array holds 61440 points, allocated once when the component is
// made; a rebuild builds only the index list anew.
//
// On the ARSupport object's point-cloud child, with a mesh filter and a mesh
// renderer whose material takes the point size ("_PointSize").

#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace Zorvik {

class ARPointCloudVisualizer : public BaseComponent {
public:
    static constexpr int MAX_POINT_COUNT = 61440;
    static constexpr const char* c_size_name = "_PointSize";
    static constexpr float kDefaultPointSize = 7.5f;

    ARPointCloudVisualizer();

    // The array itself, MAX_POINT_COUNT entries.
    std::vector<Engine::Vector3>& getPointList() { return m_points; }
    void updateMeshNow(int count);
    void passPointCloud(const std::vector<Engine::Vector3>& points, bool updateNow);

    float CloudPointSize() const { return _m_cloudPointSize; }
    void SetCloudPointSize(float size);

    // The mesh the points are drawn from; null before the component wakes.
    Engine::Mesh* mesh() const { return m_mesh.get(); }

    void Awake() override;
    void Start() override;

private:
    std::vector<Engine::Vector3> m_points;
    std::vector<int> m_indices;
    std::shared_ptr<Engine::Mesh> m_mesh;
    Engine::Ref<Engine::MeshRenderer> m_renderer;
    float _m_cloudPointSize = 0;
};

}  // namespace Zorvik
