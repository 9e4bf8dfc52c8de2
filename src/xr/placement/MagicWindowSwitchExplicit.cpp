/*
 * Lays a panel out for the magic window or for stereo, using values held in its fields.
 * SetViewMode does the scene work: enabling the component, a ViewModeChanged event and both
 * setters lead to it, and each run writes the whole layout again. The mode is not kept here but
 * asked of ZorvikDynamicReality on each run. m_subscribed pairs the handler added on enable with
 * its removal on disable.
 */
#include "xr/placement/MagicWindowSwitchExplicit.h"

#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "xr/head/Head.h"
#include "xr/placement/MagicWindowSwitch.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MagicWindowSwitchExplicit, "Zorvik.MagicWindowSwitchExplicit",
                          Engine::Field("m_canvas", &Zorvik::MagicWindowSwitchExplicit::m_canvas),
                          Engine::Field("m_stereoCanvasScale", &Zorvik::MagicWindowSwitchExplicit::m_stereoCanvasScale),
                          Engine::Field("m_rootObject", &Zorvik::MagicWindowSwitchExplicit::m_rootObject),
                          Engine::Field("m_stereoRootScale", &Zorvik::MagicWindowSwitchExplicit::m_stereoRootScale),
                          Engine::Field("m_magicRootScale", &Zorvik::MagicWindowSwitchExplicit::m_magicRootScale),
                          Engine::Field("m_scaler", &Zorvik::MagicWindowSwitchExplicit::m_scaler),
                          Engine::Field("m_stereoPosition", &Zorvik::MagicWindowSwitchExplicit::m_stereoPosition),
                          Engine::Field("m_stereoScale", &Zorvik::MagicWindowSwitchExplicit::m_stereoScale),
                          Engine::Field("OverridePosition", &Zorvik::MagicWindowSwitchExplicit::OverridePosition),
                          Engine::Field("m_magicPosition", &Zorvik::MagicWindowSwitchExplicit::m_magicPosition),
                          Engine::Field("OverrideScale", &Zorvik::MagicWindowSwitchExplicit::OverrideScale),
                          Engine::Field("m_magicScale", &Zorvik::MagicWindowSwitchExplicit::m_magicScale));

namespace Zorvik {

namespace {
Engine::Vector3 Uniform(float s) { return Engine::Vector3(s, s, s); }
}  // namespace

void MagicWindowSwitchExplicit::OnEnable() {
    // A mode change sent while the component was disabled did not reach it, so the layout is
    // brought up to date before listening starts.
    SetViewMode();
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &MagicWindowSwitchExplicit::OnViewModeChanged));
        m_subscribed = true;
    }
}

void MagicWindowSwitchExplicit::OnDisable() {
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &MagicWindowSwitchExplicit::OnViewModeChanged));
        m_subscribed = false;
    }
}

// The mode in the event is not read; SetViewMode asks isMagicWindow again, so events and direct
// calls follow one rule.
void MagicWindowSwitchExplicit::OnViewModeChanged(const void*, ViewModeChanged&) { SetViewMode(); }

void MagicWindowSwitchExplicit::SetViewMode() {
    // This is also true outside the two VR realities, so during a switch or in AR the panel takes
    // its magic layout.
    const bool magic = ZorvikDynamicReality::isMagicWindow();
    if (m_scaler) {
        // The two override flags govern both modes: with OverridePosition false, neither the magic
        // nor the stereo position is written.
        if (OverridePosition) m_scaler->SetLocalPosition(magic ? m_magicPosition : m_stereoPosition);
        if (OverrideScale) m_scaler->SetLocalScale(Uniform(magic ? m_magicScale : m_stereoScale));
        // Only the magic window levels the rotation. Going back to stereo leaves it as it is.
        if (magic) m_scaler->SetLocalRotation(Engine::Quaternion::identity);
    }
    if (m_rootObject) {
        // The root scale has no override flag. With the default values the root goes from 0.005 in
        // stereo to 1 in the magic window.
        m_rootObject->SetLocalScale(Uniform(magic ? m_magicRootScale : m_stereoRootScale));
        if (magic) m_rootObject->SetLocalRotation(Engine::Quaternion::identity);
    }
    // The scaler and root are handled above this return, so a panel without a canvas still gets
    // those parts.
    if (!m_canvas) return;
    Engine::Canvas* canvas = m_canvas->GetComponent<Engine::Canvas>();
    Engine::CanvasScaler* scaler = m_canvas->GetComponent<Engine::CanvasScaler>();
    if (magic) {
        if (scaler) {
            Engine::Camera* mono = Head::exists() ? Head::instance()->MonoCamera() : nullptr;
            scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
            // With no head or no mono camera the narrow match is used, as it is for an aspect
            // exactly equal to kWideAspect.
            scaler->matchWidthOrHeight = mono && mono->aspect() > MagicWindowSwitch::kWideAspect
                                             ? MagicWindowSwitch::kWideMatch
                                             : MagicWindowSwitch::kNarrowMatch;
        }
        if (canvas) canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    } else {
        if (scaler) scaler->uiScaleMode = Engine::ScaleMode::ConstantPixelSize;
        if (canvas) {
            canvas->renderMode = Engine::RenderMode::WorldSpace;
            Engine::Transform* t = m_canvas->transform();
            t->SetLocalPosition(Engine::Vector3(0, 0, 0));
            t->SetLocalRotation(Engine::Quaternion::identity);
            t->SetLocalScale(m_stereoCanvasScale);
        }
    }
    if (canvas) {
        // Raised and lowered to make the canvases sort again.
        canvas->sortingOrder += 1;
        canvas->sortingOrder -= 1;
    }
    // Called last, once the scale mode and match are written, so that it works from the new
    // settings.
    if (scaler) scaler->Handle();
}

void MagicWindowSwitchExplicit::SetMonoPosition(const Engine::Vector3& position) {
    // Repeating the same position costs one comparison and lays out nothing.
    if (position == m_magicPosition) return;
    m_magicPosition = position;
    SetViewMode();
}

void MagicWindowSwitchExplicit::SetScale(float monoScale, float stereoScale) {
    // Both scales are stored before one layout. Only the one for the mode in force shows now; the
    // other waits for the next mode change.
    m_magicScale = monoScale;
    m_stereoScale = stereoScale;
    SetViewMode();
}

Engine::RectTransform* MagicWindowSwitchExplicit::CanvasTransform() const {
    // Looked up on this component's own object, not on m_canvas.
    return gameObject()->GetComponent<Engine::RectTransform>();
}

}  // namespace Zorvik
