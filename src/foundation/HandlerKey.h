#pragma once
// Identity of a handler given to the event bus, the hub or an observable:
// the owning object and the member function. A handler made afresh from the
// same owner and member has an equal key, so it unsubscribes the first one.
// Handlers that are not members (lambdas) carry an explicit key instead.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

namespace Zorvik {

class HandlerKey {
public:
    // Room for any member-function pointer of the Itanium ABI (address or
    // virtual slot, plus this-adjustment).
    static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);

    HandlerKey() = default;

    // An explicit key for a non-member handler: owner and a caller-chosen id.
    HandlerKey(const void* owner, std::uintptr_t id) : m_owner(owner) {
        std::memcpy(m_method.data(), &id, sizeof id);
        m_method.back() = std::byte{1};  // never equal to a member-function key
    }

    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    static HandlerKey Of(const C* owner, M method) {
        static_assert(sizeof(M) <= kMethodBytes, "member-function pointer larger than expected");
        HandlerKey key;
        key.m_owner = MostDerived(owner);
        std::memcpy(key.m_method.data(), &method, sizeof(M));
        return key;
    }

    const void* owner() const noexcept { return m_owner; }

    friend bool operator==(const HandlerKey& a, const HandlerKey& b) noexcept {
        return a.m_owner == b.m_owner && a.m_method == b.m_method;
    }

    std::size_t Hash() const noexcept {
        std::size_t h = std::hash<const void*>{}(m_owner);
        for (std::size_t i = 0; i < kMethodBytes; i += sizeof(std::size_t)) {
            std::size_t part;
            std::memcpy(&part, m_method.data() + i, sizeof part);
            h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        return h;
    }

private:
    // The same object seen through different bases gives one owner.
    template <class C>
    static const void* MostDerived(const C* owner) {
        if constexpr (std::is_polymorphic_v<C>)
            return owner ? dynamic_cast<const void*>(owner) : nullptr;
        else
            return owner;
    }

    const void* m_owner = nullptr;
    std::array<std::byte, kMethodBytes> m_method{};
};

}  // namespace Zorvik

template <>
struct std::hash<Zorvik::HandlerKey> {
    std::size_t operator()(const Zorvik::HandlerKey& key) const noexcept { return key.Hash(); }
};
