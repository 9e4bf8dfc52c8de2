/*
 * Turns markup into a flat list of elements, each carrying a full copy of the formatting in force
 * at its position. Parse limits the base size and hands the text to a Parser built for that one
 * call. Its Run loop walks the bytes once: a "<" is offered to Tag, and whatever Tag refuses is
 * decoded as ordinary text. Tags change stacks and counters in the Parser, and Current reads these
 * whenever an element is made, so a tag affects only elements created after it. The free helpers
 * turn attribute text into values and report bad input as an empty result.
 */
#include "platform/ui/RichTextParser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/ui/Utf8.h"

namespace Engine {

namespace {

// Folds ASCII letters only and ignores the locale; bytes of multi-byte UTF-8 characters pass
// through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Removes one matching pair of quotes. A lone quote or a mismatched pair stays in place, so the
// value parsers then see it as part of the text.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.substr(1, v.size() - 2);
    return v;
}

// Gives 0 to 15, or -1 for a non-digit. Callers must test for -1 before doing arithmetic with the
// result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa".
std::optional<Color> ParseHexColor(std::string_view v) {
    if (v.empty() || v[0] != '#') return std::nullopt;
    v.remove_prefix(1);
    // Alpha starts at 255, so the three-channel forms come out opaque.
    std::array<int, 4> c{255, 255, 255, 255};
    if (v.size() == 3 || v.size() == 4) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            const int d = HexDigit(v[i]);
            if (d < 0) return std::nullopt;
            // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and f becomes
            // 255. So "#f80" gives the same colour as "#ff8800".
            c[i] = d * 17;
        }
    } else if (v.size() == 6 || v.size() == 8) {
        for (std::size_t i = 0; i < v.size(); i += 2) {
            const int hi = HexDigit(v[i]);
            const int lo = HexDigit(v[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[i / 2] = hi * 16 + lo;
        }
    } else {
        return std::nullopt;
    }
    return Color(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
}

// Hex is tried first, then the names without regard to case. An unknown name gives no value, which
// makes the caller show the whole tag as text.
std::optional<Color> ParseColor(std::string_view v) {
    v = Unquote(v);
    if (auto hex = ParseHexColor(v)) return hex;
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {
        {"black", Color(0, 0, 0, 1)},         {"white", Color(1, 1, 1, 1)},
        {"red", Color(1, 0, 0, 1)},           {"green", Color(0, 1, 0, 1)},
        {"blue", Color(0, 0, 1, 1)},          {"yellow", Color(1, 1, 0, 1)},
        {"orange", Color(1, 128 / 255.0f, 0, 1)}, {"purple", Color(160 / 255.0f, 32 / 255.0f, 240 / 255.0f, 1)},
    };
    for (const auto& n : kNames)
        if (EqualsNoCase(v, n.name)) return n.color;
    return std::nullopt;
}

// A plain decimal: digits with an optional fraction; no sign, no exponent.
std::optional<float> ParseDecimal(std::string_view v) {
    // The length cap bounds the value as well: 16 digits stay far within the range of a float, so
    // the cast at the end is finite.
    if (v.empty() || v.size() > 16) return std::nullopt;
    double value = 0.0;
    // Zero means no point has been seen yet. After the point it holds the weight of the next
    // digit, so a second point fails the test below. For "1.25" the value goes 1, then 1.2, then
    // 1.25.
    double scale = 0.0;
    bool digits = false;
    for (char c : v) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (scale == 0.0) {
                value = value * 10.0 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale *= 0.1;
            }
        } else if (c == '.' && scale == 0.0) {
            scale = 0.1;
        } else {
            return std::nullopt;
        }
    }
    // A lone "." reaches this line without a digit and is refused, while "5." and ".5" are both
    // accepted.
    if (!digits) return std::nullopt;
    return static_cast<float>(value);
}

// Units, em, percent, and +/- relative to `current`.
std::optional<float> ParseSize(std::string_view v, float current, float base) {
    v = Unquote(v);
    int sign = 0;
    if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
        sign = v[0] == '+' ? 1 : -1;
        v.remove_prefix(1);
    }
    enum { Units, Em, Percent } unit = Units;
    // The length tests leave at least one character for the number, so a bare "em" or "%" keeps
    // its suffix and fails in ParseDecimal.
    if (v.size() > 2 && EqualsNoCase(v.substr(v.size() - 2), "em")) {
        unit = Em;
        v.remove_suffix(2);
    } else if (v.size() > 2 && EqualsNoCase(v.substr(v.size() - 2), "px")) {
        v.remove_suffix(2);
    } else if (v.size() > 1 && v.back() == '%') {
        unit = Percent;
        v.remove_suffix(1);
    }
    auto n = ParseDecimal(v);
    if (!n) return std::nullopt;
    float amount = *n;
    if (unit == Em) amount *= base;
    if (unit == Percent) amount = amount / 100.0f * base;
    float result = sign == 0 ? amount : current + sign * amount;
    // Clamping comes after the relative step, so a large "-" amount ends at 0 and not at a
    // negative size.
    return std::clamp(result, 0.0f, RichTextParser::kMaxFontSize);
}

std::optional<int> ParseIndex(std::string_view v) {
    v = Unquote(v);
    // Seven digits give at most 9999999, which keeps the sum below within int. The result is never
    // negative, so Sprite can use a negative index to mean "not set".
    if (v.empty() || v.size() > 7) return std::nullopt;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<HorizontalAlignmentOptions> ParseAlign(std::string_view v) {
    v = Unquote(v);
    if (EqualsNoCase(v, "left")) return HorizontalAlignmentOptions::Left;
    if (EqualsNoCase(v, "center")) return HorizontalAlignmentOptions::Center;
    if (EqualsNoCase(v, "right")) return HorizontalAlignmentOptions::Right;
    if (EqualsNoCase(v, "justified")) return HorizontalAlignmentOptions::Justified;
    if (EqualsNoCase(v, "flush")) return HorizontalAlignmentOptions::Flush;
    return std::nullopt;
}

// Both views point into the markup being parsed, so anything that must outlive it has to be
// copied, as Sprite does with its names.
struct Attribute {
    std::string_view name;
    std::string_view value;
    bool hasValue = false;
};

// Splits "name=value a=b c" at blanks outside quotes; at most 4 parts.
bool SplitAttributes(std::string_view s, std::vector<Attribute>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        if (out.size() == 4) return false;
        const std::size_t start = i;
        char quote = 0;
        // Quotes may open in the middle of a part, so name="a b" stays whole. Only the same quote
        // character closes it, which lets the other kind appear inside.
        while (i < s.size() && (quote || s[i] != ' ')) {
            if (quote && s[i] == quote) {
                quote = 0;
            } else if (!quote && (s[i] == '"' || s[i] == '\'')) {
                quote = s[i];
            }
            ++i;
        }
        if (quote) return false;
        std::string_view part = s.substr(start, i - start);
        Attribute a;
        // Only the first "=" splits the part; later ones belong to the value.
        const std::size_t eq = part.find('=');
        if (eq == std::string_view::npos) {
            a.name = part;
        } else {
            a.name = part.substr(0, eq);
            a.value = part.substr(eq + 1);
            a.hasValue = true;
        }
        out.push_back(a);
    }
    return !out.empty();
}

// One stack of tag values, capped: openings past the cap are counted and
// their closings only uncount them.
template <class T>
struct CappedStack {
    std::vector<T> values;
    std::size_t ignored = 0;
    bool Push(const T& v) {
        if (values.size() >= RichTextParser::kMaxNesting) {
            ++ignored;
            return false;
        }
        values.push_back(v);
        return true;
    }
    void Pop() {
        if (ignored > 0)
            --ignored;
        else if (!values.empty())
            values.pop_back();
    }
};

struct StyleTag {
    const char* name;
    FontStyles style;
};
// The position in this table is also the index into m_styleDepth. "uppercase" and "allcaps" set
// the same style but have separate stacks, so neither one's closing ends the other.
constexpr StyleTag kStyleTags[] = {
    {"b", FontStyles::Bold},           {"i", FontStyles::Italic},          {"u", FontStyles::Underline},
    {"s", FontStyles::Strikethrough},  {"mark", FontStyles::Highlight},    {"sup", FontStyles::Superscript},
    {"sub", FontStyles::Subscript},    {"lowercase", FontStyles::LowerCase}, {"uppercase", FontStyles::UpperCase},
    {"allcaps", FontStyles::UpperCase}, {"smallcaps", FontStyles::SmallCaps},
};
constexpr std::size_t kStyleTagCount = sizeof(kStyleTags) / sizeof(kStyleTags[0]);

// Holds the state of a single parse. Run moves the result out at the end, so an instance serves
// one call.
class Parser {
public:
    Parser(float baseSize, FontStyles baseStyle) : m_baseSize(baseSize), m_baseStyle(baseStyle) {}

    RichTextParse Run(std::string_view markup, bool richText) {
        if (markup.size() > RichTextParser::kMaxTextBytes) {
            Limit("text too long");
            // The cut is made by bytes and may split a character; DecodeUtf8 then yields
            // replacement characters for the leftover bytes.
            markup = markup.substr(0, RichTextParser::kMaxTextBytes);
        }
        std::size_t pos = 0;
        while (pos < markup.size()) {
            // Each turn of the loop adds at most one element, so testing here keeps the list from
            // ever passing the cap.
            if (m_out.elements.size() >= RichTextParser::kMaxElements) {
                Limit("too many characters");
                break;
            }
            const char c = markup[pos];
            if (c == '<' && richText) {
                const std::size_t end = TagEnd(markup, pos);
                // When Tag returns false it has changed nothing, so falling through is enough to
                // show the "<" as text. The loop then moves on by that one character and reads the
                // rest of the refused tag as text too.
                if (end != std::string_view::npos && Tag(markup.substr(pos + 1, end - pos - 1), static_cast<int>(pos))) {
                    pos = end + 1;
                    continue;
                }
            }
            // Taken before decoding, because DecodeUtf8 moves `pos` past the character.
            const int source = static_cast<int>(pos);
            const char32_t ch = RichTextParser::DecodeUtf8(markup, pos);
            // Carriage returns are dropped, so a CR LF pair makes one line break and not two.
            if (ch == U'\r') continue;
            RichTextElement e = Current(source);
            if (ch == U'\n') {
                e.kind = RichTextElement::Kind::LineBreak;
            } else {
                e.character = ch;
            }
            m_out.elements.push_back(std::move(e));
        }
        return std::move(m_out);
    }

private:
    // The ">" closing the tag at `open`, or npos when none lies within the
    // look-ahead cap or another "<" comes first.
    static std::size_t TagEnd(std::string_view s, std::size_t open) {
        // At most kMaxTagBytes bytes after the "<" are looked at, the ">" included. Without this
        // bound, text full of "<" could cost a long scan for each one.
        const std::size_t limit = std::min(s.size(), open + 1 + RichTextParser::kMaxTagBytes);
        for (std::size_t i = open + 1; i < limit; ++i) {
            if (s[i] == '>') return i;
            if (s[i] == '<') return std::string_view::npos;
        }
        return std::string_view::npos;
    }

    // Adds a reason once, however often its cap is hit. The strings are part of the result, so
    // callers may compare against them.
    void Limit(const char* reason) {
        if (std::find(m_out.limits.begin(), m_out.limits.end(), reason) == m_out.limits.end())
            m_out.limits.emplace_back(reason);
    }

    template <class T>
    void Push(CappedStack<T>& stack, const T& v) {
        if (!stack.Push(v)) Limit("nesting too deep");
    }

    float CurrentSize() const { return m_sizes.values.empty() ? m_baseSize : m_sizes.values.back(); }

    // Builds an element from the state as it stands now. Kind and character keep their defaults,
    // and the caller sets what differs.
    RichTextElement Current(int source) const {
        RichTextElement e;
        FontStyles style = m_baseStyle;
        // A style is on while its stack is not empty, so in <b><b>x</b>y</b> the "y" is still
        // bold. Styles are only added to the base style, and no tag removes one of those.
        for (std::size_t i = 0; i < kStyleTagCount; ++i)
            if (m_styleDepth[i].values.size() > 0) style |= kStyleTags[i].style;
        e.style = style;
        e.size = CurrentSize();
        if (!m_colors.values.empty()) {
            e.hasColor = true;
            e.color = m_colors.values.back();
        }
        e.alpha = m_alpha;
        if (!m_aligns.values.empty()) {
            e.hasAlign = true;
            e.align = m_aligns.values.back();
        }
        e.characterSpacing = m_cspace.values.empty() ? 0.0f : m_cspace.values.back();
        e.noBreak = m_noBreak > 0;
        e.sourceIndex = source;
        return e;
    }

    // Applies the tag inside "<" ">"; false when it is not a tag (shown as written).
    bool Tag(std::string_view body, int source) {
        // Must come before every other test: inside noparse only the exact closing counts, and all
        // else is refused so that Run shows it as written.
        if (m_noParse) {
            if (EqualsNoCase(body, "/noparse")) {
                m_noParse = false;
                return true;
            }
            return false;
        }
        if (body.empty()) return false;
        if (body[0] == '/') return Closing(body.substr(1));
        if (body[0] == '#') {
            auto c = ParseHexColor(body);
            if (!c) return false;
            // The short form shares the stack of <color>, so </color> closes it.
            Push(m_colors, *c);
            return true;
        }
        std::vector<Attribute> attrs;
        if (!SplitAttributes(body, attrs)) return false;
        const Attribute& first = attrs[0];
        const std::string_view name = first.name;
        for (std::size_t i = 0; i < kStyleTagCount; ++i) {
            if (!EqualsNoCase(name, kStyleTags[i].name)) continue;
            // <mark=#colour> is allowed; the colour is a drawn detail.
            if (attrs.size() != 1 || (first.hasValue && kStyleTags[i].style != FontStyles::Highlight)) return false;
            // The pushed 1 has no meaning of its own; only the depth of the stack is read.
            Push(m_styleDepth[i], 1);
            return true;
        }
        if (EqualsNoCase(name, "br")) {
            if (attrs.size() != 1 || first.hasValue) return false;
            RichTextElement e = Current(source);
            e.kind = RichTextElement::Kind::LineBreak;
            m_out.elements.push_back(std::move(e));
            return true;
        }
        if (EqualsNoCase(name, "noparse")) {
            if (attrs.size() != 1 || first.hasValue) return false;
            m_noParse = true;
            return true;
        }
        if (EqualsNoCase(name, "nobr")) {
            if (attrs.size() != 1 || first.hasValue) return false;
            // Follows the same scheme as CappedStack with two plain counters, since nobr has no
            // value to keep.
            if (m_noBreak < RichTextParser::kMaxNesting) ++m_noBreak; else ++m_noBreakIgnored, Limit("nesting too deep");
            return true;
        }
        // Has to be handled before the next test, which refuses tags with more than one part.
        if (EqualsNoCase(name, "sprite")) return Sprite(attrs, source);
        if (attrs.size() != 1 || !first.hasValue) return false;
        const std::string_view value = first.value;
        if (EqualsNoCase(name, "color")) {
            auto c = ParseColor(value);
            if (!c) return false;
            Push(m_colors, *c);
            return true;
        }
        if (EqualsNoCase(name, "alpha")) {
            auto v = Unquote(value);
            // The length is tested first, so the indexing that follows stays in range.
            if (v.size() != 3 || v[0] != '#' || HexDigit(v[1]) < 0 || HexDigit(v[2]) < 0) return false;
            // Alpha is a single value and not a stack: a second tag replaces the first. "#80"
            // gives 128 / 255, about 0.5.
            m_alpha = (HexDigit(v[1]) * 16 + HexDigit(v[2])) / 255.0f;
            return true;
        }
        if (EqualsNoCase(name, "size")) {
            // Signed sizes build on the enclosing size, but em and percent use the label's base
            // size and do not compound: with base 20, 150% inside 150% is still 30.
            auto s = ParseSize(value, CurrentSize(), m_baseSize);
            if (!s) return false;
            Push(m_sizes, *s);
            return true;
        }
        if (EqualsNoCase(name, "align")) {
            auto a = ParseAlign(value);
            if (!a) return false;
            Push(m_aligns, *a);
            return true;
        }
        if (EqualsNoCase(name, "cspace")) {
            // Here em and percent follow the size in force, so "0.5em" inside <size=30> is 15
            // units.
            auto s = ParseSize(value, 0.0f, CurrentSize());
            if (!s) return false;
            Push(m_cspace, *s);
            return true;
        }
        if (EqualsNoCase(name, "space")) {
            auto s = ParseSize(value, 0.0f, CurrentSize());
            if (!s) return false;
            // A gap is emitted at once as its own element; nothing is pushed, so it needs no
            // closing.
            RichTextElement e = Current(source);
            e.kind = RichTextElement::Kind::Space;
            e.spaceWidth = *s;
            m_out.elements.push_back(std::move(e));
            return true;
        }
        return false;
    }

    // Collects the picture's fields in a local element and appends it only after every part has
    // passed, so a refused tag leaves no partial element behind.
    bool Sprite(const std::vector<Attribute>& attrs, int source) {
        RichTextElement e = Current(source);
        e.kind = RichTextElement::Kind::Sprite;
        const Attribute& first = attrs[0];
        if (first.hasValue) {
            // The value of the first part has two readings: alone it is an index, as in
            // <sprite=12>, but with further parts it names the asset, as in <sprite="sheet"
            // index=12>.
            if (attrs.size() == 1) {
                auto index = ParseIndex(first.value);
                if (!index) return false;
                e.spriteIndex = *index;
            } else {
                e.spriteAsset = std::string(Unquote(first.value));
                if (e.spriteAsset.empty()) return false;
            }
        }
        for (std::size_t i = 1; i < attrs.size(); ++i) {
            const Attribute& a = attrs[i];
            if (!a.hasValue) return false;
            // Index and name exclude each other and may come only once. A second one fails both
            // conditions, reaches the last branch and makes the tag text.
            if (EqualsNoCase(a.name, "index") && e.spriteIndex < 0 && e.spriteName.empty()) {
                auto index = ParseIndex(a.value);
                if (!index) return false;
                e.spriteIndex = *index;
            } else if (EqualsNoCase(a.name, "name") && e.spriteIndex < 0 && e.spriteName.empty()) {
                e.spriteName = std::string(Unquote(a.value));
                if (e.spriteName.empty()) return false;
            } else if (EqualsNoCase(a.name, "tint") || EqualsNoCase(a.name, "color")) {
                // Drawn details; sizes do not depend on them.
            } else {
                return false;
            }
        }
        // An asset without an index or a name does not pick a picture, so the tag is refused.
        if (e.spriteIndex < 0 && e.spriteName.empty()) return false;
        m_out.elements.push_back(std::move(e));
        return true;
    }

    // A known name is consumed even when nothing is open, so a stray </b> vanishes from the
    // output. Unknown names return false and are shown.
    bool Closing(std::string_view name) {
        for (std::size_t i = 0; i < kStyleTagCount; ++i) {
            if (EqualsNoCase(name, kStyleTags[i].name)) {
                m_styleDepth[i].Pop();
                return true;
            }
        }
        if (EqualsNoCase(name, "color")) return m_colors.Pop(), true;
        if (EqualsNoCase(name, "size")) return m_sizes.Pop(), true;
        if (EqualsNoCase(name, "align")) return m_aligns.Pop(), true;
        if (EqualsNoCase(name, "cspace")) return m_cspace.Pop(), true;
        // Goes back to full alpha, not to the value of an earlier alpha tag.
        if (EqualsNoCase(name, "alpha")) return m_alpha = 1.0f, true;
        // A closing noparse that ends a block is caught in Tag; this one is a stray and is
        // swallowed.
        if (EqualsNoCase(name, "noparse")) return true;
        if (EqualsNoCase(name, "nobr")) {
            if (m_noBreakIgnored > 0)
                --m_noBreakIgnored;
            else if (m_noBreak > 0)
                --m_noBreak;
            return true;
        }
        return false;
    }

    float m_baseSize;
    FontStyles m_baseStyle;
    RichTextParse m_out;
    // One stack for each tag name and kind of value, so tags may overlap: in <b><i>x</b>y</i> the
    // "y" is italic only.
    CappedStack<int> m_styleDepth[kStyleTagCount];
    CappedStack<float> m_sizes;
    CappedStack<Color> m_colors;
    CappedStack<HorizontalAlignmentOptions> m_aligns;
    CappedStack<float> m_cspace;
    float m_alpha = 1.0f;
    std::size_t m_noBreak = 0;
    std::size_t m_noBreakIgnored = 0;
    bool m_noParse = false;
};

}  // namespace

RichTextParse RichTextParser::Parse(std::string_view markup, float baseSize, FontStyles baseStyle, bool richText) {
    // Needed before the clamp, because std::clamp passes a NaN straight through. Infinities also
    // become 0 here and not the maximum.
    if (!std::isfinite(baseSize)) baseSize = 0.0f;
    baseSize = std::clamp(baseSize, 0.0f, kMaxFontSize);
    return Parser(baseSize, baseStyle).Run(markup, richText);
}

// The "<" inside each noparse block is followed at once by another "<", so TagEnd finds no tag and
// it is shown as a character. Each "<" grows from 1 byte to 20, and that length counts towards
// kMaxTextBytes when the result is parsed.
std::string RichTextParser::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out += c;
    }
    return out;
}

// Needs `pos` to be below the size of `s`, since the first byte is read without a test. It always
// moves `pos` forward, which is what lets Run finish.
char32_t RichTextParser::DecodeUtf8(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = 0;
    char32_t c = 0;
    // The lead byte's high bits give the length and its low bits start the value. For E2 82 AC the
    // value goes 0x2, 0x82, 0x20AC.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        c = b0 & 0x07;
    } else {
        // A continuation byte or an invalid lead byte cannot start a character.
        ++pos;
        return U'\uFFFD';
    }
    if (pos + len > s.size()) {
        ++pos;
        return U'\uFFFD';
    }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Moves past the lead byte only, so the byte that broke the sequence is decoded afresh
            // and a valid character there is not lost.
            ++pos;
            return U'\uFFFD';
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return U'\uFFFD';
    }
    pos += len;
    return c;
}

void RichTextParser::AppendUtf8(std::string& out, char32_t c) { Utf8::Append(out, c); }

}  // namespace Engine
