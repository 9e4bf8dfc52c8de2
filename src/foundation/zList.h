#pragma once
// An observable list for UI collection views. Each change raises one notice
// whose name is a small JSON text naming the operation and index, e.g.
// {"Add": 3}, so a view refills only the cells concerned. Changes made
// through list() raise nothing.

#include <algorithm>
#include <cstdint>
#include <ranges>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/PropertyChangedEvent.h"
#include "foundation/zListEnumerator.h"
#include "foundation/zListKey.h"

namespace Zorvik {

template <class T>
class zList {
public:
    zList() = default;
    // The elements are copied; the source is not kept.
    template <std::ranges::input_range R>
        requires std::convertible_to<std::ranges::range_reference_t<R>, T>
    explicit zList(R&& source) : m_list(std::ranges::begin(source), std::ranges::end(source)) {}
    zList(std::initializer_list<T> items) : m_list(items) {}

    std::vector<T>& list() noexcept { return m_list; }
    const std::vector<T>& list() const noexcept { return m_list; }
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(m_list.size()); }
    bool IsReadOnly() const noexcept { return false; }

    const T& operator[](std::int32_t index) const { return m_list[Checked(index, m_list.size())]; }
    // Replaces the element and raises Overwrite, also when the value is the same.
    void Set(std::int32_t index, T value) {
        m_list[Checked(index, m_list.size())] = std::move(value);
        Notify(zListKey::Overwrite, index);
    }

    void Add(T value) {
        m_list.push_back(std::move(value));
        Notify(zListKey::Add, Count() - 1);
    }
    // index may be 0 to Count.
    void Insert(std::int32_t index, T value) {
        m_list.insert(m_list.begin() + Checked(index, m_list.size() + 1), std::move(value));
        Notify(zListKey::Insert, index);
    }
    void RemoveAt(std::int32_t index) {
        m_list.erase(m_list.begin() + Checked(index, m_list.size()));
        Notify(zListKey::RemoveAt, index);
    }
    // Removes the first equal element; false (and no notice) when there is none.
    bool Remove(const T& value) {
        const std::int32_t index = IndexOf(value);
        if (index < 0) return false;
        m_list.erase(m_list.begin() + index);
        Notify(zListKey::RemoveAt, index);
        return true;
    }
    void Clear() {
        m_list.clear();
        Notify(zListKey::Clear, 0);
    }

    std::int32_t IndexOf(const T& value) const {
        const auto it = std::find(m_list.begin(), m_list.end(), value);
        return it == m_list.end() ? -1 : static_cast<std::int32_t>(it - m_list.begin());
    }
    bool Contains(const T& value) const { return IndexOf(value) >= 0; }

    [[noreturn]] void CopyTo(T*, std::int32_t) const {
        throw std::logic_error("The method or operation is not implemented.");
    }

    zListEnumerator<T> GetEnumerator() const { return zListEnumerator<T>(m_list); }

    // Range-for, reading by index as the enumerator does.
    struct End {};
    class Iterator {
    public:
        Iterator(const std::vector<T>* list, std::size_t index) : m_list(list), m_index(index) {}
        const T& operator*() const { return (*m_list)[m_index]; }
        Iterator& operator++() {
            ++m_index;
            return *this;
        }
        bool operator!=(End) const { return m_index < m_list->size(); }

    private:
        const std::vector<T>* m_list;
        std::size_t m_index;
    };
    Iterator begin() const { return Iterator(&m_list, 0); }
    End end() const { return {}; }

    PropertyChangedEvent PropertyChanged;

private:
    static std::size_t Checked(std::int32_t index, std::size_t limit) {
        if (index < 0 || static_cast<std::size_t>(index) >= limit)
            throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
        return static_cast<std::size_t>(index);
    }
    void Notify(const char* operation, std::int32_t index) {
        PropertyChanged.RaiseWith(this, [&] {
            return std::string("{\"") + operation + "\": " + std::to_string(index) + "}";
        });
    }

    std::vector<T> m_list;
};

}  // namespace Zorvik
