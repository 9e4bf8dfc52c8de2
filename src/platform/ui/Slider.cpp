/*
 * Maps a pointer position or a move event to a value in the range, and the value back to anchors
 * or a fill amount. Value changes from input go through Set, which clamps, stores, redraws and
 * then notifies. OnPointerDown decides whether the handle was grabbed and sets m_Offset, which
 * UpdateDrag subtracts on each later drag. OnEnable clamps the stored value without notifying.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/ui/AxisEventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

ZORVIK_REGISTER_COMPONENT(Engine::Slider, "Engine.Slider");

namespace Engine {

Slider::~Slider() = default;

float Slider::ClampValue(float input) const {
    // std::clamp needs its low bound first, so the limits are sorted; a range from 10 down to 0
    // works too.
    float v = std::clamp(input, std::min(m_MinValue, m_MaxValue), std::max(m_MinValue, m_MaxValue));
    if (m_WholeNumbers) v = std::round(v);
    return v;
}

// Rounded on reading as well, since m_Value and m_WholeNumbers are public and can be written
// without going through Set.
float Slider::value() const { return m_WholeNumbers ? std::round(m_Value) : m_Value; }

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (m_MaxValue == m_MinValue) return 0.0f;
    // Also right for a falling range: minimum 10, maximum 0 and value 2 give -8 / -10 = 0.8.
    return std::clamp((value() - m_MinValue) / (m_MaxValue - m_MinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(m_MinValue + (m_MaxValue - m_MinValue) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::SetMinValue(float v) {
    m_MinValue = v;
    Set(m_Value, true);
    // Set returns early when the value itself is unchanged, yet its place in the range has moved:
    // 5 is at 0.5 in 0 to 10 but at 0.25 in 0 to 20.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    m_MaxValue = v;
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    m_Direction = d;
    UpdateVisuals();
}

void Slider::Set(float input, bool sendCallback) {
    // NaN would stick: keep the old value.
    if (std::isnan(input)) return;
    const float v = ClampValue(input);
    // Compared after clamping, so dragging on past an end sends no repeated callbacks.
    if (m_Value == v) return;
    m_Value = v;
    UpdateVisuals();
    // Last, so listeners find the value and visuals already updated.
    if (sendCallback) onValueChanged.Invoke(v);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    m_Value = ClampValue(m_Value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = horizontal() ? 0 : 1;
    const float n = normalizedValue();
    if (RectTransform* fill = m_FillRect.get()) {
        auto* image = fill->GetComponent<Image>();
        // A filled image cuts itself by fillAmount, so its rectangle is left alone.
        if (image && image->type == Image::Type::Filled) {
            image->fillAmount = n;
        } else {
            // Starts from the current anchors so the other axis keeps its own. At 0.3 the fill
            // spans 0 to 0.3, or 0.7 to 1 when reversed.
            Vector2 anchorMin = fill->anchorMin();
            Vector2 anchorMax = fill->anchorMax();
            if (reverse()) {
                (axis == 0 ? anchorMin.x : anchorMin.y) = 1.0f - n;
                (axis == 0 ? anchorMax.x : anchorMax.y) = 1.0f;
            } else {
                (axis == 0 ? anchorMin.x : anchorMin.y) = 0.0f;
                (axis == 0 ? anchorMax.x : anchorMax.y) = n;
            }
            fill->SetAnchorMin(anchorMin);
            fill->SetAnchorMax(anchorMax);
        }
    }
    if (RectTransform* handle = m_HandleRect.get()) {
        Vector2 anchorMin = handle->anchorMin();
        Vector2 anchorMax = handle->anchorMax();
        const float at = reverse() ? 1.0f - n : n;
        (axis == 0 ? anchorMin.x : anchorMin.y) = at;
        (axis == 0 ? anchorMax.x : anchorMax.y) = at;
        handle->SetAnchorMin(anchorMin);
        handle->SetAnchorMax(anchorMax);
    }
}

RectTransform* Slider::clickRect() const {
    if (RectTransform* h = m_HandleRect.get()) return h->parentRectTransform();
    if (RectTransform* f = m_FillRect.get()) return f->parentRectTransform();
    return nullptr;
}

void Slider::UpdateDrag(const PointerEventData& eventData, const Camera* cam) {
    RectTransform* area = clickRect();
    if (!area) return;
    Vector2 local;
    if (!PointerLocalPoint(*area, eventData, cam, local)) return;
    const Rect r = area->rect();
    const int axis = horizontal() ? 0 : 1;
    const float length = axis == 0 ? r.width : r.height;
    if (length <= 0.0f) return;
    const Vector2 p = local - m_Offset;
    // With the area starting at -50 and 200 long, a point at 0 gives 50 / 200 = 0.25, or 0.75 when
    // reversed.
    float v = std::clamp(((axis == 0 ? p.x - r.x : p.y - r.y)) / length, 0.0f, 1.0f);
    if (reverse()) v = 1.0f - v;
    SetNormalizedValue(v);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    Selectable::OnPointerDown(eventData);
    // Reset so that an earlier hold on the handle does not shift this press.
    m_Offset = Vector2::zero;
    Camera* cam = eventData.pressEventCamera();
    RectTransform* handle = m_HandleRect.get();
    Vector2 onHandle;
    // A press on the handle leaves the value as it is; a press elsewhere moves it to the pointer
    // at once.
    if (handle && clickRect() && PointerLocalPoint(*handle, eventData, cam, onHandle) &&
        handle->rect().Contains(onHandle)) {
        // Taken by the handle: keep the hold's offset from the handle's centre.
        m_Offset = onHandle - handle->rect().center();
    } else {
        UpdateDrag(eventData, cam);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnMove(AxisEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    const float step = m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f;
    const bool h = horizontal();
    float sign = 0.0f;
    switch (eventData.moveDir) {
        case MoveDirection::Left: sign = h ? -1.0f : 0.0f; break;
        case MoveDirection::Right: sign = h ? 1.0f : 0.0f; break;
        case MoveDirection::Up: sign = h ? 0.0f : 1.0f; break;
        case MoveDirection::Down: sign = h ? 0.0f : -1.0f; break;
        case MoveDirection::None: break;
    }
    // A move across the axis returns before Use, so the event is not marked as used by the slider.
    if (sign == 0.0f) return;
    if (reverse()) sign = -sign;
    SetValue(value() + sign * step);
    eventData.Use();
}

}  // namespace Engine
