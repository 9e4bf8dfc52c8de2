/*
 * Lays out one canvas either as a screen overlay or as a world-space panel. SetViewMode does the
 * whole layout: it calls SetPosition for the panel and ends with SetInteractionCamera. The
 * view-change and avatar-move handlers run it at once and set needmodeset, which Update counts
 * down with one more pass per call. Init subscribes those handlers once a Head exists, and
 * OnDisable removes them; m_subscribed keeps the two paired.
 */
#include "media/MovieHudsMagicWindowSwitch.h"

#include "facts/ExperienceView.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieHudsMagicWindowSwitch, "Zorvik.MovieHudsMagicWindowSwitch");

namespace Zorvik {

void MovieHudsMagicWindowSwitch::RegisterFields(Engine::ComponentFields<MovieHudsMagicWindowSwitch>& f) {
    f.Add("m_canvas", &MovieHudsMagicWindowSwitch::m_canvas);
    f.Add("m_canvasScaler", &MovieHudsMagicWindowSwitch::m_canvasScaler);
    f.Add("m_scaler", &MovieHudsMagicWindowSwitch::m_scaler);
    f.Add("monoScalerScale", &MovieHudsMagicWindowSwitch::monoScalerScale);
    f.Add("stereoScalerScale", &MovieHudsMagicWindowSwitch::stereoScalerScale);
    f.Add("stereoPos", &MovieHudsMagicWindowSwitch::stereoPos);
    f.Add("StereoFaceCameraXZ", &MovieHudsMagicWindowSwitch::StereoFaceCameraXZ);
}

void MovieHudsMagicWindowSwitch::Awake() {
    // monoPos is not among the registered fields, so its value is set here, before SetViewMode
    // reads it.
    monoPos = Engine::Vector3(0, 80, 0);
    SetViewMode();
}

void MovieHudsMagicWindowSwitch::OnEnable() {
    // Placement in stereo is measured from the head, so without one Init is put off until it
    // appears.
    if (Head::exists()) {
        Init();
    } else {
        StartCoroutine(WaitForHead());
    }
}

Engine::Coroutine MovieHudsMagicWindowSwitch::WaitForHead() {
    auto ready = Engine::WaitUntil([] { return Head::exists(); });
    co_await ready;
    Init();
}

void MovieHudsMagicWindowSwitch::Init() {
    if (!ZorvikDynamicReality::isMagicWindow()) SetPosition();
    SetViewMode();
    // Init runs on each enable; the flag stops a second run from adding the handlers twice.
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &MovieHudsMagicWindowSwitch::OnViewModeChanged));
        EventHandlers::Add(MakeHandler(this, &MovieHudsMagicWindowSwitch::OnLocalAvatarMoved));
        EventHandlers::Add(MakeHandler(this, &MovieHudsMagicWindowSwitch::OnTrackedControllerActive));
        m_subscribed = true;
    }
}

void MovieHudsMagicWindowSwitch::OnDisable() {
    // False when the component is disabled before a Head appeared, and then there is nothing to
    // remove.
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &MovieHudsMagicWindowSwitch::OnViewModeChanged));
        EventHandlers::Remove(MakeHandler(this, &MovieHudsMagicWindowSwitch::OnLocalAvatarMoved));
        EventHandlers::Remove(MakeHandler(this, &MovieHudsMagicWindowSwitch::OnTrackedControllerActive));
        m_subscribed = false;
    }
}

void MovieHudsMagicWindowSwitch::OnViewModeChanged(const void*, ViewModeChanged&) {
    SetViewMode();
    SetViewMode();
    // Together with the two calls above this makes four layout passes for one view change, the
    // last two from Update.
    needmodeset = 2;
}

void MovieHudsMagicWindowSwitch::OnLocalAvatarMoved(const void*, NetBehaviourAvatar::LocalAvatarMoved&) {
    SetViewMode();
    // Sets the count rather than adding to it, so a stream of moves never queues more than two
    // extra passes.
    needmodeset = 2;
}

void MovieHudsMagicWindowSwitch::OnTrackedControllerActive(const void*, PositionalTrackingSupport::TrackedControllerActive&) {
    // A controller change does not alter the layout, so only the camera is chosen again.
    SetInteractionCamera();
}

void MovieHudsMagicWindowSwitch::Update() {
    if (needmodeset > 0) {
        SetViewMode();
        --needmodeset;
    }
}

void MovieHudsMagicWindowSwitch::SetViewMode() {
    if (ZorvikDynamicReality::isMagicWindow()) {
        if (m_canvas) {
            Engine::Transform* t = m_canvas->transform();
            t->SetLocalScale(Engine::Vector3(1, 1, 1));
            t->SetLocalPosition(Engine::Vector3(0, 0, 0));
            t->SetLocalRotation(Engine::Quaternion::identity);
            m_canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
        }
        if (m_canvasScaler) m_canvasScaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
        if (m_scaler) {
            m_scaler->SetLocalPosition(Engine::Vector3(0, -320, 0));
            // Clears the turn that LookAt may have given the panel in stereo view.
            m_scaler->SetLocalRotation(Engine::Quaternion::identity);
            m_scaler->SetPosition(Engine::Vector3(640, 80, 0));
            m_scaler->SetLocalPosition(Engine::Vector3(0, -320, 0));
            m_scaler->SetLocalScale(Engine::Vector3(monoScalerScale, monoScalerScale, monoScalerScale));
            Engine::Canvas::ForceUpdateCanvases();
            // Only a RectTransform has an anchored position. For one, monoPos has the last word
            // over the offsets set above; a plain Transform stays at local (0, -320, 0).
            if (auto* rect = dynamic_cast<Engine::RectTransform*>(m_scaler.get())) {
                rect->SetAnchoredPosition(Engine::Vector2(monoPos.x, monoPos.y));
                rect->SetAnchoredPosition3D(monoPos);
            }
        }
    } else {
        if (m_canvasScaler) m_canvasScaler->uiScaleMode = Engine::ScaleMode::ConstantPixelSize;
        if (m_canvas) {
            // Has to be set before SetInteractionCamera runs at the end, which ignores a canvas
            // that is not in world space.
            m_canvas->renderMode = Engine::RenderMode::WorldSpace;
            m_canvas->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
            m_canvas->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
        }
        if (m_scaler) m_scaler->SetLocalScale(Engine::Vector3(stereoScalerScale, stereoScalerScale, stereoScalerScale));
        // Comes after the canvas reset because it sets a world position; if the panel hangs under
        // the canvas, moving the canvas afterwards would shift it.
        SetPosition();
    }
    if (m_canvas) {
        // Forces the canvas to sort again.
        ++m_canvas->sortingOrder;
        --m_canvas->sortingOrder;
    }
    SetInteractionCamera();
}

void MovieHudsMagicWindowSwitch::SetPosition() {
    if (!Head::exists() || !m_scaler) return;
    const Engine::Transform* head = Head::instance()->transform();
    Engine::Vector3 forward = head->forward();
    // Without its vertical part, forward stays level however the head is tilted: (0, 0.8, 0.6)
    // becomes (0, 0, 0.6) and then (0, 0, 1). Looking straight up or down leaves almost no length,
    // so world +Z is used instead of dividing by nearly zero.
    forward.y = 0;
    forward = forward.magnitude() > 1e-6f ? forward.normalized() : Engine::Vector3(0, 0, 1);
    float forwardOffset = 0;
    float verticalOffset = 0;
    if (const std::optional<ExperienceView::Current> experience = ExperienceView::CurrentExperience()) {
        forwardOffset = experience->videoControlsForwardOffset;
        verticalOffset = experience->videoControlsVerticalOffset;
    }
    // With the head at (0, 1.6, 0) facing +Z, stereoPos (0, 0, 1), a forward offset of 0.5 and a
    // vertical one of -0.2, the panel lands at (0, 1.4, 1.5).
    const Engine::Vector3 position = head->position() + forward * (stereoPos.z + forwardOffset) +
                                     head->right() * stereoPos.x +
                                     Engine::Vector3(0, 1, 0) * (stereoPos.y + verticalOffset);
    m_scaler->SetPosition(position);
    // The point looked at is the camera mirrored through the panel: camera at z 0 and panel at z 2
    // give z 4, so the panel's forward axis points away from the camera. Height counts too, so the
    // panel tilts when the camera is above or below it.
    if (StereoFaceCameraXZ) {
        if (Engine::Camera* camera = Engine::Camera::main())
            m_scaler->LookAt(position * 2.0f - camera->transform()->position());
    }
}

// Works out the head-relative spot as SetPosition does but leaves out the experience's offsets and
// moves nothing, so the two differ whenever an offset is not zero.
Engine::Vector3 MovieHudsMagicWindowSwitch::GetPosition() const {
    if (!Head::exists()) return {};
    const Engine::Transform* head = Head::instance()->transform();
    Engine::Vector3 forward = head->forward();
    forward.y = 0;
    forward = forward.magnitude() > 1e-6f ? forward.normalized() : Engine::Vector3(0, 0, 1);
    return head->position() + forward * stereoPos.z + head->right() * stereoPos.x +
           Engine::Vector3(0, 1, 0) * stereoPos.y;
}

void MovieHudsMagicWindowSwitch::SetInteractionCamera() {
    if (!m_canvas || m_canvas->renderMode != Engine::RenderMode::WorldSpace || !Head::exists()) return;
    CameraRig* rig = Head::instance()->CameraRig.get();
    if (!rig) return;
    const bool stereo = rig->StereoRig && rig->StereoRig->activeInHierarchy();
    // The left eye is used only outside magic-window view and with the stereo rig active; a
    // missing or inactive stereo rig falls back to the mono camera.
    Engine::Camera* camera = (ZorvikDynamicReality::isMagicWindow() || !stereo) ? rig->MonoCamera.get() : rig->leftEye.get();
    m_canvas->worldCamera = Engine::Ref<Engine::Camera>(camera);
}

}  // namespace Zorvik
