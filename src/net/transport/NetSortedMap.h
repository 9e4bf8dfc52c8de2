#pragma once
// The dictionary of typed values: entries in one vector, sorted by key, so
// that a dictionary read off the wire costs one allocation instead of one
// per entry. Iteration is in key order, as for std::map, and so are the
// bytes written. Unlike std::map, adding or removing an entry moves the
// others: iterators, references and what As() gave for an entry's value
// hold only until the dictionary next changes.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Zorvik {

template <class K, class V>
class NetSortedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using size_type = std::size_t;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    NetSortedMap() = default;
    // A later entry with the same key replaces an earlier one.
    NetSortedMap(std::initializer_list<value_type> entries) {
        for (const auto& e : entries) insert_or_assign(e.first, e.second);
    }

    iterator begin() noexcept { return m_entries.begin(); }
    iterator end() noexcept { return m_entries.end(); }
    const_iterator begin() const noexcept { return m_entries.begin(); }
    const_iterator end() const noexcept { return m_entries.end(); }
    const_iterator cbegin() const noexcept { return m_entries.cbegin(); }
    const_iterator cend() const noexcept { return m_entries.cend(); }

    size_type size() const noexcept { return m_entries.size(); }
    bool empty() const noexcept { return m_entries.empty(); }
    void clear() noexcept { m_entries.clear(); }
    void reserve(size_type n) { m_entries.reserve(n); }

    iterator find(const K& key) {
        const auto it = LowerBound(key);
        return it != m_entries.end() && !(key < it->first) ? it : m_entries.end();
    }
    const_iterator find(const K& key) const {
        const auto it = LowerBound(key);
        return it != m_entries.end() && !(key < it->first) ? it : m_entries.end();
    }
    bool contains(const K& key) const { return find(key) != end(); }
    size_type count(const K& key) const { return contains(key) ? 1 : 0; }

    V& at(const K& key) {
        const auto it = find(key);
        if (it == end()) throw std::out_of_range("NetSortedMap::at");
        return it->second;
    }
    const V& at(const K& key) const {
        const auto it = find(key);
        if (it == end()) throw std::out_of_range("NetSortedMap::at");
        return it->second;
    }

    V& operator[](const K& key) { return try_emplace(key).first->second; }
    V& operator[](K&& key) { return try_emplace(std::move(key)).first->second; }

    // Adds the entry when the key is not there yet; the bool tells whether it was added.
    template <class KK, class... Args>
    std::pair<iterator, bool> try_emplace(KK&& key, Args&&... args) {
        auto it = LowerBound(key);
        if (it != m_entries.end() && !(key < it->first)) return {it, false};
        it = m_entries.emplace(it, std::piecewise_construct, std::forward_as_tuple(std::forward<KK>(key)),
                               std::forward_as_tuple(std::forward<Args>(args)...));
        return {it, true};
    }
    template <class KK, class VV>
    std::pair<iterator, bool> emplace(KK&& key, VV&& value) {
        return try_emplace(std::forward<KK>(key), std::forward<VV>(value));
    }
    std::pair<iterator, bool> insert(value_type entry) {
        return try_emplace(std::move(entry.first), std::move(entry.second));
    }
    template <class KK, class VV>
    std::pair<iterator, bool> insert_or_assign(KK&& key, VV&& value) {
        auto [it, added] = try_emplace(std::forward<KK>(key));
        it->second = std::forward<VV>(value);
        return {it, added};
    }

    size_type erase(const K& key) {
        const auto it = find(key);
        if (it == end()) return 0;
        m_entries.erase(it);
        return 1;
    }
    iterator erase(const_iterator at) { return m_entries.erase(at); }

    // The reader's way in: entries in any order, each written over the next
    // entry the dictionary already holds (reusing its key's and value's
    // storage) or appended past them. Finish drops the entries left over
    // and checks the order: not at all when every key was kept as it was
    // (the keys are then those of before, or the first of them), else one
    // compare each, sorting only when the entries came out of order. When
    // a key came twice (Finish gives false) or the filling stops part-way,
    // the dictionary is left empty.
    class Filler {
    public:
        Filler(NetSortedMap& map, size_type expected) : m_map(map) {
            m_map.m_entries.reserve(expected);
            m_at = m_map.m_entries.data();
            m_have = m_map.m_entries.size();
        }
        ~Filler() {
            if (!m_finished) m_map.m_entries.clear();
        }
        Filler(const Filler&) = delete;
        Filler& operator=(const Filler&) = delete;

        // The next entry, for the reader to set both halves of. A new one
        // counts as a changed key.
        value_type& Next() {
            if (m_used < m_have) [[likely]]
                return m_at[m_used++];
            return Append();
        }
        // The reader wrote a key other than the one the entry held.
        void KeyChanged() noexcept { m_keysChanged = true; }

        [[nodiscard]] bool Finish() {
            auto& e = m_map.m_entries;
            if (m_used != e.size()) e.erase(e.begin() + static_cast<std::ptrdiff_t>(m_used), e.end());
            if (!m_keysChanged) return m_finished = true;
            bool sorted = true;
            for (std::size_t i = 1; i < e.size() && sorted; ++i) sorted = KeyLess(e[i - 1].first, e[i].first);
            if (!sorted) {
                std::sort(e.begin(), e.end(),
                          [](const value_type& a, const value_type& b) { return a.first < b.first; });
                sorted = std::adjacent_find(e.begin(), e.end(), [](const value_type& a, const value_type& b) {
                             return !(a.first < b.first);
                         }) == e.end();
            }
            m_finished = sorted;
            return sorted;
        }

    private:
        value_type& Append() {
            auto& e = m_map.m_entries;
            e.emplace_back();
            m_keysChanged = true;
            m_at = e.data();
            m_have = e.size();
            return m_at[m_used++];
        }

        NetSortedMap& m_map;
        value_type* m_at = nullptr;  // the entries, while none is added
        std::size_t m_have = 0;
        std::size_t m_used = 0;
        bool m_keysChanged = false;
        bool m_finished = false;
    };

    friend bool operator==(const NetSortedMap& a, const NetSortedMap& b) requires std::equality_comparable<V> {
        return a.m_entries == b.m_entries;
    }

private:
    // a < b, as std::string orders them (bytes as unsigned char), eight
    // bytes at a time: keys are short, and a call to memcmp costs more.
    static bool KeyLess(const K& a, const K& b) {
        if constexpr (std::is_same_v<K, std::string>) {
            const std::size_t n = a.size() < b.size() ? a.size() : b.size();
            const auto* p = reinterpret_cast<const unsigned char*>(a.data());
            const auto* q = reinterpret_cast<const unsigned char*>(b.data());
            std::size_t i = 0;
            for (; i + 8 <= n; i += 8) {
                std::uint64_t x, y;
                std::memcpy(&x, p + i, 8);
                std::memcpy(&y, q + i, 8);
                if (x != y) {
                    if constexpr (std::endian::native == std::endian::little) {
                        x = __builtin_bswap64(x);
                        y = __builtin_bswap64(y);
                    }
                    return x < y;
                }
            }
            for (; i < n; ++i)
                if (p[i] != q[i]) return p[i] < q[i];
            return a.size() < b.size();
        } else {
            return a < b;
        }
    }

    template <class Q>
    iterator LowerBound(const Q& key) {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](const value_type& e, const Q& k) { return e.first < k; });
    }
    template <class Q>
    const_iterator LowerBound(const Q& key) const {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](const value_type& e, const Q& k) { return e.first < k; });
    }

    std::vector<value_type> m_entries;
};

}  // namespace Zorvik
