/*
 * Holds an object's place in the hierarchy and its pose relative to its parent. Only local
 * position, rotation and scale are stored; world values are worked out on demand by walking up the
 * parents, and world setters convert back to local ones. Changes to the pose end in MarkChanged,
 * which flags the whole subtree. SetParent also keeps the scene's root list, the scene membership
 * and the activation state in step with the links.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <climits>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneRegistry.h"

namespace Engine {

namespace {
// Division that maps a zero scale to zero instead of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
// Works per axis, so one flattened axis does not spoil the other two.
Vector3 SafeDiv(const Vector3& a, const Vector3& b) { return {SafeDiv(a.x, b.x), SafeDiv(a.y, b.y), SafeDiv(a.z, b.z)}; }
}  // namespace

Transform::Transform() = default;
Transform::~Transform() = default;

Transform* Transform::root() const noexcept {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const noexcept {
    // An index outside the list gives null, not an error.
    if (index < 0 || index >= static_cast<int>(m_children.size())) return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

bool Transform::IsChildOf(const Transform* ancestor) const noexcept {
    if (!ancestor) return false;
    // The walk starts at this transform, so it counts as a child of itself; SetParent relies on
    // that to refuse itself as parent.
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::RemoveChild(Transform* child) { std::erase(m_children, child); }

// Relinks in a fixed order: check, record the old world pose and activity, move between lists,
// restore the pose, then report activation changes. A null parent makes the object a root of the
// scene it is already in.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (parent == m_parent || IsDestroyed() || !go) return;
    if (parent && parent->IsDestroyed()) {
        Debug::LogError("Cannot set the parent of '" + go->name() + "' to a destroyed object");
        return;
    }
    // A cycle would make every walk up the parents, such as root(), run forever.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("Cannot set the parent of '" + go->name() + "' to itself or one of its children");
        return;
    }
    Runtime& rt = Runtime::Get();
    SceneRegistry& scenes = rt.Service<SceneRegistry>();

    Vector3 worldPos, worldScale;
    Quaternion worldRot;
    // The world pose depends on the old parent chain, so it must be read before the links change.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    const bool wasActive = go->activeInHierarchy();
    std::vector<GameObject*> wereActive;
    // The subtree is gathered while it still counts as active; after the move under an inactive
    // parent, that could no longer be told from the hierarchy.
    if (wasActive && parent && !parent->gameObject()->activeInHierarchy()) wereActive = go->Subtree(false);

    // A transform is listed in one place: its parent's children, or the scene's roots when it has
    // no parent.
    if (m_parent)
        m_parent->RemoveChild(this);
    else
        scenes.RemoveRoot(go->m_scene, go);
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
        const int scene = parent->gameObject()->m_scene;
        // Children take on the new parent's scene, and so does everything below them.
        if (scene != go->m_scene) go->SetSceneRecursive(scene);
    } else {
        scenes.AddRoot(go->m_scene, go);
    }

    if (worldPositionStays) {
        if (parent) {
            // Under a parent at (10, 0, 0) with scale 2 and no rotation, world position (14, 0, 0)
            // becomes local (2, 0, 0), and world scale 4 becomes local 2.
            m_localPosition = parent->InverseTransformPoint(worldPos);
            m_localRotation = Quaternion::Inverse(parent->rotation()) * worldRot;
            m_localScale = SafeDiv(worldScale, parent->lossyScale());
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    MarkChanged();

    // The registry is told last, once links, scene and pose are final, so whatever it triggers
    // sees the finished hierarchy.
    const bool nowActive = go->activeInHierarchy();
    ObjectRegistry& objects = rt.Service<ObjectRegistry>();
    if (wasActive && !nowActive)
        objects.OnDeactivated(wereActive);
    else if (!wasActive && nowActive)
        objects.OnActivated(go);
}

int Transform::GetSiblingIndex() const {
    if (m_parent) {
        const auto it = std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this);
        return static_cast<int>(it - m_parent->m_children.begin());
    }
    GameObject* go = gameObject();
    return Runtime::Get().Service<SceneRegistry>().RootIndex(go->m_scene, go);
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    if (!m_parent) {
        Runtime::Get().Service<SceneRegistry>().SetRootIndex(go->m_scene, go, index);
        return;
    }
    auto& list = m_parent->m_children;
    const auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    // Removal comes before clamping, so the index is the final position: in [A, B, C], moving A to
    // 2 leaves [B, C] and gives [B, C, A]. Larger values also mean last, negative ones first.
    list.erase(it);
    const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(INT_MAX); }

void Transform::DetachChildren() {
    // SetParent erases from m_children, so the loop runs over a copy.
    const std::vector<Transform*> children = m_children;
    for (Transform* child : children)
        if (!child->IsDestroyed()) child->SetParent(nullptr, true);
}

// Follows a path such as "Arm/Hand" one level per segment, starting at the direct children. The
// first live child with a matching name is taken and there is no going back: if two children are
// called "Arm" and only the second has a "Hand", the result is null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (t) {
        const std::size_t slash = path.find('/');
        // Without a slash, the count is npos and the segment is the whole remaining path.
        const std::string_view segment = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : t->m_children) {
            if (!child->IsDestroyed() && child->gameObject()->name() == segment) {
                next = child;
                break;
            }
        }
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(t);
}

void Transform::SetLocalEulerAngles(const Vector3& euler) {
    m_localRotation = Quaternion::Euler(euler);
    MarkChanged();
}

void Transform::MarkChanged() noexcept {
    m_hasChanged = true;
    // Descendants' world poses derive from this one, so they have changed as well.
    for (Transform* child : m_children) child->MarkChanged();
}

// The parent's TransformPoint applies its own scale, rotation and position and then those further
// up, so this recursion ends at the root.
Vector3 Transform::position() const { return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition; }

void Transform::SetPosition(const Vector3& v) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(v) : v;
    MarkChanged();
}

Quaternion Transform::rotation() const { return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation; }

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for the local rotation; the inverse has to stand on the left
    // because quaternion products do not commute.
    m_localRotation = m_parent ? Quaternion::Inverse(m_parent->rotation()) * q : q;
    MarkChanged();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }

Vector3 Transform::lossyScale() const {
    // Scales are multiplied axis by axis without regard to rotation, so under a rotated parent
    // with uneven scale this only approximates the true world scale.
    return m_parent ? Vector3::Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
}

Vector3 Transform::forward() const { return rotation() * Vector3::forward; }
Vector3 Transform::right() const { return rotation() * Vector3::right; }
Vector3 Transform::up() const { return rotation() * Vector3::up; }

void Transform::SetForward(const Vector3& v) { SetRotation(Quaternion::LookRotation(v, Vector3::up)); }

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    return m_parent ? m_parent->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // The order is scale, rotate, move: with scale 2, no rotation and local position (1, 0, 0),
    // point (3, 0, 0) becomes (7, 0, 0).
    const Vector3 w = m_localRotation * Vector3::Scale(m_localScale, p) + m_localPosition;
    return m_parent ? m_parent->TransformPoint(w) : w;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Undoes TransformPoint in reverse order, outermost ancestor first. An axis with zero scale
    // cannot be recovered and gives 0.
    const Vector3 l = m_parent ? m_parent->InverseTransformPoint(p) : p;
    return SafeDiv(Quaternion::Inverse(m_localRotation) * (l - m_localPosition), m_localScale);
}

// Only rotation applies, so the length is kept; TransformVector also applies scale, and neither
// adds position.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }

Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3& v) const {
    const Vector3 w = m_localRotation * Vector3::Scale(m_localScale, v);
    return m_parent ? m_parent->TransformVector(w) : w;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    const Vector3 l = m_parent ? m_parent->InverseTransformVector(v) : v;
    return SafeDiv(Quaternion::Inverse(m_localRotation) * l, m_localScale);
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 dir = worldPosition - position();
    // A target at practically the same position gives no direction to look in, so the rotation
    // stays as it is.
    if (dir.sqrMagnitude() < Vector3::kEpsilon * Vector3::kEpsilon) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target && !target->IsDestroyed()) LookAt(target->position(), worldUp);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    if (relativeTo == Space::World)
        SetPosition(position() + translation);
    else
        SetPosition(position() + TransformDirection(translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left, turning about world axes.
        m_localRotation = m_localRotation * q;
        MarkChanged();
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        m_localRotation = m_localRotation * q;
        MarkChanged();
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Swings the offset from the pivot: half a turn about the y axis through the origin takes (1,
    // 0, 0) to (-1, 0, 0). The rotation below turns by the same amount, so the object keeps the
    // same side towards the pivot.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

}  // namespace Engine
