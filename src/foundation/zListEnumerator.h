#pragma once
// Walks a list by index: positioned before the first element; MoveNext steps
// on and tells whether the position is inside the list. Each step reads the
// list by index, so changes made meanwhile are not detected.

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Zorvik {

template <class T>
class zListEnumerator {
public:
    explicit zListEnumerator(const std::vector<T>& list) : m_array(&list) {}

    bool MoveNext() {
        ++m_index;
        return m_index >= 0 && static_cast<std::size_t>(m_index) < m_array->size();
    }
    // Throws std::out_of_range outside the list (before the first step, past the end).
    const T& Current() const {
        if (m_index < 0 || static_cast<std::size_t>(m_index) >= m_array->size())
            throw std::out_of_range("zListEnumerator: no current element");
        return (*m_array)[static_cast<std::size_t>(m_index)];
    }
    void Reset() noexcept { m_index = -1; }
    void Dispose() noexcept {}

private:
    std::int32_t m_index = -1;
    const std::vector<T>* m_array;
};

}  // namespace Zorvik
