/*
 * Works out an element's rectangle from its anchors, pivot and size, and keeps the Transform's
 * local position in step with it. Rectangles are not stored: rect() computes them at every read by
 * asking the parent, up to the first parent without a RectTransform. The setters end in Relayout,
 * which first takes in moves made directly on the Transforms, then changes the fields, then writes
 * the positions back. m_written holds the last position written, which is how an outside move is
 * told from the layout's own.
 */
#include "platform/ui/RectTransform.h"

#include <deque>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeCast.h"

ZORVIK_REGISTER_COMPONENT(Engine::RectTransform, "Engine.RectTransform");

namespace Engine {

namespace {

Vector2 Mul(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }

// A rectangle asks its parent's for its size at every read, up to the canvas.
RectTransform* RectOf(const GameObject* go) { return detail::ComponentOf<RectTransform>(go); }

// Adds a parent before its children, an order the writing step of Relayout depends on. An object
// without a RectTransform is left out of the list, but its children are still visited.
void CollectDescendants(const Transform* t, std::vector<RectTransform*>& out) {
    for (Transform* child : t->children()) {
        if (auto* rt = RectOf(child->gameObject())) out.push_back(rt);
        CollectDescendants(child, out);
    }
}

}  // namespace

RectTransform::~RectTransform() = default;

void RectTransform::RegisterFields(ComponentFields<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::m_anchorMin)
        .Add("anchorMax", &RectTransform::m_anchorMax)
        .Add("pivot", &RectTransform::m_pivot)
        .Add("sizeDelta", &RectTransform::m_sizeDelta)
        .Add("anchoredPosition", &RectTransform::m_anchoredPosition);
}

void RectTransform::Awake() { Apply(); }

RectTransform* RectTransform::parentRectTransform() const {
    Transform* t = transform();
    Transform* parent = t ? t->parent() : nullptr;
    return parent ? RectOf(parent->gameObject()) : nullptr;
}

Rect RectTransform::parentRect() const {
    const RectTransform* parent = parentRectTransform();
    return parent ? parent->rect() : Rect{};
}

Rect RectTransform::rect() const {
    const Rect p = parentRect();
    // Anchors 0 and 1 on x, a parent 200 wide and a sizeDelta of -20 give a width of 180. With
    // equal anchors the parent's size drops out and sizeDelta is the size itself.
    const Vector2 size = m_sizeDelta + Mul(m_anchorMax - m_anchorMin, p.size());
    const Vector2 min = {-m_pivot.x * size.x, -m_pivot.y * size.y};
    return Rect(min, size);
}

Vector2 RectTransform::AnchorPoint() const {
    const Rect p = parentRect();
    const Vector2 anchor = m_anchorMin + Mul(m_anchorMax - m_anchorMin, m_pivot);
    return p.min() + Mul(anchor, p.size());
}

// Turns a move made directly on the Transform into a new anchored position. It uses the anchors,
// pivot and parent rectangle as they are now, so it has to run before any of them change.
void RectTransform::AdoptTransform() const {
    // Until the first Apply, m_written holds nothing that was written, and comparing against it
    // could replace a loaded anchored position.
    if (!m_applied) return;
    Transform* t = transform();
    if (!t) return;
    const Vector3 local = t->localPosition();
    // While the Transform still holds the last written position, the stored value is kept as it
    // is, so repeated reads add no rounding error.
    if (local.x == m_written.x && local.y == m_written.y && local.z == m_written.z) return;
    const Vector2 anchor = AnchorPoint();
    m_anchoredPosition = {local.x - anchor.x, local.y - anchor.y, local.z};
    m_written = local;
}

void RectTransform::Apply() {
    Transform* t = transform();
    if (!t) return;
    const Vector2 anchor = AnchorPoint();
    // The anchor point is in the parent's local space, as the Transform's local position is, so
    // the two simply add up. z has no anchor and passes through.
    m_written = {anchor.x + m_anchoredPosition.x, anchor.y + m_anchoredPosition.y, m_anchoredPosition.z};
    t->SetLocalPosition(m_written);
    m_applied = true;
}

template <class F>
void RectTransform::Relayout(F&& change) {
    // Rectangles move every frame: one list per nesting depth is kept for
    // the thread (a deque keeps the outer lists in place as it grows).
    thread_local std::deque<std::vector<RectTransform*>> scratch;
    thread_local std::size_t depth = 0;
    if (scratch.size() <= depth) scratch.emplace_back();
    std::vector<RectTransform*>& affected = scratch[depth];
    struct Nested {
        // Raises the depth for the length of this call and lowers it again even if change()
        // throws. A Relayout started inside this one on the same thread thus gets a list of its
        // own and leaves this one intact.
        std::size_t& d;
        explicit Nested(std::size_t& v) : d(v) { ++d; }
        ~Nested() { --d; }
    } nested(depth);
    affected.assign(1, this);
    if (Transform* t = transform()) CollectDescendants(t, affected);
    // Read every anchored position before the rectangles move under them.
    for (RectTransform* rt : affected) rt->AdoptTransform();
    change();
    // Parents first: a child's anchor point comes from its parent's rectangle only.
    for (RectTransform* rt : affected) rt->Apply();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    Relayout([&] { m_anchorMin = v; });
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    Relayout([&] { m_anchorMax = v; });
}
void RectTransform::SetPivot(const Vector2& v) {
    Relayout([&] { m_pivot = v; });
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    Relayout([&] { m_sizeDelta = v; });
}

Vector3 RectTransform::anchoredPosition3D() const {
    // A plain read can update the stored position, which is why the fields behind it are mutable.
    AdoptTransform();
    return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    Relayout([&] { m_anchoredPosition = v; });
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 p = anchoredPosition3D();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    // Read through the getter, so that a z set directly on the Transform is kept too.
    const float z = anchoredPosition3D().z;
    SetAnchoredPosition3D({v.x, v.y, z});
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(m_sizeDelta, m_pivot); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(m_sizeDelta, Vector2::one - m_pivot);
}

void RectTransform::SetOffsetMin(const Vector2& v) {
    const Vector2 d = v - offsetMin();
    // Keeps the opposite corner in place. With size 100, pivot 0.5 and position 0, offsetMin is
    // -50; setting it to -70 gives d = -20, size 120 and position -10, and offsetMax is still 50.
    const Vector2 position = anchoredPosition() + Mul(d, Vector2::one - m_pivot);
    const float z = anchoredPosition3D().z;
    Relayout([&] {
        m_sizeDelta = m_sizeDelta - d;
        m_anchoredPosition = {position.x, position.y, z};
    });
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    const Vector2 d = v - offsetMax();
    // The mirror case: the position takes the pivot's share of the change, so offsetMin stays.
    // With a pivot of 0 the position does not move at all.
    const Vector2 position = anchoredPosition() + Mul(d, m_pivot);
    const float z = anchoredPosition3D().z;
    Relayout([&] {
        m_sizeDelta = m_sizeDelta + d;
        m_anchoredPosition = {position.x, position.y, z};
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const float parentSize = parentRect().size()[i];
    Vector2 delta = m_sizeDelta;
    // With a parent 200 wide, anchors 0.25 and 0.75 and a wanted size of 150, the anchors already
    // give 100, so sizeDelta becomes 50.
    delta[i] = size - parentSize * (m_anchorMax[i] - m_anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromMax = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromMax ? 1.0f : 0.0f;
    // Taken before the anchors change, so the other axis and z keep their values.
    Vector3 position = anchoredPosition3D();
    Relayout([&] {
        m_anchorMin[i] = anchor;
        m_anchorMax[i] = anchor;
        m_sizeDelta[i] = size;
        // For the right edge, inset 10, size 40 and pivot 0.5 give -10 - 20 = -30: the rectangle
        // then runs from 50 to 10 units inside the parent's right side.
        const float along = fromMax ? -inset - size * (1.0f - m_pivot[i]) : inset + size * m_pivot[i];
        (i == 0 ? position.x : position.y) = along;
        m_anchoredPosition = position;
    });
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    if (Transform* t = transform()) {
        // Make sure the Transform holds the current layout before it maps the corners.
        AdoptTransform();
        for (Vector3& c : corners) c = t->TransformPoint(c);
    }
    return corners;
}

}  // namespace Engine
