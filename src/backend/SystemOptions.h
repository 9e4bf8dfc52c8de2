#pragma once
// The user options kept in the profile's "options" object, keyed by the
// member names below; an option's value is a boolean or a member name.

#include <array>
#include <cstddef>
#include <string_view>

namespace Zorvik {

enum class SystemOptions { MenuFollow = 0, MenuAutoHide = 1, SelectSpeed = 2 };
enum class SelectSpeed { SLOWEST = 0, SLOW = 1, NORMAL = 2, FAST = 3, FASTEST = 4 };

// Member names by value, for the option forms that take an enumeration.
template <class E>
struct EnumNames;
template <>
struct EnumNames<SystemOptions> {
    static constexpr std::array<std::string_view, 3> names = {"MenuFollow", "MenuAutoHide", "SelectSpeed"};
};
template <>
struct EnumNames<SelectSpeed> {
    static constexpr std::array<std::string_view, 5> names = {"SLOWEST", "SLOW", "NORMAL", "FAST", "FASTEST"};
};

template <class E>
std::string_view EnumName(E value) {
    return EnumNames<E>::names[static_cast<std::size_t>(value)];
}

}  // namespace Zorvik
