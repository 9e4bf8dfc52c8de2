/*
 * Reads mount points and command-line words, compares strings, opens output files and title-cases
 * text. The text routines step through UTF-8 one code point at a time and share a pair of case
 * tables: EqualsIgnoreCase folds both sides with ToUpper, while ToTitleCase lowers the whole text
 * through MapText and then raises the first letter of each word. Bytes that do not decode are
 * compared or copied raw, not mapped. The functions keep no state between calls, so they may be
 * called in any order.
 */
#include "foundation/UWPExtensions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/engine/Runtime.h"
#include "platform/ui/Utf8.h"

namespace Zorvik {

namespace {

using Step = Engine::Utf8::Step;

bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

char32_t ToLower(char32_t c) {
    if (In(c, 'A', 'Z')) return c + 32;
    if (c < 0xC0) return c;
    if (In(c, 0xC0, 0xDE) && c != 0xD7) return c + 32;
    if (c == 0x130) return 'i';
    if (c == 0x178) return 0xFF;
    // Capital and small letter sit side by side here, the capital on the even number: U+0100
    // becomes U+0101, and U+0101 stays. The next line's ranges start on an odd capital, so its
    // test is reversed: U+0139 becomes U+013A.
    if (In(c, 0x100, 0x12F) || In(c, 0x132, 0x137) || In(c, 0x14A, 0x177)) return (c % 2 == 0) ? c + 1 : c;
    if (In(c, 0x139, 0x148) || In(c, 0x179, 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    if (In(c, 0x391, 0x3A9) && c != 0x3A2) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (In(c, 0x388, 0x38A)) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (In(c, 0x410, 0x42F)) return c + 32;
    if (In(c, 0x400, 0x40F)) return c + 80;
    return c;
}

char32_t ToUpper(char32_t c) {
    if (In(c, 'a', 'z')) return c - 32;
    if (c == 0xB5) return 0x39C;
    if (c < 0xE0) return c;
    if (In(c, 0xE0, 0xFE) && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    if (In(c, 0x101, 0x12F) || In(c, 0x133, 0x137) || In(c, 0x14B, 0x177)) return (c % 2 == 1) ? c - 1 : c;
    if (In(c, 0x13A, 0x148) || In(c, 0x17A, 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    if (In(c, 0x3B1, 0x3C9) && c != 0x3C2) return c - 32;
    // Final sigma shares the capital of ordinary sigma; c - 32 would give the unassigned U+03A2.
    if (c == 0x3C2) return 0x3A3;
    if (c == 0x3AC) return 0x386;
    if (In(c, 0x3AD, 0x3AF)) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    if (In(c, 0x430, 0x44F)) return c - 32;
    if (In(c, 0x450, 0x45F)) return c - 80;
    return c;
}

bool IsCombiningMark(char32_t c) { return In(c, 0x300, 0x36F); }

// Letters for word breaking: everything past ASCII that is not a mark,
// space, punctuation or symbol of the common blocks counts as one.
bool IsLetter(char32_t c) {
    if (c < 0x80) return In(c, 'a', 'z') || In(c, 'A', 'Z');
    if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
    // The multiplication and division signs and two Greek punctuation marks sit in the middle of
    // letter ranges.
    if (c == 0xD7 || c == 0xF7 || IsCombiningMark(c) || c == 0x37E || c == 0x387) return false;
    if (In(c, 0x2000, 0x2BFF) || In(c, 0x3000, 0x303F) || In(c, 0xFE30, 0xFE4F) || In(c, 0xFF00, 0xFF20) ||
        In(c, 0x1F000, 0x1FAFF))
        return false;
    return true;
}

bool IsApostrophe(char32_t c) { return c == '\'' || c == 0x2019; }

template <class Map>
std::string MapText(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Step s = Engine::Utf8::Next(text, i);
        if (s.valid)
            Engine::Utf8::Append(out, map(s.cp));
        else
            out += text[i];
        i += s.length;
    }
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Each side has its own cursor, since letters that match may differ in byte length: U+0131
        // takes two bytes and equals the one-byte I.
        const Step x = Engine::Utf8::Next(a, i), y = Engine::Utf8::Next(b, j);
        if (x.valid != y.valid) return false;
        if (x.valid ? ToUpper(x.cp) != ToUpper(y.cp) : a[i] != b[j]) return false;
        i += x.length;
        j += y.length;
    }
    // Both sides must be used up, or a prefix such as "ab" would equal "abc".
    return i == a.size() && j == b.size();
}

}  // namespace

std::vector<std::string> UWPExtensions::MountRootsFrom(std::string_view mountTable) {
    std::vector<std::string> roots;
    // The braces make this an object; with parentheses the line would declare a function.
    std::istringstream lines{std::string(mountTable)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, escaped;
        if (!(fields >> device >> escaped)) continue;
        std::string path;
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            const auto octal = [&](std::size_t k) { return k < escaped.size() && escaped[k] >= '0' && escaped[k] <= '7'; };
            // The first digit is at most 3, so the value fits one byte: "\040" gives 0 * 64 + 4 *
            // 8 + 0 = 32, a space. An incomplete escape is kept as written.
            if (escaped[i] == '\\' && octal(i + 1) && escaped[i + 1] <= '3' && octal(i + 2) && octal(i + 3)) {
                const int value = (escaped[i + 1] - '0') * 64 + (escaped[i + 2] - '0') * 8 + (escaped[i + 3] - '0');
                path += static_cast<char>(value);
                i += 3;
            } else {
                path += escaped[i];
            }
        }
        if (path.empty() || path[0] != '/') continue;
        if (std::find(roots.begin(), roots.end(), path) == roots.end()) roots.push_back(std::move(path));
    }
    return roots;
}

std::vector<std::string> UWPExtensions::GetLogicalDrives() {
    std::ifstream in("/proc/self/mounts");
    std::vector<std::string> roots;
    if (in) roots = MountRootsFrom(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // Taken out wherever the table had it and put back in front, so "/" appears once and first,
    // also when nothing was read.
    std::erase(roots, std::string("/"));
    roots.insert(roots.begin(), "/");
    return roots;
}

std::vector<std::string> UWPExtensions::GetCommandLineArgs() {
    if (const Engine::Runtime* rt = Engine::Runtime::Current()) return rt->Options().arguments;
    return {};
}

bool UWPExtensions::StringsEqual(std::string_view a, std::string_view b, StringComparison comparison) {
    switch (comparison) {
        case StringComparison::CurrentCultureIgnoreCase:
        case StringComparison::InvariantCultureIgnoreCase:
        case StringComparison::OrdinalIgnoreCase:
            return EqualsIgnoreCase(a, b);
        case StringComparison::CurrentCulture:
        case StringComparison::InvariantCulture:
        case StringComparison::Ordinal:
            break;
    }
    return a == b;
}

std::ofstream UWPExtensions::CreateStreamWriter(const std::string& path) {
    std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        throw std::runtime_error("UWPExtensions.CreateStreamWriter: cannot open '" + path +
                                 "': " + std::strerror(error));
    }
    // Set after the open check: with failbit already set, this call would itself throw
    // std::ios_base::failure, without the path. Close the stream explicitly to see a failed last
    // flush, because the destructor swallows it.
    out.exceptions(std::ios::badbit | std::ios::failbit);
    return out;
}

std::string UWPExtensions::ToTitleCase(std::string_view text) {
    const std::string lower = MapText(text, ToLower);
    std::string out;
    out.reserve(lower.size());
    bool inWord = false;
    for (std::size_t i = 0; i < lower.size();) {
        const Step s = Engine::Utf8::Next(lower, i);
        if (!s.valid) {
            out += lower[i];
            inWord = false;
        } else if (IsLetter(s.cp)) {
            Engine::Utf8::Append(out, inWord ? s.cp : ToUpper(s.cp));
            inWord = true;
        } else {
            Engine::Utf8::Append(out, s.cp);
            // An apostrophe or mark only carries on a word already begun: "don't" becomes "Don't",
            // and "'tis" becomes "'Tis". Digits end a word, so "3d" becomes "3D".
            inWord = inWord && (IsApostrophe(s.cp) || IsCombiningMark(s.cp));
        }
        i += s.length;
    }
    return out;
}

}  // namespace Zorvik
