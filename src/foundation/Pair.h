#pragma once
// A record of two values, both readable and writable.

#include <utility>

namespace Zorvik {

template <class A, class B>
struct Pair {
    Pair() = default;
    Pair(A f, B s) : first(std::move(f)), second(std::move(s)) {}
    A first{};
    B second{};
};

}  // namespace Zorvik
