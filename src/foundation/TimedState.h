#pragma once
// A state value that remembers the scaled frame time at which it was set.

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/engine/Time.h"

namespace Zorvik {

template <class T>
class TimedState {
public:
    TimedState() : TimedState(T{}) {}
    TimedState(T value) : state(std::move(value)), timeSet(static_cast<float>(Engine::Time::time())) {}

    operator const T&() const noexcept { return state; }
    const T& value() const noexcept { return state; }
    float timeInState() const { return static_cast<float>(Engine::Time::time()) - timeSet; }

    // "<state> (<whole seconds>s)". The state's text is the text itself, a
    // number, or what a ToString member or a free ToText(const T&) gives.
    std::string ToString() const {
        return Text(state) + " (" + std::to_string(static_cast<long long>(std::floor(timeInState()))) + "s)";
    }

private:
    static std::string Text(const T& v) {
        if constexpr (std::is_convertible_v<const T&, std::string>)
            return std::string(v);
        else if constexpr (std::is_arithmetic_v<T>)
            return std::to_string(v);
        else if constexpr (requires { v.ToString(); })
            return v.ToString();
        else
            return ToText(v);
    }

    T state;
    float timeSet;
};

}  // namespace Zorvik
