#pragma once
// A 32-bit integer that travels through the hub with value equality.
// Message types derive from it (HttpServer::Port).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Zorvik {

class WrappedInt {
public:
    explicit WrappedInt(std::int32_t value) : m_value(value) {}
    virtual ~WrappedInt() = default;

    bool Equals(const WrappedInt& other) const noexcept { return m_value == other.m_value; }
    bool Equals(std::int32_t other) const noexcept { return m_value == other; }
    std::size_t GetHashCode() const noexcept { return std::hash<std::int32_t>{}(m_value); }
    std::string ToString() const { return std::to_string(m_value); }
    operator std::int32_t() const noexcept { return m_value; }

    friend bool operator==(const WrappedInt& a, const WrappedInt& b) noexcept { return a.Equals(b); }

    const std::int32_t m_value;
};

}  // namespace Zorvik
