#pragma once
// Flag tests on enumerations, with the values taken as signed 32-bit integers.

#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/engine/TypeName.h"

namespace Zorvik {

class EnumerationExtensions {
public:
    // Every bit of value is set in flags; false when either is not a 32-bit integer.
    template <class E>
        requires std::is_enum_v<E>
    static bool Has(E flags, E value) noexcept {
        std::int32_t f = 0, v = 0;
        if (!TryInt(flags, f) || !TryInt(value, v)) return false;
        return (f & v) == v;
    }
    template <class E>
        requires std::is_enum_v<E>
    static bool Is(E flags, E value) noexcept {
        std::int32_t f = 0, v = 0;
        if (!TryInt(flags, f) || !TryInt(value, v)) return false;
        return f == v;
    }
    // flags | value; std::invalid_argument (holding the cause) when not 32-bit integers.
    template <class E>
        requires std::is_enum_v<E>
    static E Add(E flags, E value) {
        try {
            return static_cast<E>(ToInt(flags) | ToInt(value));
        } catch (const std::exception&) {
            std::throw_with_nested(std::invalid_argument("Could not append value from enumerated type '" +
                                                         Engine::ShortTypeName<E>() + "'."));
        }
    }
    // flags & ~value; std::invalid_argument as for Add.
    template <class E>
        requires std::is_enum_v<E>
    static E Remove(E flags, E value) {
        try {
            return static_cast<E>(ToInt(flags) & ~ToInt(value));
        } catch (const std::exception&) {
            std::throw_with_nested(std::invalid_argument("Could not remove value from enumerated type '" +
                                                         Engine::ShortTypeName<E>() + "'."));
        }
    }

private:
    template <class E>
    static bool TryInt(E e, std::int32_t& out) noexcept {
        using U = std::underlying_type_t<E>;
        const U raw = static_cast<U>(e);
        if constexpr (std::is_signed_v<U>) {
            if (static_cast<std::int64_t>(raw) < std::numeric_limits<std::int32_t>::min() ||
                static_cast<std::int64_t>(raw) > std::numeric_limits<std::int32_t>::max())
                return false;
        } else {
            // Unsigned 32-bit flags keep their bits; wider values do not fit.
            if (static_cast<std::uint64_t>(raw) > std::numeric_limits<std::uint32_t>::max()) return false;
        }
        out = static_cast<std::int32_t>(raw);
        return true;
    }
    template <class E>
    static std::int32_t ToInt(E e) {
        std::int32_t out = 0;
        if (!TryInt(e, out)) throw std::overflow_error("Value was either too large or too small for an Int32.");
        return out;
    }
};

}  // namespace Zorvik
