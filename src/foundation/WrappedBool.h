#pragma once
// A bool that travels through the hub with value equality: the hub notifies
// only when the truth value changes. Message types derive from it.

#include <cstddef>
#include <functional>
#include <string>

namespace Zorvik {

class WrappedBool {
public:
    explicit WrappedBool(bool value) : m_value(value) {}
    virtual ~WrappedBool() = default;

    bool Equals(const WrappedBool& other) const noexcept { return m_value == other.m_value; }
    bool Equals(bool other) const noexcept { return m_value == other; }
    std::size_t GetHashCode() const noexcept { return std::hash<bool>{}(m_value); }
    std::string ToString() const { return m_value ? "True" : "False"; }

    friend bool operator==(const WrappedBool& a, const WrappedBool& b) noexcept { return a.Equals(b); }
    friend bool operator==(const WrappedBool& a, bool b) noexcept { return a.Equals(b); }

    const bool m_value;
};

}  // namespace Zorvik
