/*
 * Applies one of two sets of layout values to a scaler, a root and a canvas, each of them
 * optional. Awake captures the stereo values from the scene, and OnEnable lays the panel out as
 * soon as a head exists and then subscribes to view mode and controller events. SetViewMode() does
 * the whole layout and finishes by choosing the interaction camera, while a controller event
 * repeats only that last choice. The setters write the same fields that the layout reads, and some
 * of them run it at once.
 */
#include "xr/placement/MagicWindowSwitch.h"

#include <nlohmann/json.hpp>

#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "xr/XRSystemControl.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MagicWindowSwitch, "Zorvik.MagicWindowSwitch",
                          Engine::Field("m_canvas", &Zorvik::MagicWindowSwitch::m_canvas),
                          Engine::Field("m_stereoCanvasScale", &Zorvik::MagicWindowSwitch::m_stereoCanvasScale),
                          Engine::Field("m_rootObject", &Zorvik::MagicWindowSwitch::m_rootObject),
                          Engine::Field("m_stereoRootScale", &Zorvik::MagicWindowSwitch::m_stereoRootScale),
                          Engine::Field("m_magicRootScale", &Zorvik::MagicWindowSwitch::m_magicRootScale),
                          Engine::Field("NonMagicTilt_X", &Zorvik::MagicWindowSwitch::NonMagicTilt_X),
                          Engine::Field("m_scaler", &Zorvik::MagicWindowSwitch::m_scaler),
                          Engine::Field("m_stereoPosition", &Zorvik::MagicWindowSwitch::m_stereoPosition),
                          Engine::Field("m_stereoScale", &Zorvik::MagicWindowSwitch::m_stereoScale),
                          Engine::Field("OverridePosition", &Zorvik::MagicWindowSwitch::OverridePosition),
                          Engine::Field("m_magicPosition", &Zorvik::MagicWindowSwitch::m_magicPosition),
                          Engine::Field("UseARPosition", &Zorvik::MagicWindowSwitch::UseARPosition),
                          Engine::Field("m_arPosition", &Zorvik::MagicWindowSwitch::m_arPosition),
                          Engine::Field("OverrideScale", &Zorvik::MagicWindowSwitch::OverrideScale),
                          Engine::Field("m_magicScale", &Zorvik::MagicWindowSwitch::m_magicScale),
                          Engine::Field("dontgrabvalues", &Zorvik::MagicWindowSwitch::dontgrabvalues));

namespace Zorvik {

namespace {

Engine::Vector3 Uniform(float s) { return Engine::Vector3(s, s, s); }

// The pane placer lives in a higher layer: reach it by its registered name
// and give it the stereo scale through its own field.
void TellPanePlacer(Engine::GameObject& go, float stereoScale) {
    // If no such type is registered, nothing is changed.
    const Engine::ComponentType* type = Engine::ComponentRegistry::Find("Zorvik.PositionInFrontOfAvatar");
    if (!type) return;
    for (int i = 0; Engine::Component* c = go.GetComponentAt(i); ++i) {
        // Compares the exact dynamic type, so a component of a derived class would not match. Only
        // the first match is handled.
        if (std::type_index(typeid(*c)) != type->type) continue;
        Engine::FieldReadContext ctx;
        Engine::ComponentRegistry::ReadFields(*type, *c, nlohmann::json{{"stereoScale", stereoScale}}, ctx);
        // Applies the scale straight away as well: a stereo scale of 0.005 gives 0.005 in stereo
        // and 1 in the magic window.
        const float s = ZorvikDynamicReality::isMagicWindow() ? 1.0f : stereoScale;
        go.transform()->SetLocalScale(Uniform(s));
        return;
    }
}

// The sorting order ends at the value it began with, for example 3 to 4 and back to 3.
void Resort(Engine::Canvas& canvas) {
    canvas.sortingOrder += 1;
    canvas.sortingOrder -= 1;
}

}  // namespace

// The transforms must be read before Init() runs, because SetViewMode() overwrites them: captured
// after a magic-window layout, the stereo fields would hold the flat values.
void MagicWindowSwitch::Awake() {
    if (dontgrabvalues) return;
    if (m_scaler) {
        m_stereoPosition = m_scaler->localPosition();
        // Only x is kept because the layout applies a uniform scale, so an authored scale of (2,
        // 1, 1) comes back as (2, 2, 2). The canvas scale below is kept as a full vector.
        m_stereoScale = m_scaler->localScale().x;
    }
    if (m_rootObject) {
        m_stereoRootScale = m_rootObject->localScale().x;
        TellPanePlacer(*gameObject(), m_stereoRootScale);
    }
    if (m_canvas) m_stereoCanvasScale = m_canvas->transform()->localScale();
}

void MagicWindowSwitch::OnEnable() {
    if (Head::exists()) {
        Init();
    } else {
        // The layout needs the head's cameras, so the panel keeps its current form until a head
        // appears.
        StartCoroutine(InitWhenHeadExists());
    }
}

Engine::Coroutine MagicWindowSwitch::InitWhenHeadExists() {
    while (!Head::exists()) co_await Engine::NextFrame();
    Init();
}

void MagicWindowSwitch::Init() {
    // Laying out on every enable picks up view mode changes that happened while the panel was
    // disabled and not subscribed.
    SetViewMode();
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &MagicWindowSwitch::OnViewModeChanged));
        EventHandlers::Add(MakeHandler(this, &MagicWindowSwitch::OnTrackedControllerActive));
        m_subscribed = true;
    }
}

void MagicWindowSwitch::OnDisable() {
    // Ends a wait for the head that is still running; it would otherwise lay out and subscribe a
    // disabled panel.
    StopAllCoroutines();
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &MagicWindowSwitch::OnViewModeChanged));
        EventHandlers::Remove(MakeHandler(this, &MagicWindowSwitch::OnTrackedControllerActive));
        m_subscribed = false;
    }
}

void MagicWindowSwitch::OnViewModeChanged(const void*, ViewModeChanged&) { SetViewMode(); }

// The layout does not depend on controllers, but the choice of camera can, so only that is
// repeated.
void MagicWindowSwitch::OnTrackedControllerActive(const void*, PositionalTrackingSupport::TrackedControllerActive&) {
    SetInteractionCamera();
}

void MagicWindowSwitch::SetViewMode() {
    Engine::Canvas* canvas = m_canvas ? m_canvas->GetComponent<Engine::Canvas>() : nullptr;
    Engine::CanvasScaler* scaler = m_canvas ? m_canvas->GetComponent<Engine::CanvasScaler>() : nullptr;
    if (ZorvikDynamicReality::isMagicWindow()) {
        if (m_rootObject && NonMagicTilt_X != 0) m_rootObject->SetLocalRotation(Engine::Quaternion::identity);
        if (m_scaler) {
            // AR is handled inside the magic-window branch, and its own position is used only when
            // UseARPosition is also set. Without OverridePosition the scaler stays where it is in
            // both views.
            if (OverridePosition)
                m_scaler->SetLocalPosition(ZorvikDynamicReality::isAR() && UseARPosition ? m_arPosition
                                                                                          : m_magicPosition);
            if (OverrideScale) m_scaler->SetLocalScale(Uniform(m_magicScale));
            m_scaler->SetLocalRotation(Engine::Quaternion::identity);
        }
        if (m_rootObject) {
            m_rootObject->SetLocalScale(Uniform(m_magicRootScale));
            m_rootObject->SetLocalRotation(Engine::Quaternion::identity);
        }
        if (m_canvas) {
            if (scaler) {
                // An aspect of 2.0 gives the wide weight 0.85 and 1.5 gives 0.6. An aspect equal
                // to the limit, or no mono camera, also gives 0.6.
                Engine::Camera* mono = Head::exists() ? Head::instance()->MonoCamera() : nullptr;
                scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
                scaler->matchWidthOrHeight = mono && mono->aspect() > kWideAspect ? kWideMatch : kNarrowMatch;
            }
            if (canvas) {
                canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
                Resort(*canvas);
            }
            // Called last, once the scale mode, the match weight and the render mode are all in
            // place, so that the scaler works from the new settings.
            if (scaler) scaler->Handle();
        }
    } else {
        if (m_scaler) {
            if (OverridePosition) m_scaler->SetLocalPosition(m_stereoPosition);
            if (OverrideScale) m_scaler->SetLocalScale(Uniform(m_stereoScale));
        }
        if (m_rootObject) m_rootObject->SetLocalScale(Uniform(m_stereoRootScale));
        if (m_canvas) {
            if (scaler) scaler->uiScaleMode = Engine::ScaleMode::ConstantPixelSize;
            if (canvas) {
                // The render mode is switched before the transform is written, so the position,
                // rotation and scale set below are the ones that remain.
                canvas->renderMode = Engine::RenderMode::WorldSpace;
                Engine::Transform* t = m_canvas->transform();
                t->SetLocalPosition(Engine::Vector3(0, 0, 0));
                t->SetLocalRotation(Engine::Quaternion::identity);
                t->SetLocalScale(m_stereoCanvasScale);
                Resort(*canvas);
            }
            if (scaler) scaler->Handle();
        }
        // Replaces only the x angle: a tilt of 15 turns (0, 90, 0) into (15, 90, 0). Zero means no
        // tilt and leaves the rotation alone.
        if (m_rootObject && NonMagicTilt_X != 0) {
            const Engine::Vector3 e = m_rootObject->localEulerAngles();
            m_rootObject->SetLocalEulerAngles(Engine::Vector3(NonMagicTilt_X, e.y, e.z));
        }
    }
    // Has to follow the layout, because it reads the render mode that was just set and does
    // nothing for an overlay canvas.
    SetInteractionCamera();
}

void MagicWindowSwitch::SetInteractionCamera() {
    Engine::Canvas* canvas = m_canvas ? m_canvas->GetComponent<Engine::Canvas>() : nullptr;
    // The camera is assigned only to a world-space canvas; an overlay canvas keeps whatever camera
    // it had.
    if (!canvas || canvas->renderMode != Engine::RenderMode::WorldSpace) return;
    CameraRig* rig = Head::exists() ? Head::instance()->CameraRig.get() : nullptr;
    if (!rig) return;
    Engine::Camera* mono = rig->MonoCamera.get();
    Engine::Camera* left = rig->leftEye.get();
    // The mono camera is the default, and it stands in the magic window and in the editor. On a
    // Rift the left eye takes over while either hand is active; on other devices it does so on a
    // Quest or whenever rendering is stereo.
    Engine::Camera* chosen = mono;
    if (!ZorvikDynamicReality::isMagicWindow()) {
        if constexpr (DetectedDevice::isOculusRift) {
            const PositionalTrackingSupport* pts =
                PositionalTrackingSupport::exists() ? PositionalTrackingSupport::instance() : nullptr;
            const bool anyHand = pts && (pts->isHandActive(false) || pts->isHandActive(true));
            chosen = DetectedDevice::isEditor || !anyHand ? mono : left;
        } else {
            const bool eye = (DetectedDevice::isOculusQuest || XRSystemControl::IsStereo()) && !DetectedDevice::isEditor;
            chosen = eye ? left : mono;
        }
    }
    canvas->worldCamera = Engine::Ref<Engine::Camera>(chosen);
}

void MagicWindowSwitch::SetMonoPosition(const Engine::Vector3& position) {
    // Spares a caller that repeats the same position a full re-layout.
    if (position == m_magicPosition) return;
    m_magicPosition = position;
    m_arPosition = position;
    SetViewMode();
}

// Shows on the scaler only while OverrideScale is set, though the re-layout runs either way.
void MagicWindowSwitch::SetScale(float monoScale, float stereoScale) {
    m_magicScale = monoScale;
    m_stereoScale = stereoScale;
    SetViewMode();
}

void MagicWindowSwitch::SetRootScale(float magicScale, float stereoScale) {
    m_magicRootScale = magicScale;
    m_stereoRootScale = stereoScale;
}

// The stereo branch of SetViewMode() reads this value when it puts the canvas back into world
// space.
void MagicWindowSwitch::SetCanvasScale(float, float stereoScale) { m_stereoCanvasScale = Uniform(stereoScale); }

// Looks on this component's own object, not on m_canvas, which may be a different one.
Engine::RectTransform* MagicWindowSwitch::CanvasTransform() const {
    return gameObject()->GetComponent<Engine::RectTransform>();
}

}  // namespace Zorvik
