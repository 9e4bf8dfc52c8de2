#pragma once
// The rectangle of an interface element inside its parent's rectangle. It
// lives beside the object's Transform and drives that Transform's local
// position: the Transform's origin is the element's pivot. Scene data names
// it "Engine.RectTransform".
//
// Layout, per axis, in the parent's local space (parent rectangle P; a
// parent without a RectTransform counts as a zero rectangle at its origin):
//   size         = sizeDelta + (anchorMax - anchorMin) * P.size
//   anchor point = P.min + lerp(anchorMin, anchorMax, pivot) * P.size
//   pivot        = anchor point + anchoredPosition      (Transform local x, y)
//   rect         = (-pivot * size, size) in the element's own local space
//   offsetMin    = anchoredPosition - sizeDelta * pivot
//   offsetMax    = anchoredPosition + sizeDelta * (1 - pivot)
// The anchored z is the Transform's local z. A change of anchors, pivot or
// size keeps the anchored positions of this element and of its descendants;
// a move of the Transform itself is taken as a new anchored position.

#include <array>

#include "platform/engine/Behaviour.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

template <class C>
class ComponentFields;

class RectTransform : public Behaviour {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;
    ~RectTransform() override;

    Vector2 anchorMin() const noexcept { return m_anchorMin; }
    void SetAnchorMin(const Vector2& v);
    Vector2 anchorMax() const noexcept { return m_anchorMax; }
    void SetAnchorMax(const Vector2& v);
    Vector2 pivot() const noexcept { return m_pivot; }
    void SetPivot(const Vector2& v);
    Vector2 sizeDelta() const noexcept { return m_sizeDelta; }
    void SetSizeDelta(const Vector2& v);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);

    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& v);

    // In the element's own local space.
    Rect rect() const;
    // The parent's rectangle in the parent's local space (zero without a parent RectTransform).
    Rect parentRect() const;

    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Sets sizeDelta so that the rectangle is `size` long on the axis with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends of the axis to one parent edge, inset from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The RectTransform of the parent object, if any.
    RectTransform* parentRectTransform() const;

    // Writes the layout into the Transform (done at wake-up for loaded data).
    void Apply();

    void Awake() override;

    static void RegisterFields(ComponentFields<RectTransform>& f);

private:
    template <class F>
    void Relayout(F&& change);
    void AdoptTransform() const;
    Vector2 AnchorPoint() const;

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.0f, 100.0f};
    // Authoritative until the Transform is moved by someone else.
    mutable Vector3 m_anchoredPosition{};
    mutable Vector3 m_written{};
    mutable bool m_applied = false;
};

}  // namespace Engine
