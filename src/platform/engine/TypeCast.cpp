#include "platform/engine/TypeCast.h"

#include <cstdint>

namespace Engine::detail {

namespace {
// Vtables are pointer-aligned: drop the zero bits, then mix.
std::size_t Hash(const void* vtable) noexcept {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(vtable) >> 3);
    return static_cast<std::size_t>(bits * 0x9E3779B97F4A7C15ull >> 32);
}
}  // namespace

bool CastMemo::Find(const void* vtable, std::ptrdiff_t& offset) const noexcept {
    if (!m_slots) return false;
    for (std::size_t i = Hash(vtable) & m_mask;; i = (i + 1) & m_mask) {
        const Slot& s = m_slots[i];
        if (s.vtable == vtable) {
            offset = s.offset;
            return true;
        }
        if (!s.vtable) return false;
    }
}

void CastMemo::Insert(const void* vtable, std::ptrdiff_t offset) {
    const std::size_t count = m_slots ? m_mask + 1 : 0;
    if ((m_used + 1) * 2 > count) {
        const std::unique_ptr<Slot[]> old = std::move(m_owned);
        const Slot* oldSlots = m_slots;
        const std::size_t grown = count == 0 ? 16 : count * 2;
        m_owned = std::make_unique<Slot[]>(grown);
        m_slots = m_owned.get();
        m_mask = grown - 1;
        m_used = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (oldSlots[i].vtable) Insert(oldSlots[i].vtable, oldSlots[i].offset);
    }
    std::size_t i = Hash(vtable) & m_mask;
    while (m_slots[i].vtable && m_slots[i].vtable != vtable) i = (i + 1) & m_mask;
    if (!m_slots[i].vtable) ++m_used;
    m_slots[i] = Slot{vtable, offset};
}

}  // namespace Engine::detail
