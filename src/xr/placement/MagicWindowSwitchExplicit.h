#pragma once
// A panel's two forms from values given to it: the stereo layout is never
// read from the scene, and there is no tilt, AR position or input camera.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Zorvik {

struct ViewModeChanged;

class MagicWindowSwitchExplicit : public BaseComponent {
public:
    Engine::Ref<Engine::GameObject> m_canvas;
    Engine::Vector3 m_stereoCanvasScale{1, 1, 1};
    Engine::Ref<Engine::Transform> m_rootObject;
    float m_stereoRootScale = 0.005f;
    float m_magicRootScale = 1.0f;
    Engine::Ref<Engine::Transform> m_scaler;
    Engine::Vector3 m_stereoPosition;
    float m_stereoScale = 1.0f;
    bool OverridePosition = true;
    Engine::Vector3 m_magicPosition;
    bool OverrideScale = true;
    float m_magicScale = 1.0f;

    void SetViewMode();
    // Re-lays only when the position differs from the current one.
    void SetMonoPosition(const Engine::Vector3& position);
    void SetScale(float monoScale, float stereoScale);
    Engine::RectTransform* CanvasTransform() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnViewModeChanged(const void* sender, ViewModeChanged& args);
    bool m_subscribed = false;
};

}  // namespace Zorvik
