#pragma once
// Equality, hash and order of identifier objects by value, for maps and sets
// keyed by identifiers. After a value change such containers must be re-keyed
// (GUID::RebuildDictionary, GUID::RebuildHashSet).
//
//   std::unordered_map<StreamGUID*, V, GUIDComparer<StreamGUID>, GUIDComparer<StreamGUID>>
//   std::map<ClientGUID*, V, GUIDComparer<ClientGUID>::Less>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "foundation/GUID.h"
#include "foundation/IdHash.h"

namespace Zorvik {

template <class T = GUID>
struct GUIDComparer {
    // Null equals only null.
    bool operator()(const T* a, const T* b) const {
        if (!a || !b) return a == b;
        a->CheckRegistered();
        b->CheckRegistered();
        return a->m_val1 == b->m_val1 && a->m_val2 == b->m_val2;
    }
    // Null has no hash (std::invalid_argument naming "key"). Over the whole
    // value, keyed per process (IdHash): peers choose ids.
    std::size_t operator()(const T* g) const {
        if (!g) throw std::invalid_argument("key");
        g->CheckRegistered();
        return IdHash::Of(g->m_val1, g->m_val2);
    }
    // Null first; then the halves unsigned. Does not check registration.
    static int Compare(const T* a, const T* b) noexcept {
        if (!a) return b ? -1 : 0;
        if (!b) return 1;
        return GuidDataComparer::Compare(a->GetValues(), b->GetValues());
    }
    struct Less {
        bool operator()(const T* a, const T* b) const noexcept { return Compare(a, b) < 0; }
    };
};

}  // namespace Zorvik
