#pragma once
// An observable string (or none) for UI binding: raises "m_string" when the
// value changes (ordinal comparison; none differs from the empty string).

#include <optional>
#include <string>

#include "foundation/PropertyChangedEvent.h"

namespace Zorvik {

class zString {
public:
    // Holds the empty string.
    zString() { value(std::string()); }
    explicit zString(std::optional<std::string> initial) { value(std::move(initial)); }
    explicit zString(const char* initial) : zString(initial ? std::optional<std::string>(initial) : std::nullopt) {}

    const std::optional<std::string>& value() const noexcept { return m_string; }
    void value(std::optional<std::string> v);

    PropertyChangedEvent PropertyChanged;

private:
    std::optional<std::string> m_string;
};

}  // namespace Zorvik
