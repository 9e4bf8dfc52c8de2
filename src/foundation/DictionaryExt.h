#pragma once
// Operations on dictionaries (std::map, std::unordered_map and alike).

#include <string>
#include <utility>

#include "foundation/ListExt.h"

namespace Zorvik {

class DictionaryExt {
public:
    // The value, or a default-made one (null for pointers) when key is missing.
    template <class M, class K>
    static typename M::mapped_type Get(const M& map, const K& key) {
        const auto it = map.find(key);
        return it == map.end() ? typename M::mapped_type{} : it->second;
    }
    template <class M, class K>
    static typename M::mapped_type Get(const M& map, const K& key, typename M::mapped_type def) {
        const auto it = map.find(key);
        return it == map.end() ? std::move(def) : it->second;
    }

    // The value; a missing key is first added with a default-made value.
    template <class M, class K>
    static typename M::mapped_type& GetOrAdd(M& map, const K& key) {
        return map.try_emplace(key).first->second;
    }
    template <class M, class K>
    static typename M::mapped_type& GetOrAdd(M& map, const K& key, typename M::mapped_type toAddIfMissing) {
        return map.try_emplace(key, std::move(toAddIfMissing)).first->second;
    }

    template <class M, class K>
    static bool Has(const M& map, const K& key) {
        return map.find(key) != map.end();
    }

    template <class M, class K, class V>
    static void Set(M& map, K&& key, V&& value) {
        map.insert_or_assign(std::forward<K>(key), std::forward<V>(value));
    }

    // A new dictionary of every entry; for a key in several, the last one wins.
    template <class M, class... More>
    static M MergeLeft(const M& first, const More&... others) {
        M out = first;
        (MergeInto(out, others), ...);
        return out;
    }

    // "{x=True,y=False}" in enumeration order; "{}" when empty.
    template <class M>
    static std::string ToStringDefault(const M& map) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, value] : map) {
            if (!first) out += ',';
            first = false;
            out += detail::TextOf(key) + "=" + detail::TextOf(value);
        }
        return out + "}";
    }

private:
    template <class M, class O>
    static void MergeInto(M& out, const O& other) {
        for (const auto& [key, value] : other) out.insert_or_assign(key, value);
    }
};

}  // namespace Zorvik
