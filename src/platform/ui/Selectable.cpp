/*
 * Boils pointer, selection and interactable changes down to one state and tints the target graphic
 * for it. The event handlers and setters change a flag or setting, then call
 * EvaluateAndTransition, which picks the state with currentSelectionState and hands it to the
 * virtual DoStateTransition. The event system owns the selection: Select and OnPointerDown only
 * ask it to change, and m_hasSelection follows through OnSelect and OnDeselect or is read again in
 * OnEnable. PointerLocalPoint stands apart and gives derived controls the pointer in a rectangle's
 * local space.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

ZORVIK_REGISTER_COMPONENT(Engine::Selectable, "Engine.Selectable");

namespace Engine {

Selectable::~Selectable() = default;

// A target already set is kept. If none is found either, DoStateTransition has nothing to tint and
// returns.
void Selectable::Awake() {
    // As on the device: a selectable without a target tints the graphic on its own object.
    if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_Colors = colors;
    EvaluateAndTransition();
}

void Selectable::SetTransition(Transition t) {
    m_Transition = t;
    EvaluateAndTransition();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    m_TargetGraphic = graphic;
    // Instant, so the new graphic shows the current state at once instead of fading into it.
    EvaluateAndTransition(true);
}

void Selectable::SetInteractable(bool value) {
    if (m_Interactable == value) return;
    // Stored before the deselect below, so an evaluation made during it already sees Disabled.
    m_Interactable = value;
    if (!m_Interactable) {
        EventSystem* es = EventSystem::current();
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
    return m_Interactable && CanvasGroup::Resolve(gameObject()).interactable;
}

// The order of the tests is the priority. With the pointer inside and down on a selected object
// the result is Pressed; after the release it is Selected, not Highlighted.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_isPointerDown) return SelectionState::Pressed;
    if (m_hasSelection) return SelectionState::Selected;
    if (m_isPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // Skipped while the event system is changing its selection, so a handler run by that change
    // does not start a nested one.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::EvaluateAndTransition(bool instant) {
    // Flags may still change while inactive; OnEnable evaluates again and catches up.
    if (!isActiveAndEnabled()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (m_Transition != Transition::ColorTint) return;
    Graphic* g = m_TargetGraphic.get();
    if (!g) return;
    // Covers a state value outside the enum, which no case below would match.
    Color tint = m_Colors.normalColor;
    switch (state) {
        case SelectionState::Normal: tint = m_Colors.normalColor; break;
        case SelectionState::Highlighted: tint = m_Colors.highlightedColor; break;
        case SelectionState::Pressed: tint = m_Colors.pressedColor; break;
        case SelectionState::Selected: tint = m_Colors.selectedColor; break;
        case SelectionState::Disabled: tint = m_Colors.disabledColor; break;
    }
    g->CrossFadeColor(tint * m_Colors.colorMultiplier, instant ? 0.0f : m_Colors.fadeDuration, true, true);
}

void Selectable::OnEnable() {
    EventSystem* es = EventSystem::current();
    // OnDisable cleared the flag, so it is taken from the event system again; without one it is
    // false.
    m_hasSelection = es && es->currentSelectedGameObject() == gameObject();
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    // Cleared here so that a press or hover cut short by disabling does not show again on the next
    // enable.
    m_isPointerDown = m_isPointerInside = m_hasSelection = false;
    if (m_Transition == Transition::ColorTint) {
        if (Graphic* g = m_TargetGraphic.get()) g->CrossFadeColor(Color::white, 0.0f, true, true);
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) {
        if (EventSystem* es = eventData.eventSystem(); es && !es->alreadySelecting())
            es->SetSelectedGameObject(gameObject(), &eventData);
    }
    // Set even when not interactable. Disabled ranks above Pressed, so the press shows only if
    // interaction is allowed while it is still held.
    m_isPointerDown = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    m_isPointerDown = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_isPointerInside = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    // The down flag stays, so leaving with the button held still shows Pressed.
    m_isPointerInside = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    m_hasSelection = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
    m_hasSelection = false;
    EvaluateAndTransition();
}

void Selectable::OnMove(AxisEventData&) {}

// On false localPoint is left unwritten, so callers must check the result before using it.
bool Selectable::PointerLocalPoint(const RectTransform& rect, const PointerEventData& eventData, const Camera* cam,
                                   Vector2& localPoint) {
    Vector3 world;
    if (eventData.worldRay) {
        float distance = 0;
        if (!RectTransformUtility::RayToWorldPointInPlane(rect, *eventData.worldRay, distance, world)) return false;
    } else if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, eventData.position, cam, world)) {
        return false;
    }
    const Vector3 local = rect.transform()->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

}  // namespace Engine
