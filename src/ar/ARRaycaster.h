#pragma once
// Turns a screen point into a hit on a plane visual and hands the plane to
// the listeners of NewARPlaneHitCallback (its own listener first, so
// LastHitARPlane is set before the others run). In Auto mode it casts by
// itself when a single finger not over the UI is lifted; in Manual mode only
// when asked. The choosing flows switch it to Auto and back; AR off resets
// it to Manual.
//
// One of the four components on the ARSupport object. Main thread only.

#include <memory>

#include "ar/ARPlane.h"
#include "foundation/BaseComponent.h"
#include "foundation/Multicast.h"
#include "platform/math/Vector2.h"

namespace Zorvik {

class ARRaycaster : public BaseComponent {
public:
    enum class Mode : int { Auto = 0, Manual = 1 };
    using OnARPlaneHitNew = Multicast<void(std::shared_ptr<ARPlane>)>;

    static constexpr const char* c_ar_plane_layer_name = "Environment";

    Mode m_mode = Mode::Manual;
    // Listeners add and remove themselves.
    OnARPlaneHitNew NewARPlaneHitCallback;

    const std::shared_ptr<ARPlane>& LastHitARPlane() const { return m_last_hit; }

    // The cast, then the listeners on a hit.
    std::shared_ptr<ARPlane> raycastNow(const Engine::Vector2& screenPoint);
    // The cast alone: the nearest hit on "Environment", when it is a plane surface.
    std::shared_ptr<ARPlane> raycastAt(const Engine::Vector2& screenPoint) const;
    bool shouldRaycast() const;
    bool isSingleTouch0Up() const;
    void onARPlaneHitNew(std::shared_ptr<ARPlane> plane);
    void onDisableAR();
    // The layer number of "Environment" (looked up once).
    static int ARPlaneLayer();

    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<ARPlane> m_last_hit;
};

}  // namespace Zorvik
