#pragma once
// Parsing enumerated values from text the way data files write them: a
// member's name matched without regard to ASCII case, the member's decimal
// number ("2", "-1"), or a comma-separated list of names and numbers whose
// values are combined with bitwise or. Blanks around each part are ignored.
// Anything else (an unknown name, an empty part, a number that does not fit
// in 32 bits) fails and leaves the output as it was.
//
//   constexpr Engine::EnumName<Flip> kFlips[] = {{"None", Flip::None}, {"X", Flip::X}};
//   Flip f = Flip::None;
//   if (!Engine::EnumParse::TryParse("x", kFlips, f)) ...

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace Engine {

template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

class EnumParse {
public:
    template <class E, std::size_t N>
        requires std::is_enum_v<E>
    static bool TryParse(std::string_view text, const EnumName<E> (&names)[N], E& out) {
        return TryParse(text, std::span<const EnumName<E>>(names, N), out);
    }

    template <class E>
        requires std::is_enum_v<E>
    static bool TryParse(std::string_view text, std::span<const EnumName<E>> names, E& out) {
        std::int64_t combined = 0;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = text.find(',', start);
            const std::string_view part = Trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            std::optional<std::int64_t> value = Number(part);
            if (!value) {
                for (const auto& n : names)
                    if (EqualsIgnoreCase(n.name, part)) {
                        value = static_cast<std::int64_t>(n.value);
                        break;
                    }
            }
            if (!value) return false;
            combined |= *value;
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        out = static_cast<E>(static_cast<std::underlying_type_t<E>>(combined));
        return true;
    }

    static bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;
    static std::string_view Trim(std::string_view s) noexcept;
    // A decimal 32-bit integer with an optional sign; none otherwise.
    static std::optional<std::int64_t> Number(std::string_view s) noexcept;
};

}  // namespace Engine
