#pragma once
// Places the playback controls' canvas for the current view: a flat overlay
// on the phone screen in magic-window view, a world-space panel in front of
// the user's head in stereo view (offsets from the head, plus the current
// experience's video-control offsets). The layout is applied again on the
// next two frames after a view change or an avatar move.

#include "foundation/BaseComponent.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "xr/tracking/PositionalTrackingSupport.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Canvas;
class CanvasScaler;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

struct ViewModeChanged;

class MovieHudsMagicWindowSwitch : public BaseComponent {
public:
    // --- scene data ---
    Engine::Ref<Engine::Canvas> m_canvas;
    Engine::Ref<Engine::CanvasScaler> m_canvasScaler;
    Engine::Ref<Engine::Transform> m_scaler;
    float monoScalerScale = 1;
    Engine::Vector3 monoPos{0, 80, 0};
    float stereoScalerScale = 1;
    Engine::Vector3 stereoPos{0, 0, 1};
    bool StereoFaceCameraXZ = false;
    int needmodeset = 0;

    void SetViewMode();
    void SetPosition();
    Engine::Vector3 GetPosition() const;
    void SetInteractionCamera();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<MovieHudsMagicWindowSwitch>& f);

private:
    void Init();
    Engine::Coroutine WaitForHead();
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);
    void OnLocalAvatarMoved(const void* sender, NetBehaviourAvatar::LocalAvatarMoved& e);
    void OnTrackedControllerActive(const void* sender, PositionalTrackingSupport::TrackedControllerActive& e);
    bool m_subscribed = false;
};

}  // namespace Zorvik
