#pragma once
// A string (or none) that travels through the hub with value equality:
// ordinal comparison, two none strings equal. Message types derive from it
// (Account::ID, Profile::Name, HttpServer::URL).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Zorvik {

class WrappedString {
public:
    explicit WrappedString(std::optional<std::string> value) : m_value(std::move(value)) {}
    explicit WrappedString(std::string value) : m_value(std::move(value)) {}
    explicit WrappedString(const char* value) : m_value(value ? std::optional<std::string>(value) : std::nullopt) {}
    virtual ~WrappedString() = default;

    bool Equals(const WrappedString& other) const noexcept { return m_value == other.m_value; }
    bool Equals(std::string_view other) const noexcept { return m_value && *m_value == other; }
    std::size_t GetHashCode() const noexcept { return m_value ? std::hash<std::string>{}(*m_value) : 0; }
    // The string itself; none gives the empty text (see value() to tell them apart).
    std::string ToString() const { return m_value.value_or(std::string()); }
    const std::optional<std::string>& value() const noexcept { return m_value; }
    operator const std::optional<std::string>&() const noexcept { return m_value; }

    friend bool operator==(const WrappedString& a, const WrappedString& b) noexcept { return a.Equals(b); }
    friend bool operator==(const WrappedString& a, std::string_view b) noexcept { return a.Equals(b); }

    const std::optional<std::string> m_value;
};

}  // namespace Zorvik
