/*
 * Answers which cameras the user is looking through by asking the camera rig anew on every call,
 * so callers follow a switch between mono and stereo as long as they don't keep the pointer. Start
 * only marks the head as up and logs the camera live at that moment.
 */
#include "xr/head/Head.h"

#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "xr/DemoCamera.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraRig.h"
#include "xr/view/EditorLook.h"

// The scene key "Body" fills m_body, so renaming the key breaks existing scene data while renaming
// the member does not.
ZORVIK_REGISTER_COMPONENT(Zorvik::Head, "Zorvik.Head", Engine::Field("CameraRig", &Zorvik::Head::CameraRig),
                          Engine::Field("Body", &Zorvik::Head::m_body),
                          Engine::Field("DragLook", &Zorvik::Head::DragLook),
                          Engine::Field("EditorLook", &Zorvik::Head::EditorLook));

namespace Zorvik {

Engine::Transform* Head::Body() const {
    if (m_body) return m_body.get();
    Engine::Transform* own = transform();
    return own->parent() ? own->parent() : own;
}

Engine::Transform* Head::ActiveCameraTransform() const {
    Engine::Camera* camera = CameraRig ? CameraRig->ActiveCamera() : nullptr;
    return camera ? camera->transform() : nullptr;
}

Engine::Camera* Head::MonoCamera() const { return CameraRig ? CameraRig->MonoCamera.get() : nullptr; }
Engine::Camera* Head::LeftEye() const { return CameraRig ? CameraRig->leftEye.get() : nullptr; }
Engine::Camera* Head::RightEye() const { return CameraRig ? CameraRig->rightEye.get() : nullptr; }
BaseComponent* Head::SelfieCam() const { return CameraRig ? CameraRig->SelfieCam.get() : nullptr; }

Zorvik::DemoCamera* Head::DemoCamera() const {
    if (CameraRig && CameraRig->DemoCamera) return CameraRig->DemoCamera.get();
    return GetComponent<Zorvik::DemoCamera>();
}

Zorvik::ScreenFade* Head::ScreenFade() const {
    // Asking exists() first lets a missing fade come back as null without instance() being called.
    return Zorvik::ScreenFade::exists() ? Zorvik::ScreenFade::instance() : nullptr;
}

void Head::Start() {
    m_initialised = true;
    Engine::Transform* camera = ActiveCameraTransform();
    Engine::Debug::Log("Head initialised, active camera " + (camera ? camera->gameObject()->name() : std::string("none")));
}

}  // namespace Zorvik
