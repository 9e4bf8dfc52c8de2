/*
 * Keeps a scroll position and mirrors it in the anchors of a handle inside its parent. Pointer
 * presses, drags and move events are each turned into a new value and go through Set, which
 * clamps, redraws the handle and tells listeners. The stored value is raw, while value() snaps it
 * to the steps on every read, so changes are judged by what value() returns. Drags depend on
 * OnBeginDrag having run first, as it records whether the drag counts and where the handle was
 * held.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/ui/AxisEventData.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

ZORVIK_REGISTER_COMPONENT(Engine::Scrollbar, "Engine.Scrollbar");

namespace Engine {

Scrollbar::~Scrollbar() = default;

// With 5 steps a stored 0.6 becomes 2.4, rounds to 2 and reads as 0.5. Step counts of 0 and 1
// leave the value continuous, which also avoids dividing by zero.
float Scrollbar::value() const {
    float v = std::clamp(m_Value, 0.0f, 1.0f);
    if (m_NumberOfSteps > 1) v = std::round(v * static_cast<float>(m_NumberOfSteps - 1)) / static_cast<float>(m_NumberOfSteps - 1);
    return v;
}

void Scrollbar::Set(float input, bool sendCallback) {
    // std::clamp would let a NaN through, and it would then spread into the anchors.
    if (std::isnan(input)) return;
    const float old = value();
    m_Value = std::clamp(input, 0.0f, 1.0f);
    const float now = value();
    // Compares snapped values: with 5 steps, going from 0.5 to 0.55 is stored but moves no handle
    // and calls no listener.
    if (old == now) return;
    // The handle is moved before the listeners run, so they find value and anchors in agreement.
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(now);
}

void Scrollbar::SetSize(float s) {
    if (std::isnan(s)) return;
    m_Size = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    // The value snaps to the new steps: tell the listeners when it moved.
    const float old = value();
    // Only the step count changes; m_Value keeps its raw position, so going back to 0 steps brings
    // that position back.
    m_NumberOfSteps = std::clamp(n, 0, 11);
    UpdateVisuals();
    if (value() != old) onValueChanged.Invoke(value());
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    // The field can be filled from scene data without passing through SetSize, so its range is
    // enforced here before the first drawing.
    m_Size = std::clamp(m_Size, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = m_HandleRect.get();
    if (!handle) return;
    // The handle can travel only the part of the track it does not cover. With size 0.2 and value
    // 0.5 the movement is 0.4, so the anchors run from 0.4 to 0.6.
    const float movement = value() * (1.0f - m_Size);
    float lo = movement;
    float hi = movement + m_Size;
    if (reverse()) {
        lo = 1.0f - movement - m_Size;
        hi = 1.0f - movement;
    }
    // Both anchors are read first and changed along one axis only, so the handle's layout across
    // the track is kept.
    Vector2 anchorMin = handle->anchorMin();
    Vector2 anchorMax = handle->anchorMax();
    const int axis = horizontal() ? 0 : 1;
    (axis == 0 ? anchorMin.x : anchorMin.y) = lo;
    (axis == 0 ? anchorMax.x : anchorMax.y) = hi;
    handle->SetAnchorMin(anchorMin);
    handle->SetAnchorMax(anchorMax);
}

// The track is the handle's parent; the result is null when there is no handle, so callers test
// it.
RectTransform* Scrollbar::containerRect() const {
    RectTransform* h = m_HandleRect.get();
    return h ? h->parentRectTransform() : nullptr;
}

void Scrollbar::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* area = containerRect();
    RectTransform* handle = m_HandleRect.get();
    if (!area || !handle) return;
    Vector2 local;
    if (!PointerLocalPoint(*area, eventData, eventData.pressEventCamera(), local)) return;
    const Rect r = area->rect();
    const int axis = horizontal() ? 0 : 1;
    const float length = axis == 0 ? r.width : r.height;
    const float remaining = length * (1.0f - m_Size);
    // A handle that fills the track has nowhere to go, and the division below would be by zero.
    if (remaining <= 0.0f) return;
    // Where the handle's lower edge would be with the pointer holding it at the offset.
    const float handleLength = length * m_Size;
    // Subtracting the rectangle's origin measures from the track's lower edge, and subtracting the
    // offset gives the handle's centre.
    const float centre = (axis == 0 ? local.x - r.x : local.y - r.y) - (axis == 0 ? m_Offset.x : m_Offset.y);
    const float corner = centre - handleLength * 0.5f;
    // On a track of 200 with size 0.2 the handle is 40 long and 160 remain. A centre at 120 puts
    // the lower edge at 100, which gives 0.625, or 0.375 when reversed.
    float v = std::clamp(corner / remaining, 0.0f, 1.0f);
    if (reverse()) v = 1.0f - v;
    SetValue(v);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Selectable::OnPointerDown(eventData);
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* area = containerRect();
    RectTransform* handle = m_HandleRect.get();
    if (!area || !handle) return;
    Vector2 onHandle;
    // A press on the handle itself leaves the value alone, so that a drag can start from there
    // without a jump.
    if (PointerLocalPoint(*handle, eventData, eventData.pressEventCamera(), onHandle) &&
        handle->rect().Contains(onHandle))
        return;
    // Beside the handle: one page towards the pointer.
    Vector2 local;
    if (!PointerLocalPoint(*area, eventData, eventData.pressEventCamera(), local)) return;
    Vector2 handleLocal;
    // The handle's centre goes through world space into the track's space, where it can be
    // compared with the pointer.
    const Vector3 handleCentre = area->transform()->InverseTransformPoint(
        handle->transform()->TransformPoint(Vector3(handle->rect().center().x, handle->rect().center().y, 0)));
    handleLocal = Vector2(handleCentre.x, handleCentre.y);
    const int axis = horizontal() ? 0 : 1;
    float towards = (axis == 0 ? local.x - handleLocal.x : local.y - handleLocal.y) > 0 ? 1.0f : -1.0f;
    // In reversed directions the value grows towards the lower end, so the sign flips.
    if (reverse()) towards = -towards;
    // A handle of size 0 would give a page of nothing, so a tenth is used.
    const float page = m_Size > 0.0f ? m_Size : 0.1f;
    SetValue(value() + towards * page);
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
    // Cleared before the tests, so a drag refused here leaves OnDrag without effect.
    m_dragging = false;
    if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    RectTransform* handle = m_HandleRect.get();
    if (!handle || !containerRect()) return;
    m_dragging = true;
    // Stays zero when the drag starts beside the handle, whose centre then goes to the pointer.
    m_Offset = Vector2::zero;
    Vector2 onHandle;
    // The hold's offset from the handle's centre, when it started on the handle.
    if (PointerLocalPoint(*handle, eventData, eventData.pressEventCamera(), onHandle) &&
        handle->rect().Contains(onHandle))
        m_Offset = onHandle - handle->rect().center();
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    // Checked on every event, since the scrollbar may be disabled in the middle of a drag.
    if (!m_dragging || !isActiveAndEnabled() || !IsInteractable()) return;
    if (eventData.button != PointerEventData::InputButton::Left) return;
    UpdateDrag(eventData);
}

// Asks for the drag to start at once, without the pointer first travelling a minimum distance.
void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Scrollbar::OnMove(AxisEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // The step matches the spacing of value(): 5 steps are 0.25 apart, so one move lands on the
    // next one.
    const float step = m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f;
    const bool h = horizontal();
    float sign = 0.0f;
    switch (eventData.moveDir) {
        case MoveDirection::Left: sign = h ? -1.0f : 0.0f; break;
        case MoveDirection::Right: sign = h ? 1.0f : 0.0f; break;
        case MoveDirection::Up: sign = h ? 0.0f : 1.0f; break;
        case MoveDirection::Down: sign = h ? 0.0f : -1.0f; break;
        case MoveDirection::None: break;
    }
    // A move across the scrollbar's axis returns before Use, so the event is not marked as used.
    if (sign == 0.0f) return;
    if (reverse()) sign = -sign;
    SetValue(value() + sign * step);
    eventData.Use();
}

}  // namespace Engine
