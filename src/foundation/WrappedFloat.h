#pragma once
// A 32-bit float that travels through the hub with value equality (numbers
// that compare equal; NaN never does). Message types derive from it (the
// mixer's volume changes).

#include <cstddef>
#include <functional>
#include <string>

namespace Zorvik {

class WrappedFloat {
public:
    explicit WrappedFloat(float value) : m_value(value) {}
    virtual ~WrappedFloat() = default;

    bool Equals(const WrappedFloat& other) const noexcept { return m_value == other.m_value; }
    bool Equals(float other) const noexcept { return m_value == other; }
    std::size_t GetHashCode() const noexcept { return std::hash<float>{}(m_value); }
    // Shortest text that reads back as the same float, exponent as "E+NN".
    std::string ToString() const;
    operator float() const noexcept { return m_value; }

    friend bool operator==(const WrappedFloat& a, const WrappedFloat& b) noexcept { return a.Equals(b); }

    const float m_value;
};

}  // namespace Zorvik
