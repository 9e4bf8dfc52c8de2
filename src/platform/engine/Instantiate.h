#pragma once
// Instantiate: live copies of object templates and of live objects.
//
// Every object of one instantiate is built first, with Awake held back (one
// ObjectRegistry batch); references inside the copy are resolved; then the
// objects that are active wake in order (Awake, OnEnable) before Instantiate
// returns. Start follows in the next Start phase. The copy's root is named
// after the original with "(Clone)" appended.
//
// Without a parent the copy is a root of the active scene; with one, it is
// the parent's last child and the original's local pose is kept relative to
// it. The position/rotation forms set the root's world pose.
// A null original throws std::invalid_argument, as the engine does.

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

namespace detail {
[[noreturn]] void ThrowNullOriginal();
}

GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Template>& original, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Template>& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Clones a live tree through the registered field writers: components whose
// class is not registered are left out (warning). References to objects
// inside the tree point to their copies; references outside it are kept.
// Without a parent the copy keeps the original's world pose.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Clones the component's object and returns the matching component of the copy.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(T* original, Transform* parent = nullptr) {
    if (!original || original->IsDestroyed()) detail::ThrowNullOriginal();
    GameObject* source = original->gameObject();
    const std::vector<T*> mine = source->template GetComponents<T>();
    std::size_t k = 0;
    while (k < mine.size() && mine[k] != original) ++k;
    GameObject* copy = Instantiate(source, parent);
    if (!copy) return nullptr;
    const std::vector<T*> theirs = copy->template GetComponents<T>();
    return k < theirs.size() ? theirs[k] : nullptr;
}

}  // namespace Engine
