#pragma once
// Small records of two or three values, all readable and writable.

#include <utility>

namespace Zorvik {

template <class A, class B, class C = void>
struct Tuple {
    Tuple() = default;
    Tuple(A first, B second, C third) : First(std::move(first)), Second(std::move(second)), Third(std::move(third)) {}
    A First{};
    B Second{};
    C Third{};
};

template <class A, class B>
struct Tuple<A, B, void> {
    Tuple() = default;
    Tuple(A first, B second) : First(std::move(first)), Second(std::move(second)) {}
    A First{};
    B Second{};
};

}  // namespace Zorvik
