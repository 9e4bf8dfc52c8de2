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

    // The reader's way in: entries in any order, each appended as it comes
    // (writers send them in key order, which takes one compare each), then
    // put in order once at the end when they were not. False when a key
    // came twice; the dictionary is then unspecified.
    class Filler {
    public:
        Filler(NetSortedMap& map, size_type expected) : m_map(map) {
            m_map.m_entries.clear();
            m_map.m_entries.reserve(expected);
        }
        void Add(K key, V value) {
            auto& e = m_map.m_entries;
            if (m_sorted && !e.empty() && !KeyLess(e.back().first, key)) m_sorted = false;
            e.emplace_back(std::move(key), std::move(value));
        }
        // An entry at the end whose key is made from keyArgs in place, its
        // value empty for the reader to fill.
        template <class... KeyArgs>
        V& Emplace(KeyArgs&&... keyArgs) {
            auto& e = m_map.m_entries;
            auto& added = e.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<KeyArgs>(keyArgs)...),
                                         std::forward_as_tuple());
            const std::size_t n = e.size();
            if (m_sorted && n > 1 && !KeyLess(e[n - 2].first, added.first)) m_sorted = false;
            return added.second;
        }
        [[nodiscard]] bool Finish() {
            auto& e = m_map.m_entries;
            if (m_sorted) return true;
            std::sort(e.begin(), e.end(), [](const value_type& a, const value_type& b) { return a.first < b.first; });
            return std::adjacent_find(e.begin(), e.end(), [](const value_type& a, const value_type& b) {
                       return !(a.first < b.first);
                   }) == e.end();
        }

    private:
        NetSortedMap& m_map;
        bool m_sorted = true;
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
