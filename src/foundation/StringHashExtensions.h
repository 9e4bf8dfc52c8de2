#pragma once
// Text and path helpers, and the 32-bit hash of a text with seed 123 (message
// type ids and file-cache file ids).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvik {

class StringHashExtensions {
public:
    static constexpr std::uint32_t kTypeIdSeed = 123;

    static std::uint32_t GetMurmurHash(std::string_view text) noexcept;

    static std::string GetExt(std::string_view path);
    static std::string GetFilename(std::string_view path);
    static std::string GetFilenameNoExt(std::string_view path);
    static std::string GetParentDirectory(std::string_view path);
    static int PathSeperatorIndex(std::string_view path) noexcept;
    static std::string GetSanitisedFilename(std::string_view text);

    static std::vector<std::uint8_t> ToUTF8(std::string_view text);
    // The bytes in a per-thread buffer, valid until the thread's next call.
    static std::span<const std::uint8_t> ToUTF8Cached(std::string_view text);

    // Positions and lengths count characters (code points), not bytes.
    static std::string InsertNewLineCharacter(std::string_view text, std::size_t position);
    static std::string CropWithElipsis(std::string_view text, std::size_t length, std::string_view symbol);

    // MD5 of the UTF-8 bytes as 32 lower-case hex digits.
    static std::string GenerateMD5(std::string_view text);
    static std::string ToHex(std::span<const std::uint8_t> bytes, bool upperCase);
    // Each word: first letter upper, the rest lower; words wholly in capitals are kept.
    static std::string ToTitleCase(std::string_view text);

    // Equality ignoring case; hash of the lower-case text.
    struct StringEqualsIgnoreCase {
        bool operator()(std::string_view a, std::string_view b) const noexcept;
        std::size_t operator()(std::string_view s) const noexcept;
    };
};

}  // namespace Zorvik
