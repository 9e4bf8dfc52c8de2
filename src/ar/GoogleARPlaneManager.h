#pragma once
// The adapter's plane feed: each frame the platform tracks, every surface
// first seen in that frame goes to ARSupport's plane registry, in the
// platform's order, with its handle as id and a tenth of its extents.
// Surfaces updated or merged later are not passed again. While the platform
// does not track the screen may sleep after LOST_TRACKING_SLEEP_TIMEOUT s.

#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/ar/DetectedPlane.h"

namespace Zorvik {

class GoogleARPlaneManager : public BaseComponent {
public:
    static constexpr int LOST_TRACKING_SLEEP_TIMEOUT = 15;

    void Update() override;

private:
    std::vector<Engine::DetectedPlane> m_newPlanes;
};

}  // namespace Zorvik
