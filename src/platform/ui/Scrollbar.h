#pragma once
// A scroll position (value 0..1) shown by a handle of relative size `size`
// inside its parent, set by dragging the handle. Scene data names it
// "Engine.Scrollbar".
//
// The handle's anchors along the axis run from value * (1 - size) to that
// plus size (reversed directions from the other end). With numberOfSteps
// above 1 the value snaps to that many evenly spaced steps. Dragging the
// handle moves it with the pointer, keeping where it was taken hold of; a
// press beside the handle moves the value one page (size) towards the
// pointer. Move events step it by a tenth (or one step).

#include "platform/engine/Ref.h"
#include "platform/ui/EngineEvent.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class RectTransform;

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Scrollbar() = default;
    ~Scrollbar() override;

    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_Value = 0;
    float m_Size = 0.2f;
    int m_NumberOfSteps = 0;

    EngineEvent<float> onValueChanged;

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const noexcept { return m_Size; }
    void SetSize(float s);
    int numberOfSteps() const noexcept { return m_NumberOfSteps; }
    void SetNumberOfSteps(int n);

    void UpdateVisuals();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    void OnEnable() override;

    template <class C>
    static void RegisterFields(ComponentFields<C>& f);

private:
    void Set(float input, bool sendCallback);
    bool horizontal() const { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft; }
    bool reverse() const { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
    void UpdateDrag(const PointerEventData& eventData);
    RectTransform* containerRect() const;

    Vector2 m_Offset;
    bool m_dragging = false;
};

template <class C>
void Scrollbar::RegisterFields(ComponentFields<C>& f) {
    Selectable::RegisterFields(f);
    f.Add("m_HandleRect", &Scrollbar::m_HandleRect);
    f.Add("m_Direction", &Scrollbar::m_Direction);
    f.Add("m_Value", &Scrollbar::m_Value);
    f.Add("m_Size", &Scrollbar::m_Size);
    f.Add("m_NumberOfSteps", &Scrollbar::m_NumberOfSteps);
}

}  // namespace Engine
