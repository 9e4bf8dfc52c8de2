/*
 * Turns logical-order UTF-8 into text that can be drawn glyph by glyph from left to right. Fix
 * decodes to code points, shapes the letters, splits into lines, reverses each line and encodes it
 * again. The order matters: shaping needs the neighbours in reading order, and lines must be
 * broken before reversal or the first words would land on the last line. No state is kept between
 * calls.
 */
#include "platform/localization/RTLFixer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Engine {

namespace {

using Text = std::vector<char32_t>;

constexpr char32_t kReplacement = 0xFFFD;

// Turns UTF-8 into code points. The lead byte gives the length and its payload bits, and each
// continuation byte adds six more: E2 82 AC gives 0x20AC.
Text Decode(std::string_view s) {
    Text out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        // Smallest code point that needs this length; anything below it is an overlong form and is
        // rejected, such as C0 80 for zero.
        char32_t min = 0;
        if (b0 < 0x80) { len = 1; cp = b0; }
        else if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
        else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
        else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
        else { out.push_back(kReplacement); ++i; continue; }
        // Errors skip one byte, not the whole expected length, so decoding picks up again at the
        // next valid lead byte. A text ending in E2 82 gives two replacement characters.
        if (i + static_cast<std::size_t>(len) > s.size()) { out.push_back(kReplacement); ++i; continue; }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Surrogates and values above 0x10FFFF are not valid characters, so Encode never receives
        // them from here.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Appends cp as one to four bytes, the reverse of Decode: 0xE9 becomes C3 A9.
void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Presentation forms of a letter: isolated, final, initial, medial. Letters
// that join only to the letter before them have no initial or medial form.
struct Forms {
    char32_t letter;
    // The other forms follow at fixed offsets: +1 final, +2 initial, +3 medial.
    char32_t isolated;
    // When false, only the isolated and final forms may be used; +2 and +3 would run into another
    // letter's forms.
    bool dual;  // joins on both sides
};

// Arabic Presentation Forms-B lay each letter's forms out consecutively from
// the isolated one; the Persian letters sit in Presentation Forms-A.
constexpr Forms kForms[] = {
    {0x0621, 0xFE80, false},  // hamza (isolated only; handled below)
    {0x0622, 0xFE81, false}, {0x0623, 0xFE83, false}, {0x0624, 0xFE85, false}, {0x0625, 0xFE87, false},
    {0x0626, 0xFE89, true},  {0x0627, 0xFE8D, false}, {0x0628, 0xFE8F, true},  {0x0629, 0xFE93, false},
    {0x062A, 0xFE95, true},  {0x062B, 0xFE99, true},  {0x062C, 0xFE9D, true},  {0x062D, 0xFEA1, true},
    {0x062E, 0xFEA5, true},  {0x062F, 0xFEA9, false}, {0x0630, 0xFEAB, false}, {0x0631, 0xFEAD, false},
    {0x0632, 0xFEAF, false}, {0x0633, 0xFEB1, true},  {0x0634, 0xFEB5, true},  {0x0635, 0xFEB9, true},
    {0x0636, 0xFEBD, true},  {0x0637, 0xFEC1, true},  {0x0638, 0xFEC5, true},  {0x0639, 0xFEC9, true},
    {0x063A, 0xFECD, true},  {0x0641, 0xFED1, true},  {0x0642, 0xFED5, true},  {0x0643, 0xFED9, true},
    {0x0644, 0xFEDD, true},  {0x0645, 0xFEE1, true},  {0x0646, 0xFEE5, true},  {0x0647, 0xFEE9, true},
    {0x0648, 0xFEED, false}, {0x0649, 0xFEEF, false}, {0x064A, 0xFEF1, true},
    {0x067E, 0xFB56, true},  {0x0686, 0xFB7A, true},  {0x0698, 0xFB8A, false}, {0x06A9, 0xFB8E, true},
    {0x06AF, 0xFB92, true},  {0x06CC, 0xFBFC, true},
};

// Null means the character takes no part in joining: Shape copies it unchanged, and it ends the
// join for the letters beside it.
const Forms* FormsOf(char32_t c) {
    for (const Forms& f : kForms)
        if (f.letter == c) return &f;
    return nullptr;
}

constexpr char32_t kLam = 0x0644;

// Lam followed by one of these alefs is written as one ligature (isolated form; final is +1).
char32_t LamAlef(char32_t alef) {
    switch (alef) {
        case 0x0622: return 0xFEF5;
        case 0x0623: return 0xFEF7;
        case 0x0625: return 0xFEF9;
        case 0x0627: return 0xFEFB;
        default: return 0;
    }
}

// Marks that sit on a letter and do not break its joining.
bool IsTransparent(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }

// The last two ranges cover presentation forms, which Visual meets because it runs after Shape.
// Arabic-Indic digits fall in the first range, so callers that treat digits apart must test for
// them too.
bool IsRTL(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool IsDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9); }

// 0x00D7 and 0x00F7 are the multiplication and division signs, not letters.
bool IsLatin(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7);
}

char32_t Mirror(char32_t c) {
    switch (c) {
        case '(': return ')';
        case ')': return '(';
        case '[': return ']';
        case ']': return '[';
        case '{': return '}';
        case '}': return '{';
        case '<': return '>';
        case '>': return '<';
        default: return c;
    }
}

// The joinable letter before position i (skipping marks), or null.
const Forms* PrevLetter(const Text& t, std::size_t i) {
    while (i > 0) {
        --i;
        if (IsTransparent(t[i])) continue;
        return FormsOf(t[i]);
    }
    return nullptr;
}

const Forms* NextLetter(const Text& t, std::size_t i) {
    for (++i; i < t.size(); ++i) {
        if (IsTransparent(t[i])) continue;
        return FormsOf(t[i]);
    }
    return nullptr;
}

// Picks each letter's form from its neighbours in the unshaped input, never from the output. Three
// 0x0628 in a row become 0xFE91 (initial), 0xFE92 (medial) and 0xFE90 (final).
Text Shape(const Text& in) {
    Text out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char32_t c = in[i];
        const Forms* f = FormsOf(c);
        if (!f) {
            out.push_back(c);
            continue;
        }
        const Forms* prev = PrevLetter(in, i);
        // Whether a join exists is decided by the earlier letter: after an alef, which is not
        // dual, the next letter starts afresh. This also holds after a lam-alef ligature, since
        // the alef is still there in the input.
        const bool joinsBefore = prev && prev->dual;
        if (c == kLam && i + 1 < in.size()) {
            if (const char32_t lig = LamAlef(in[i + 1])) {
                // Lam and alef after a joining letter give 0xFEFB + 1 = 0xFEFC. The extra step of
                // i consumes the alef, so the output is one character shorter.
                out.push_back(joinsBefore ? lig + 1 : lig);
                ++i;
                continue;
            }
        }
        // Without this case, a hamza after a joining letter would get 0xFE80 + 1, which is the
        // isolated form of 0x0622.
        if (c == 0x0621) {  // hamza never joins
            out.push_back(f->isolated);
            continue;
        }
        const Forms* next = NextLetter(in, i);
        const bool joinsAfter = f->dual && next && next->letter != 0x0621;
        int form = 0;  // isolated
        if (joinsBefore && joinsAfter) form = 3;
        else if (joinsBefore) form = 1;
        else if (joinsAfter) form = 2;
        out.push_back(f->isolated + static_cast<char32_t>(form));
    }
    return out;
}

// Splits at '\n', then breaks each line at spaces to at most maxLen characters.
std::vector<Text> Lines(const Text& t, int maxLen) {
    // Starting with one paragraph makes empty text yield one empty line, and a final '\n' yields
    // an empty last line.
    std::vector<Text> paragraphs(1);
    for (char32_t c : t) {
        if (c == '\n') paragraphs.emplace_back();
        else paragraphs.back().push_back(c);
    }
    // Without a limit, spaces are left untouched; the wrapping below drops one at each break and
    // those leading a paragraph.
    if (maxLen <= 0) return paragraphs;
    const auto limit = static_cast<std::size_t>(maxLen);
    std::vector<Text> lines;
    for (const Text& p : paragraphs) {
        Text line;
        std::size_t i = 0;
        bool any = false;
        while (i < p.size()) {
            std::size_t j = i;
            while (j < p.size() && p[j] != ' ') ++j;
            Text word(p.begin() + static_cast<std::ptrdiff_t>(i), p.begin() + static_cast<std::ptrdiff_t>(j));
            // The 1 is the joining space. With limit 7, "abc def gh" gives "abc def" (3 + 1 + 3 =
            // 7 still fits) and "gh". An empty line takes any word, so an overlong one is not
            // split. Lengths are counted after shaping, so a ligature counts as one.
            if (!line.empty() && line.size() + 1 + word.size() > limit) {
                lines.push_back(std::move(line));
                // A moved-from vector has an unspecified content, so it is cleared before reuse.
                line.clear();
                any = true;
            }
            if (!line.empty()) line.push_back(' ');
            line.insert(line.end(), word.begin(), word.end());
            i = j < p.size() ? j + 1 : j;
        }
        // An empty paragraph keeps its blank line, but a remainder left empty after a break adds
        // none.
        if (!line.empty() || !any) lines.push_back(std::move(line));
    }
    return lines;
}

// One line in visual order: the line is reversed, except that left-to-right
// runs keep their own order.
Text Visual(const Text& line, bool keepNumbers) {
    // With keepNumbers false, digits are reversed like the rest: "35" comes out as "53".
    auto isLtr = [&](char32_t c) { return IsLatin(c) || (keepNumbers && IsDigit(c)); };
    Text out;
    out.reserve(line.size());
    std::size_t i = line.size();
    while (i > 0) {
        // Walks from the end, treating every line as right-to-left, even one that is all Latin:
        // "Hello!" becomes "!Hello".
        const char32_t c = line[i - 1];
        if (!isLtr(c)) {
            out.push_back(Mirror(c));
            --i;
            continue;
        }
        // A left-to-right run: from its last strong character back to its first,
        // taking the neutrals between them ("Hello world", "3.5").
        std::size_t start = i - 1;
        std::size_t k = start;
        while (k > 0) {
            const char32_t p = line[k - 1];
            if (isLtr(p)) {
                // Only a strong character moves start, so neutrals between the run and
                // right-to-left text stay outside it and are mirrored by the outer loop. Brackets
                // inside the run are copied as they are.
                start = k - 1;
            } else if (IsRTL(p) || (!keepNumbers && IsDigit(p))) {
                break;
            }
            --k;
        }
        out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(start), line.begin() + static_cast<std::ptrdiff_t>(i));
        i = start;
    }
    return out;
}

}  // namespace

std::string RTLFixer::Fix(std::string_view text, int maxLineLength, bool keepNumbers) {
    const Text shaped = Shape(Decode(text));
    std::string out;
    // Only a first guess: one malformed byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    bool first = true;
    for (const Text& line : Lines(shaped, maxLineLength)) {
        if (!first) out.push_back('\n');
        first = false;
        for (char32_t c : Visual(line, keepNumbers)) Encode(c, out);
    }
    return out;
}

bool RTLFixer::HasRTLCharacters(std::string_view text) {
    const Text t = Decode(text);
    // Digits are excluded because the Arabic-Indic ones pass IsRTL; a text of those alone gives
    // false.
    return std::any_of(t.begin(), t.end(), [](char32_t c) { return IsRTL(c) && !IsDigit(c); });
}

}  // namespace Engine
