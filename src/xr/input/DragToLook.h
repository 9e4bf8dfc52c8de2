#pragma once
// Turns the view in the magic-window and spectator views by dragging a
// finger: the rotation of this object, which sits in the head's hierarchy.
// The head holds it as Head.DragLook; the process-wide mode `Active` enables
// and disables it.

#include "foundation/BaseComponent.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class DragToLook : public BaseComponent {
public:
    static constexpr float SWIPE_SPEED = 0.5f;

    struct State {
        explicit State(Engine::Runtime&) {}
        bool active = false;
    };

    // The mode chosen by the user or the reality switch; setting it enables
    // or disables the head's drag-to-look component.
    static bool Active();
    static void SetActive(bool active);

    float RotateScale = 4.0f;
    Engine::Quaternion m_rotation = Engine::Quaternion::identity;
    Engine::Vector3 m_headEuler;

    // Back to looking straight ahead.
    void Recenter();
    // The next drag step starts from this rotation; the transform is left alone.
    void OverrideCurrentRotation(const Engine::Quaternion& rotation) { m_rotation = rotation; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Zorvik
