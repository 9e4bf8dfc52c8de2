#pragma once
// Keeps a screen-space element over a world point or object while the view
// is the magic window, projected through the head's mono camera, and puts
// it back where it was at start as soon as the view leaves it.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"

namespace Engine {
class RectTransform;
}  // namespace Engine

namespace Zorvik {

struct ViewModeChanged;

class LockToWorldSpaceInMagicWindow : public BaseComponent {
public:
    enum class Mode : int { None = 0, Position = 1, Transform = 2 };

    Engine::Ref<Engine::Transform> m_locked_transform;
    Engine::Ref<Engine::RectTransform> m_locked_rect_transform;
    Mode m_lock_mode = Mode::None;
    Engine::Ref<Engine::Transform> m_anchor_transform;
    Engine::Vector3 m_lock_position;
    Engine::Vector3 m_screen_space_offset;
    Engine::Ref<Engine::Camera> m_magic_window_camera;
    Engine::Vector3 m_initial_position;

    void setLock(Engine::Transform* anchor);
    void setLock(const Engine::Vector3& worldPoint);
    void setTransform(Engine::Transform* element);
    void setTransform(Engine::RectTransform* element);
    void setCamera(Engine::Camera* camera);
    void setPosition(const Engine::Vector3& position);
    void resetPosition();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool HasElement() const { return m_locked_transform || m_locked_rect_transform; }
    void onViewModeChanged(const void* sender, ViewModeChanged& args);
    void Apply();
    bool m_subscribed = false;
};

}  // namespace Zorvik
