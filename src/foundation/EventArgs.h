#pragma once
// Root of every event type sent through EventHandlers. An event type that
// derives from another event type names it: `using Base = ParentEvent;`.
// A direct child of EventArgs needs no declaration.

#include <type_traits>

namespace Zorvik {

struct EventArgs {};

namespace detail {
template <class T>
struct EventBaseOf {
    using type = void;
};

template <class T>
    requires requires { typename T::Base; }
struct EventBaseOf<T> {
    using type = typename T::Base;
    static_assert(std::is_base_of_v<type, T> && !std::is_same_v<type, T>,
                  "an event's Base must be one of its base classes");
};

template <class T>
    requires(!requires { typename T::Base; } && std::is_base_of_v<EventArgs, T> && !std::is_same_v<T, EventArgs>)
struct EventBaseOf<T> {
    using type = EventArgs;
};
}  // namespace detail

// The next type up the chain Send walks, or void at the root.
template <class T>
using EventBase = typename detail::EventBaseOf<T>::type;

}  // namespace Zorvik
