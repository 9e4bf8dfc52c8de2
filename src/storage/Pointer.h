#pragma once
// Keeps a value at a fixed address while a native call reads or writes it. A
// value is copied into the holder; a byte array is held where it is.

#include <type_traits>
#include <vector>

namespace Zorvik {

template <class T>
class Pointer {
public:
    static Pointer To(const T& value) { return Pointer(value); }

    T* Address() noexcept { return &handle; }
    operator T*() noexcept { return &handle; }
    // The value as it is now (a native call may have written into it).
    const T& Get() const noexcept { return handle; }
    void Dispose() noexcept { m_held = false; }
    bool Held() const noexcept { return m_held; }

    T handle;

private:
    explicit Pointer(const T& value) : handle(value) {}
    bool m_held = true;
};

template <class E>
class Pointer<std::vector<E>> {
public:
    static Pointer To(std::vector<E>& array) { return Pointer(array); }

    E* Address() noexcept { return handle->data(); }
    operator E*() noexcept { return handle->data(); }
    std::vector<E>& Get() const noexcept { return *handle; }
    void Dispose() noexcept { m_held = false; }
    bool Held() const noexcept { return m_held; }

    std::vector<E>* handle;

private:
    explicit Pointer(std::vector<E>& array) : handle(&array) {}
    bool m_held = true;
};

}  // namespace Zorvik
