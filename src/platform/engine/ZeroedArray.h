#pragma once
// A fixed-length array of trivially copyable values that starts as all-zero
// bytes without writing them. Large arrays are their own anonymous mapping,
// so a page costs memory only once something is written to it: a ring or a
// picture that is mostly never written (a voice ring between talk spurts, a
// texture level nothing fills) stays small. Small arrays come from calloc.
//
// Copies copy the bytes (and so touch every page); moves take the memory.

#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

namespace Engine {

namespace ZeroedMemory {
// Arrays of at least this many bytes are mapped on their own.
inline constexpr std::size_t kMappedFrom_bytes = std::size_t{256} * 1024;
// All-zero bytes, or std::bad_alloc; Free takes the same byte count.
void* Allocate(std::size_t bytes);
void Free(void* memory, std::size_t bytes) noexcept;
}  // namespace ZeroedMemory

template <class T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T>, "ZeroedArray holds plain values");

public:
    ZeroedArray() noexcept = default;
    explicit ZeroedArray(std::size_t count)
        : m_data(count ? static_cast<T*>(ZeroedMemory::Allocate(count * sizeof(T))) : nullptr), m_count(count) {}
    ZeroedArray(const ZeroedArray& other) : ZeroedArray(other.m_count) {
        if (m_count) std::memcpy(m_data, other.m_data, m_count * sizeof(T));
    }
    ZeroedArray(ZeroedArray&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_count(std::exchange(other.m_count, 0)) {}
    ZeroedArray& operator=(ZeroedArray other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        return *this;
    }
    ~ZeroedArray() {
        if (m_data) ZeroedMemory::Free(m_data, m_count * sizeof(T));
    }

    std::size_t size() const noexcept { return m_count; }
    bool empty() const noexcept { return m_count == 0; }
    T* data() noexcept { return m_data; }
    const T* data() const noexcept { return m_data; }
    T& operator[](std::size_t i) noexcept { return m_data[i]; }
    const T& operator[](std::size_t i) const noexcept { return m_data[i]; }
    std::span<T> span() noexcept { return {m_data, m_count}; }
    std::span<const T> span() const noexcept { return {m_data, m_count}; }

private:
    T* m_data = nullptr;
    std::size_t m_count = 0;
};

}  // namespace Engine
