/*
 * Moves a pane between its closed and open poses by running one curve position up or down. Open
 * and Close go through Begin, which sets the direction and enables the component; Update then
 * calls Step each frame until the position passes an end. SetToStart and SetToEnd use the same
 * Step with a position just outside the range. Pointer input is cut in OnEnable and decided again
 * by SetRaycastState when the run ends.
 */
#include "ui/panes/UIPaneAnimator.h"

#include <algorithm>

#include "platform/engine/AnimationCurveField.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/panes/BackAndClose.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIPaneAnimator, "Zorvik.UIPaneAnimator");

namespace Zorvik {

void UIPaneAnimator::RegisterFields(Engine::ComponentFields<UIPaneAnimator>& f) {
    f.Add("m_animationTime", &UIPaneAnimator::m_animationTime);
    f.Add("m_alphaCanvas", &UIPaneAnimator::m_alphaCanvas);
    f.Add("m_inverseAlphaCanvas", &UIPaneAnimator::m_inverseAlphaCanvas);
    f.Add("m_animateAlpha", &UIPaneAnimator::m_animateAlpha);
    f.Add("m_alpha", &UIPaneAnimator::m_alpha);
    f.Add("m_panelToAnimate", &UIPaneAnimator::m_panelToAnimate);
    f.Add("m_animatePosition", &UIPaneAnimator::m_animatePosition);
    f.Add("m_startPosition", &UIPaneAnimator::m_startPosition);
    f.Add("m_endPosition", &UIPaneAnimator::m_endPosition);
    f.Add("m_positionCurve", &UIPaneAnimator::m_positionCurve);
    f.Add("m_animateScale", &UIPaneAnimator::m_animateScale);
    f.Add("m_widthScale", &UIPaneAnimator::m_widthScale);
    f.Add("m_heightScale", &UIPaneAnimator::m_heightScale);
    f.Add("m_autoEnableDisable", &UIPaneAnimator::m_autoEnableDisable);
    f.Add("m_autoDisableInteraction", &UIPaneAnimator::m_autoDisableInteraction);
    f.Add("m_autoBackCloseButtons", &UIPaneAnimator::m_autoBackCloseButtons);
    f.Add("m_haveCloseButton", &UIPaneAnimator::m_haveCloseButton);
    f.Add("m_haveBackButton", &UIPaneAnimator::m_haveBackButton);
    f.Add("isModal", &UIPaneAnimator::isModal);
    f.Add("modalAlpha", &UIPaneAnimator::modalAlpha);
    f.Add("m_positionAvatar", &UIPaneAnimator::m_positionAvatar);
}

// Idle until asked: the animation runs only while the component is enabled.
UIPaneAnimator::UIPaneAnimator() { SetEnabled(false); }

Engine::GameObject* UIPaneAnimator::Panel() const {
    if (Engine::GameObject* panel = m_panelToAnimate.get()) return panel;
    return gameObject();
}

void UIPaneAnimator::Open() {
    Begin(1);
    // The flag is set before the event, so listeners that ask isOpen() already get the new answer.
    m_isOpen = true;
    OnEnabled.Raise(true);
}

void UIPaneAnimator::Close() {
    // A pane that is already inactive is not animated.
    if (Engine::GameObject* panel = Panel(); panel && panel->activeSelf()) Begin(-1);
    m_isOpen = false;
    OnEnabled.Raise(false);
}

void UIPaneAnimator::Begin(float direction) {
    // The direction comes before enabling because OnEnable calls Step(0), which with no duration
    // already moves by m_curveDir.
    m_curveDir = direction;
    SetEnabled(true);
    if (m_autoEnableDisable) gameObject()->SetActive(true);
    if (direction > 0 && m_autoBackCloseButtons && BackAndClose::exists())
        BackAndClose::instance()->ShowControls(m_haveCloseButton, m_haveBackButton);
    if (m_positionAvatar) m_positionAvatar->DoUpdate();
}

void UIPaneAnimator::SetToStart() {
    // A position of exactly 0 would not count as finished; a value below 0 makes Step disable the
    // component and then clamp to 0. Unlike Close, this leaves m_isOpen alone and raises nothing.
    m_curvePos = -0.1f;
    Step(0);
}

void UIPaneAnimator::SetToEnd() {
    Open();
    m_curvePos = 1.1f;
    Step(0);
    SetRaycastState();
}

void UIPaneAnimator::SetDisableUI(bool disabled) {
    // Has to change before SetRaycastState, which does nothing while the flag is set.
    m_UIDisabled = disabled;
    if (!m_alphaCanvas) return;
    if (disabled)
        m_alphaCanvas->blocksRaycasts = false;
    else
        SetRaycastState();
    OnEnabled.Raise(!disabled);
}

void UIPaneAnimator::OnEnable() {
    if (!m_panelToAnimate) m_panelToAnimate = Engine::Ref<Engine::GameObject>(gameObject());
    // The canvas is looked up only when there is an alpha curve; without one, a pane has a canvas
    // only if it was assigned.
    if (!m_alphaCanvas && m_alpha.length() > 0)
        m_alphaCanvas = Engine::Ref<Engine::CanvasGroup>(m_panelToAnimate->GetComponent<Engine::CanvasGroup>());
    // No pointer input while the pane moves.
    if (m_alphaCanvas) m_alphaCanvas->blocksRaycasts = false;
    // Applies the pose for the current position at once, without waiting for the first Update.
    Step(0);
}

void UIPaneAnimator::OnDisable() {
    SetRaycastState();
    if (m_positionAvatar) m_positionAvatar->DoUpdate();
}

void UIPaneAnimator::Update() { Step(static_cast<float>(Engine::Time::deltaTime())); }

void UIPaneAnimator::Step(float deltaTime_s) {
    if (m_animationTime > 0)
        m_curvePos += deltaTime_s * m_curveDir / m_animationTime;
    else
        m_curvePos += m_curveDir * 2;  // no duration: jump to the end
    // Kept before the clamp below, which would hide which end was passed. Landing exactly on 0 or
    // 1 does not finish the run; the next moving step does.
    const bool closedEnd = m_curvePos < 0;
    if (closedEnd || m_curvePos > 1) {
        SetEnabled(false);
        if (closedEnd && m_autoEnableDisable) gameObject()->SetActive(false);
    }
    // The rest still runs after the component is disabled, so the pane is left exactly in its end
    // pose.
    m_curvePos = std::clamp(m_curvePos, 0.0f, 1.0f);
    Engine::GameObject* panel = Panel();
    if (m_animatePosition && panel) {
        // Read anew on each step, so an opening pane heads for the current position in front of
        // the avatar; in AR the fixed end position is used.
        const Engine::Vector3 open =
            m_positionAvatar && !ZorvikDynamicReality::isAR() ? m_positionAvatar->GetPosition() : m_endPosition;
        // Clamped so that a curve that overshoots cannot carry the pane beyond either position.
        // The scale curves below are not clamped and may overshoot.
        const float t = std::clamp(m_positionCurve.Evaluate(m_curvePos), 0.0f, 1.0f);
        panel->transform()->SetLocalPosition(Engine::Vector3::Lerp(m_startPosition, open, t));
    }
    if (m_animateScale && panel)
        panel->transform()->SetLocalScale(
            Engine::Vector3(m_widthScale.Evaluate(m_curvePos), m_heightScale.Evaluate(m_curvePos), 1));
    if (m_animateAlpha && m_alphaCanvas) {
        const float a = m_alpha.length() > 0 ? m_alpha.Evaluate(m_curvePos) : 1.0f;
        m_alphaCanvas->alpha = a;
        if (m_inverseAlphaCanvas) m_inverseAlphaCanvas->alpha = 1 - a;
    }
}

void UIPaneAnimator::SetRaycastState() {
    // An explicit SetDisableUI(true) wins: the end of an animation does not give input back.
    if (!m_alphaCanvas || m_UIDisabled) return;
    // With m_autoDisableInteraction off, input is accepted at any curve position, even at the
    // closed end.
    m_alphaCanvas->blocksRaycasts = !m_autoDisableInteraction || m_curvePos >= 0.5f;
}

}  // namespace Zorvik
