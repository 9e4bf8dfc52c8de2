/*
 * Copies the frame's AR points into the point list of ARSupport's view and has the view rebuild
 * its mesh from them.
 */
#include "ar/GoogleARPointCloud.h"

#include <algorithm>
#include <cstddef>

#include "ar/ARSupport.h"
#include "platform/ar/ARFrame.h"
#include "platform/ar/ARSession.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GoogleARPointCloud, "Zorvik.GoogleARPointCloud");

namespace Zorvik {

void GoogleARPointCloud::Update() {
    if (!m_looked && ARSupport::exists()) {
        // Set whatever the lookup returns, so the view is asked for once only.
        m_looked = true;
        m_visualiser = Engine::Ref<ARPointCloudVisualizer>(ARSupport::instance()->PointCloudVisualiser());
    }
    if (Engine::ARSession::Status() != Engine::SessionStatus::Tracking) return;
    const int count = Engine::ARFrame::PointCloud::PointCount();
    if (count <= 0 || !Engine::ARFrame::PointCloud::IsUpdatedThisFrame()) return;
    ARPointCloudVisualizer* view = m_visualiser.get();
    if (!view) return;
    std::vector<Engine::Vector3>& points = view->getPointList();
    // The list is never resized here, so its length is the limit: with 5000 points and a list of
    // 3000, the first 3000 are copied and the mesh is built from n = 3000.
    const int n = std::min(count, static_cast<int>(points.size()));
    for (int i = 0; i < n; ++i) points[static_cast<std::size_t>(i)] = Engine::ARFrame::PointCloud::GetPoint(i);
    view->updateMeshNow(n);
}

}  // namespace Zorvik
