#pragma once
// The user's head, a singleton: owns the camera rig and names what other
// subsystems need of the user's view (the live camera, the mono and eye
// cameras, the selfie and presentation cameras, the body anchor, drag to
// look, the local voice transmitter and the screen fade).

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace Zorvik {

class CameraRig;
class DemoCamera;
class EditorLook;
class ScreenFade;

class Head : public Singleton<Head> {
public:
    // --- Scene data ---
    Engine::Ref<Zorvik::CameraRig> CameraRig;
    // The body anchor; unset: the head's parent (the head itself at the root).
    Engine::Ref<Engine::Transform> m_body;
    // The drag-to-look component in the head's hierarchy.
    Engine::Ref<BaseComponent> DragLook;
    Engine::Ref<Zorvik::EditorLook> EditorLook;

    Engine::Transform* Body() const;

    // Set by the locally owned avatar's voice behaviour when it transmits.
    BaseComponent* Transmitter() const { return m_transmitter.get(); }
    void SetTransmitter(BaseComponent* transmitter) { m_transmitter = Engine::Ref<BaseComponent>(transmitter); }

    // The rig's ActiveCamera's transform; null without a rig or camera.
    Engine::Transform* ActiveCameraTransform() const;
    Engine::Camera* MonoCamera() const;
    Engine::Camera* LeftEye() const;
    Engine::Camera* RightEye() const;
    BaseComponent* SelfieCam() const;
    // The rig's presentation camera; one on the head's own object without a rig's.
    Zorvik::DemoCamera* DemoCamera() const;
    // The screen-fade singleton, or null.
    Zorvik::ScreenFade* ScreenFade() const;

    // False until the head's component starts.
    bool Initialised() const { return m_initialised; }

    void Start() override;

private:
    Engine::Ref<BaseComponent> m_transmitter;
    bool m_initialised = false;
};

}  // namespace Zorvik
