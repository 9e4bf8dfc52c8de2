#pragma once
// Engine::Ref<T>: a handle to an engine object (GameObject or component) that
// tests false once the object is destroyed and never dangles. Hold engine
// objects across frames through a Ref; raw pointers are for one call only.
//
//   Ref<Light> lamp = go->GetComponent<Light>();
//   if (lamp) lamp->SetIntensity(2);   // false after Destroy took effect
//
// Two handles compare equal when they point to the same live object; every
// handle to a destroyed object compares equal to nullptr (a "missing object").

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Engine {

struct ObjectLife;

// Thrown by Ref::operator-> and operator* on a destroyed or null handle.
class MissingReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* object) : m_ptr(object) {
        if (object) m_life = object->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept : m_life(other.lifeBlock()), m_ptr(other.rawPointer()) {}

    // The object, or null when none or destroyed.
    T* get() const noexcept { return (m_ptr && LifeAlive(m_life.get())) ? m_ptr : nullptr; }
    explicit operator bool() const noexcept { return get() != nullptr; }
    operator T*() const noexcept { return get(); }

    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    void reset() noexcept {
        m_life.reset();
        m_ptr = nullptr;
    }

    // A handle of another type to the same object, or an empty one when the
    // object is not a U (dynamic_cast) or is gone.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    // For conversions between handle types; not for general use.
    const std::shared_ptr<ObjectLife>& lifeBlock() const noexcept { return m_life; }
    T* rawPointer() const noexcept { return m_ptr; }

private:
    static bool LifeAlive(const ObjectLife* life) noexcept;
    T* Checked() const {
        T* p = get();
        if (!p) throw MissingReferenceException("The object of this handle has been destroyed or was never set");
        return p;
    }

    std::shared_ptr<ObjectLife> m_life;
    T* m_ptr = nullptr;
};

template <class A, class B>
bool operator==(const Ref<A>& a, const Ref<B>& b) noexcept {
    return static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
}
template <class A>
bool operator==(const Ref<A>& a, std::nullptr_t) noexcept {
    return a.get() == nullptr;
}
template <class A, class B>
bool operator==(const Ref<A>& a, B* b) noexcept {
    return static_cast<const void*>(a.get()) == static_cast<const void*>(b);
}

}  // namespace Engine

#include "platform/engine/Object.h"

namespace Engine {
template <class T>
bool Ref<T>::LifeAlive(const ObjectLife* life) noexcept {
    return life && life->alive;
}
}  // namespace Engine
