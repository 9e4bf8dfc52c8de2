#pragma once
// Moves a panel between its two forms: floating in the world in stereo, flat
// on the phone's screen in the magic window (and AR). It re-lays the scaler,
// root and canvas whenever the view mode changes and picks the camera that
// takes pointer input. At wake it takes the panel's authored layout as the
// stereo layout, unless dontgrabvalues keeps the values it was given.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"
#include "xr/tracking/PositionalTrackingSupport.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Zorvik {

struct ViewModeChanged;

class MagicWindowSwitch : public BaseComponent {
public:
    // The screen-space canvas matches this much towards height on a phone
    // wider than 16:9, else the narrower weight.
    static constexpr float kWideAspect = 1.7777778f;
    static constexpr float kWideMatch = 0.85f;
    static constexpr float kNarrowMatch = 0.6f;

    Engine::Ref<Engine::GameObject> m_canvas;
    Engine::Vector3 m_stereoCanvasScale{1, 1, 1};
    Engine::Ref<Engine::Transform> m_rootObject;
    float m_stereoRootScale = 0.005f;
    float m_magicRootScale = 1.0f;
    float NonMagicTilt_X = 0.0f;
    Engine::Ref<Engine::Transform> m_scaler;
    Engine::Vector3 m_stereoPosition;
    float m_stereoScale = 1.0f;
    bool OverridePosition = true;
    Engine::Vector3 m_magicPosition;
    bool UseARPosition = false;
    Engine::Vector3 m_arPosition;
    bool OverrideScale = true;
    float m_magicScale = 1.0f;
    bool dontgrabvalues = false;

    // Re-lays the panel for the view in force now.
    void SetViewMode();
    // A new magic-window position, which also becomes the AR position; the
    // current one changes nothing.
    void SetMonoPosition(const Engine::Vector3& position);
    void SetScale(float monoScale, float stereoScale);
    // Take effect at the next re-layout.
    void SetRootScale(float magicScale, float stereoScale);
    void SetCanvasScale(float magicScale, float stereoScale);
    // The camera pointer events on a world canvas are cast through.
    void SetInteractionCamera();
    Engine::RectTransform* CanvasTransform() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Coroutine InitWhenHeadExists();
    void Init();
    void OnViewModeChanged(const void* sender, ViewModeChanged& args);
    void OnTrackedControllerActive(const void* sender, PositionalTrackingSupport::TrackedControllerActive& args);
    bool m_subscribed = false;
};

}  // namespace Zorvik
