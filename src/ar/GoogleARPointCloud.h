#pragma once
// The adapter's point-cloud feed: each frame the platform tracks and has an
// updated, non-empty cloud, its points (up to the view's capacity) go into
// ARSupport's point-cloud view, which then rebuilds its mesh.

#include "ar/ARPointCloudVisualizer.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class GoogleARPointCloud : public BaseComponent {
public:
    void Update() override;

private:
    // ARSupport's view, taken when the feeder first runs.
    Engine::Ref<ARPointCloudVisualizer> m_visualiser;
    bool m_looked = false;
};

}  // namespace Zorvik
