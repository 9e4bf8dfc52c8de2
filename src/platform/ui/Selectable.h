#pragma once
// A control that takes pointer focus and selection, tinting its target
// graphic by state. Scene data names it "Engine.Selectable"; Slider,
// Scrollbar and InputField derive from it.
//
// State, first match: Disabled (not interactable, by itself or a canvas
// group over it), Pressed (the pointer is down on it), Selected (it is the
// event system's selected object), Highlighted (the pointer is inside it),
// Normal. With the ColorTint transition each change fades the target
// graphic's renderer colour to that state's colour times colorMultiplier
// over fadeDuration (unscaled time; at once when it becomes enabled or
// disabled). Changing a canvas group over it is not noticed until the next
// pointer event, selection or EvaluateAndTransition.
//
// A left press on an interactable selectable selects it.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/ui/ColorBlock.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Graphic.h"

namespace Engine {

template <class C>
class ComponentFields;
class Camera;
class RectTransform;

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Selectable() = default;
    ~Selectable() override;

    const ColorBlock& colors() const noexcept { return m_Colors; }
    void SetColors(const ColorBlock& colors);
    Transition transition() const noexcept { return m_Transition; }
    void SetTransition(Transition t);
    Graphic* targetGraphic() const { return m_TargetGraphic.get(); }
    void SetTargetGraphic(Graphic* graphic);
    bool interactable() const noexcept { return m_Interactable; }
    // Turning it off deselects it when selected.
    void SetInteractable(bool value);

    // Itself and every canvas group over it allow interaction.
    virtual bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool IsPressed() const { return isActiveAndEnabled() && m_isPointerDown && IsInteractable(); }
    bool isPointerInside() const noexcept { return m_isPointerInside; }
    bool hasSelection() const noexcept { return m_hasSelection; }

    // Selects it through the current event system.
    virtual void Select();
    // Re-evaluates the state and tints for it.
    void EvaluateAndTransition(bool instant = false);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Its fields, for it and for the classes derived from it.
    template <class C>
    static void RegisterFields(ComponentFields<C>& f);

protected:
    virtual void DoStateTransition(SelectionState state, bool instant);
    // The pointer's point in the element's local space: its world ray when
    // it has one, else its screen position through the camera.
    static bool PointerLocalPoint(const RectTransform& rect, const PointerEventData& eventData, const Camera* cam,
                                  Vector2& localPoint);

    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors;
    Ref<Graphic> m_TargetGraphic;
    bool m_Interactable = true;

private:
    bool m_isPointerInside = false;
    bool m_isPointerDown = false;
    bool m_hasSelection = false;
};

}  // namespace Engine

#include "platform/engine/ComponentRegistry.h"

namespace Engine {

template <class C>
void Selectable::RegisterFields(ComponentFields<C>& f) {
    f.Add("m_Transition", &Selectable::m_Transition);
    f.Add("m_Colors", &Selectable::m_Colors);
    f.Add("m_TargetGraphic", &Selectable::m_TargetGraphic);
    f.Add("m_Interactable", &Selectable::m_Interactable);
}

}  // namespace Engine
