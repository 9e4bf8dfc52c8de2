#pragma once
// Position, rotation and scale of a game object, and its place in the
// hierarchy (parent and ordered children). Always the first component of its
// object; it goes when the object goes.
//
// Conventions: left-handed, y up, z forward; Euler angles in degrees, applied
// z, then x, then y. World values are derived from the local ones through the
// parents; lossyScale is the product of the local scales along the chain
// (exact unless a parent is both rotated and non-uniformly scaled).

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    ~Transform() override;

    // --- Hierarchy ---
    Transform* parent() const noexcept { return m_parent; }
    // The topmost parent (self for a root).
    Transform* root() const noexcept;
    int childCount() const noexcept { return static_cast<int>(m_children.size()); }
    // Null when index is out of range.
    Transform* GetChild(int index) const noexcept;
    const std::vector<Transform*>& children() const noexcept { return m_children; }

    // Moves this object under parent (a root of its scene when null), as the
    // last child. worldPositionStays keeps the world pose, else the local one.
    // Refused (error logged) when parent is this object or one of its
    // descendants, or is destroyed. Crossing into an inactive or active
    // parent disables or wakes/enables the subtree as SetActive would.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform* ancestor) const noexcept;  // true for self too

    // Index among the parent's children (or among the scene's roots).
    int GetSiblingIndex() const;
    // Clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Makes every child a root of this object's scene (world pose kept).
    void DetachChildren();

    // A descendant by relative path ("a/b/c"), inactive ones included; the
    // first child of each name on the way. Null when none.
    Transform* Find(std::string_view path) const;

    // --- Local pose ---
    Vector3 localPosition() const noexcept { return m_localPosition; }
    void SetLocalPosition(const Vector3& v) noexcept { m_localPosition = v; MarkChanged(); }
    Quaternion localRotation() const noexcept { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q) noexcept { m_localRotation = q; MarkChanged(); }
    Vector3 localScale() const noexcept { return m_localScale; }
    void SetLocalScale(const Vector3& v) noexcept { m_localScale = v; MarkChanged(); }
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& euler);

    // --- World pose ---
    Vector3 position() const;
    void SetPosition(const Vector3& v);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& euler);
    Vector3 lossyScale() const;

    // World directions of the local axes.
    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    // Rotates so that forward points along v (up kept as close as possible to world up).
    void SetForward(const Vector3& v);

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    // Local point -> world point (position, rotation and scale).
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Local direction -> world direction (rotation only).
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    // Local vector -> world vector (rotation and scale, no position).
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    // Rotates so that forward points at the target; worldUp hints the up
    // direction. Nothing happens when the target is at this position.
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up);

    // Moves by translation along the local axes (Self) or world axes (World).
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    // Rotates by Euler angles (degrees) about the local axes (Self) or world axes.
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    // Rotates about a world axis through a world point (position and rotation).
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);

    // Set by every write of the pose (this one's or a parent's) and by a
    // new parent; only its reader clears it. True for a new transform.
    bool hasChanged() const noexcept { return m_hasChanged; }
    void SetHasChanged(bool value) noexcept { m_hasChanged = value; }

private:
    friend class GameObject;
    friend class ObjectRegistry;

    Transform();
    void RemoveChild(Transform* child);
    // Flags this transform and its descendants (their world pose moved too).
    void MarkChanged() noexcept;

    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{};
    Quaternion m_localRotation{};
    Vector3 m_localScale{1.0f, 1.0f, 1.0f};
    bool m_hasChanged = true;
};

}  // namespace Engine
