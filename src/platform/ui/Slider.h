#pragma once
// A value between minValue and maxValue set by dragging along its area.
// Scene data names it "Engine.Slider".
//
// The fill (m_FillRect) spans from the start of its parent to the value: its
// anchors along the axis run 0 .. normalizedValue (reversed directions run
// from the other end); a fill image of type Filled takes the value as its
// fillAmount instead. The handle's (m_HandleRect) anchors along the axis sit
// at normalizedValue. A press or drag sets the value from the pointer's
// place in the handle's parent (or, without a handle, the fill's parent): a
// press on the handle keeps where on the handle it took hold. Move events
// step it by a tenth of the range (1 with whole numbers).

#include "platform/engine/Ref.h"
#include "platform/ui/EngineEvent.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class RectTransform;

class Slider : public Selectable,
               public IDragHandler,
               public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Slider() = default;
    ~Slider() override;

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0;
    float m_MaxValue = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;

    // Called with the new value when it changes.
    EngineEvent<float> onValueChanged;

    float value() const;
    void SetValue(float v) { Set(v, true); }
    // Without sending onValueChanged.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    float minValue() const noexcept { return m_MinValue; }
    float maxValue() const noexcept { return m_MaxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetDirection(Direction d);

    void UpdateVisuals();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    void OnEnable() override;

    template <class C>
    static void RegisterFields(ComponentFields<C>& f);

private:
    void Set(float input, bool sendCallback);
    float ClampValue(float input) const;
    bool horizontal() const { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft; }
    bool reverse() const { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
    void UpdateDrag(const PointerEventData& eventData, const Camera* cam);
    RectTransform* clickRect() const;

    Vector2 m_Offset;
};

template <class C>
void Slider::RegisterFields(ComponentFields<C>& f) {
    Selectable::RegisterFields(f);
    f.Add("m_FillRect", &Slider::m_FillRect);
    f.Add("m_HandleRect", &Slider::m_HandleRect);
    f.Add("m_Direction", &Slider::m_Direction);
    f.Add("m_MinValue", &Slider::m_MinValue);
    f.Add("m_MaxValue", &Slider::m_MaxValue);
    f.Add("m_WholeNumbers", &Slider::m_WholeNumbers);
    f.Add("m_Value", &Slider::m_Value);
}

}  // namespace Engine
