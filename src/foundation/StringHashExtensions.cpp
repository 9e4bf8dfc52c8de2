/*
 * Treats text as UTF-8 bytes for hashing, path splitting, file name cleaning, cropping, hex output
 * and case changes. Character counts and positions are in code points: CharCount and
 * ByteOffsetOfChar turn them to and from bytes with IsContinuation, so cuts in valid text do not
 * split a character. The path methods rest on PathSeperatorIndex, directly or through GetFilename,
 * and know only '/' as a separator. Case changes and comparisons affect ASCII letters alone.
 */
#include "foundation/StringHashExtensions.h"

#include <openssl/evp.h>

#include <functional>
#include <stdexcept>

#include "foundation/Hex.h"
#include "foundation/MurmurHash.h"

namespace Zorvik {

namespace {
// Continuation bytes have the form 10xxxxxx, so the mask leaves 0x80: of the two bytes C3 A9 of
// "é", only A9 matches.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of the code point `chars` code points into text (text.size() when beyond).
std::size_t ByteOffsetOfChar(std::string_view text, std::size_t chars) {
    std::size_t i = 0;
    // Each round steps over one lead byte and its continuation bytes: in "aéb", 2 characters end
    // at byte 3.
    for (std::size_t n = 0; n < chars && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && IsContinuation(text[i])) ++i;
    }
    return i;
}

std::size_t CharCount(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

std::uint32_t StringHashExtensions::GetMurmurHash(std::string_view text) noexcept {
    // The seed is part of the result, so hashes are comparable only when made with the same one.
    return MurmurHash::Hash(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), kTypeIdSeed);
}

int StringHashExtensions::PathSeperatorIndex(std::string_view path) noexcept {
    const auto i = path.rfind('/');
    return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

std::string StringHashExtensions::GetFilename(std::string_view path) {
    const int i = PathSeperatorIndex(path);
    // Without a separator i is -1 and the whole path is taken; a path ending in '/' gives an empty
    // name.
    return std::string(path.substr(static_cast<std::size_t>(i + 1)));
}

std::string StringHashExtensions::GetExt(std::string_view path) {
    const std::string name = GetFilename(path);
    // Searches the file name, not the path, so the dot in "a.b/c" does not count. The last dot
    // decides: "x.tar.gz" gives "gz".
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string StringHashExtensions::GetFilenameNoExt(std::string_view path) {
    const std::string name = GetFilename(path);
    const auto dot = name.rfind('.');
    // A name whose only dot comes first, such as ".cfg", leaves an empty string here.
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string StringHashExtensions::GetParentDirectory(std::string_view path) {
    const int i = PathSeperatorIndex(path);
    if (i < 0) return std::string(path);
    const std::string_view head = path.substr(0, static_cast<std::size_t>(i));
    // When only one separator exists it is kept: "a/b" gives "a/" and "/a" gives "/", while
    // "a/b/c" gives "a/b". A path with no separator has already been returned unchanged.
    if (PathSeperatorIndex(head) < 0) return std::string(path.substr(0, static_cast<std::size_t>(i) + 1));
    return std::string(head);
}

std::string StringHashExtensions::GetSanitisedFilename(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsSpace(text[first])) ++first;
    while (last > first && IsSpace(text[last - 1])) --last;
    // As many characters as the trimmed text has, taken from the untrimmed text.
    const std::size_t n = CharCount(text.substr(first, last - first));
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < text.size(); ++k) {
        const char c = text[i];
        std::size_t next = i + 1;
        while (next < text.size() && IsContinuation(text[next])) ++next;
        // Only a character one byte long can pass the first test, so a multi-byte one becomes a
        // single '_' however many bytes it has.
        const bool keep = next == i + 1 && (IsLetter(c) || (c >= '0' && c <= '9') || c == ' ' || c == '(' ||
                                            c == ')' || c == ',' || c == '-' || c == '.' || c == '_');
        out.push_back(keep ? c : '_');
        i = next;
    }
    return out;
}

std::vector<std::uint8_t> StringHashExtensions::ToUTF8(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()),
            reinterpret_cast<const std::uint8_t*>(text.data()) + text.size()};
}

std::span<const std::uint8_t> StringHashExtensions::ToUTF8Cached(std::string_view text) {
    // The returned span points into this buffer, so it holds only until the next call on the same
    // thread, which overwrites or reallocates it. Copy the bytes to keep them longer; ToUTF8
    // returns a vector of its own.
    thread_local std::vector<std::uint8_t> utf8Cache;
    // The size has to match exactly, since the span covers the whole vector; a text of equal
    // length reuses the storage.
    if (utf8Cache.size() != text.size()) utf8Cache.assign(text.size(), 0);
    std::copy(text.begin(), text.end(), reinterpret_cast<char*>(utf8Cache.data()));
    return utf8Cache;
}

std::string StringHashExtensions::InsertNewLineCharacter(std::string_view text, std::size_t position) {
    // A position at or past the end adds nothing: "abc" is unchanged at 3 and becomes "a\nbc" at
    // 1.
    if (position >= CharCount(text)) return std::string(text);
    const std::size_t at = ByteOffsetOfChar(text, position);
    std::string out(text.substr(0, at));
    out += '\n';
    out += text.substr(at);
    return out;
}

std::string StringHashExtensions::CropWithElipsis(std::string_view text, std::size_t length, std::string_view symbol) {
    if (CharCount(text) <= length) return std::string(text);
    std::string out(text.substr(0, ByteOffsetOfChar(text, length)));
    // The symbol comes on top of length: "hello" cropped to 3 with "." gives "hel...", six
    // characters.
    for (int i = 0; i < 3; ++i) out += symbol;
    return out;
}

std::string StringHashExtensions::GenerateMD5(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Fetched once and kept for the life of the process. If that one fetch fails the pointer stays
    // null, and later calls throw as well.
    static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (!md5 || EVP_Digest(text.data(), text.size(), digest, &size, md5, nullptr) != 1)
        throw std::runtime_error("StringHashExtensions.GenerateMD5: digest failed");
    return Hex::FromBytes({digest, size});
}

std::string StringHashExtensions::ToHex(std::span<const std::uint8_t> bytes, bool upperCase) {
    static constexpr char kUpper[] = "0123456789ABCDEF";
    const char* digits = upperCase ? kUpper : Hex::chars;
    std::string s(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // High four bits first: 0xAF becomes 'A' then 'F' in upper case.
        s[2 * i] = digits[bytes[i] >> 4];
        s[2 * i + 1] = digits[bytes[i] & 15];
    }
    return s;
}

std::string StringHashExtensions::ToTitleCase(std::string_view text) {
    std::string out(text);
    std::size_t i = 0;
    while (i < out.size()) {
        if (!IsLetter(out[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool allUpper = true;
        // Apostrophes and non-ASCII bytes continue a word, so "don't" becomes "Don't" and not
        // "Don'T".
        while (end < out.size() && (IsLetter(out[end]) || out[end] == '\'' || IsContinuation(out[end]) ||
                                    static_cast<unsigned char>(out[end]) >= 0x80)) {
            if (out[end] >= 'a' && out[end] <= 'z') allUpper = false;
            ++end;
        }
        // Words with no lower-case ASCII letter are taken as abbreviations and left alone: "USA
        // rEPORT" becomes "USA Report".
        if (!allUpper) {
            out[i] = Upper(out[i]);
            for (std::size_t j = i + 1; j < end; ++j) out[j] = Lower(out[j]);
        }
        i = end;
    }
    return out;
}

bool StringHashExtensions::StringEqualsIgnoreCase::operator()(std::string_view a, std::string_view b) const noexcept {
    // Lower maps one byte to one byte, so texts of different length cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::size_t StringHashExtensions::StringEqualsIgnoreCase::operator()(std::string_view s) const noexcept {
    std::string lower(s);
    // Has to fold case just as the comparison does, because equal keys must hash alike: "Ab" and
    // "aB" both hash as "ab".
    for (auto& c : lower) c = Lower(c);
    return std::hash<std::string>{}(lower);
}

}  // namespace Zorvik
