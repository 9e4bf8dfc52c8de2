#pragma once
// The pointing hand controller of the rig, when the device has one (the
// phone edition has none in its scene). While it is active a bubble's dwell
// never completes and only a press selects.

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "xr/input/TouchSwipe.h"

namespace Zorvik {

class OrientationController : public Singleton<OrientationController> {
public:
    // The controller's model and ray; active while the controller points.
    Engine::Ref<Engine::GameObject> pivot;

    // The controller's reticule, where its ray meets what it points at.
    Engine::Ref<Engine::Transform> reticule;

    // The touch pad as the platform's controller reports it each frame.
    TouchSwipe::SwipeState m_swipeState = TouchSwipe::SwipeState::None;
    Engine::Vector2 m_swipeDeltaCurrent;
    // The select button went down this frame.
    bool m_selectDown = false;

    // A controller exists, its pivot is active and the view is not the phone view.
    static bool IsActive();

    TouchSwipe::SwipeState GetSwipeState() const { return m_swipeState; }
    Engine::Vector2 GetSwipeDeltaCurrent() const { return m_swipeDeltaCurrent; }
    bool SelectDown() const { return m_selectDown; }
    // The reticule projected through the head's active camera to screen
    // pixels; the screen centre without a reticule or camera.
    Engine::Vector3 GetReticuleScreenPosition() const;
};

}  // namespace Zorvik
