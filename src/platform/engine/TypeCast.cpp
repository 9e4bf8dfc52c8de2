#include "platform/engine/TypeCast.h"

#include <cstdint>

namespace Engine::detail {

std::size_t CastMemo::Home(const void* vtable) const noexcept {
    // Vtables are pointer-aligned: drop the zero bits, then mix.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(vtable) >> 3);
    return static_cast<std::size_t>(bits * 0x9E3779B97F4A7C15ull >> 32) & (m_slots.size() - 1);
}

bool CastMemo::Find(const void* vtable, std::ptrdiff_t& offset) const noexcept {
    if (m_slots.empty()) return false;
    for (std::size_t i = Home(vtable);; i = (i + 1) & (m_slots.size() - 1)) {
        const Slot& s = m_slots[i];
        if (s.vtable == vtable) {
            offset = s.offset;
            return true;
        }
        if (!s.vtable) return false;
    }
}

void CastMemo::Insert(const void* vtable, std::ptrdiff_t offset) {
    if ((m_used + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        m_used = 0;
        for (const Slot& s : old)
            if (s.vtable) Insert(s.vtable, s.offset);
    }
    std::size_t i = Home(vtable);
    while (m_slots[i].vtable && m_slots[i].vtable != vtable) i = (i + 1) & (m_slots.size() - 1);
    if (!m_slots[i].vtable) ++m_used;
    m_slots[i] = Slot{vtable, offset};
}

}  // namespace Engine::detail
