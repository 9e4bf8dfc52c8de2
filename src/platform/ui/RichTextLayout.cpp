/*
 * Turns a string into placed lines and characters without drawing anything. Compute shrinks the
 * box by its margins, parses the text, and has a Measurer give the elements their advances and
 * break them into lines. It then drops or cuts what overflows and walks the kept lines to assign
 * positions. With auto-size, parsing and measuring are repeated for several sizes first.
 * PreferredValues uses the same Measurer but stops at the measured width and height. Glyphs point
 * into the parse they came from, so that parse has to stay alive and unchanged while they are
 * read.
 */
#include "platform/ui/RichTextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/FontDescription.h"
#include "platform/ui/SpriteSheet.h"

namespace Engine {

namespace {

// The slack for comparing widths and heights. InnerBox also uses it as the smallest bounded side,
// because a 0 there would mean unbounded and switch wrapping and overflow off.
constexpr float kEpsilon = 0.001f;
constexpr float kMaxUnits = 1.0e7f;
constexpr float kSmallCapsScale = 0.8f;
constexpr float kScriptScale = 0.5f;
constexpr char32_t kEllipsis = U'\u2026';

float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }
float Units(float v) { return std::clamp(Finite(v), -kMaxUnits, kMaxUnits); }
float Size(float v) { return std::clamp(Finite(v), 0.0f, RichTextParser::kMaxFontSize); }
// A box side of 0 or less (or not finite) is unbounded.
float Bound(float v) { return (std::isfinite(v) && v > 0.0f) ? std::min(v, kMaxUnits) : 0.0f; }

bool IsWhitespace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u3000'; }

// Covers a to z and the Latin-1 letters, whose capitals sit 32 lower: U+00E9 becomes U+00C9.
// U+00F7 is the division sign, so it is passed over. Other characters come back unchanged.
char32_t ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}
char32_t ToLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}
bool IsLower(char32_t c) { return ToUpper(c) != c; }

struct Glyph {
    RichTextElement::Kind kind = RichTextElement::Kind::Character;
    char32_t shown = 0;
    bool whitespace = false;
    bool visible = false;
    float drawSize = 0.0f;  // after small caps and scripts
    float advance = 0.0f;
    float lineHeight = 0.0f;
    float ascender = 0.0f;
    float descender = 0.0f;
    float capHeight = 0.0f;
    float raise = 0.0f;  // baseline shift of scripts
    // Points into RichTextParse::elements, so replacing or destroying that parse leaves it
    // dangling.
    const RichTextElement* element = nullptr;
};

// A run of glyphs. An empty line has last = first - 1, so loops over it do nothing. The line feed
// or wrapping space that ends a line belongs to it, but width leaves out trailing blanks.
struct Line {
    int first = 0;
    int last = -1;  // inclusive
    float width = 0.0f;
    float box = 0.0f;
    float ascender = 0.0f;   // top to baseline
    float descender = 0.0f;  // baseline to lowest descender (negative)
    float capHeight = 0.0f;
    bool endsParagraph = true;
};

struct Measured {
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    float maxWidth = 0.0f;
    float blockHeight = 0.0f;
};

class Measurer {
public:
    Measurer(const RichTextLayoutSettings& s, const FontDescription& f) : m_s(s), m_font(f) {}

    // A wrapWidth of 0 turns wrapping off. baseSize matters only for lines that hold no glyph,
    // since the elements bring their own sizes.
    Measured Run(const RichTextParse& parse, float baseSize, float wrapWidth) {
        Measured m;
        m.glyphs.reserve(parse.elements.size());
        for (const auto& e : parse.elements) m.glyphs.push_back(MakeGlyph(e));
        BreakLines(m, baseSize, wrapWidth);
        return m;
    }

private:
    Glyph MakeGlyph(const RichTextElement& e) {
        Glyph g;
        g.kind = e.kind;
        g.element = &e;
        float size = e.size;
        const FontStyles st = e.style;
        switch (e.kind) {
            case RichTextElement::Kind::Character: {
                char32_t c = e.character;
                // Upper case wins over lower case, and both over small caps. Small caps shrink
                // just the letters they convert: at size 20 an "a" becomes an "A" of 16, while a
                // typed "A" stays at 20.
                if (HasStyle(st, FontStyles::UpperCase)) c = ToUpper(c);
                else if (HasStyle(st, FontStyles::LowerCase)) c = ToLower(c);
                else if (HasStyle(st, FontStyles::SmallCaps) && IsLower(c)) {
                    c = ToUpper(c);
                    size *= kSmallCapsScale;
                }
                g.shown = c;
                g.whitespace = IsWhitespace(c);
                g.visible = !g.whitespace;
                break;
            }
            case RichTextElement::Kind::Sprite: g.visible = true; break;
            case RichTextElement::Kind::Space: g.whitespace = true; break;
            case RichTextElement::Kind::LineBreak: break;
        }
        if (HasStyle(st, FontStyles::Superscript) || HasStyle(st, FontStyles::Subscript)) {
            // full is taken after the small-caps reduction. With an ascender of 32 at that size, a
            // superscript rises 16 and a subscript drops 8. If both styles are set, superscript
            // decides the shift and the size is still halved once.
            const float full = size;
            size *= kScriptScale;
            const float asc = m_font.Scale(m_font.ascender(), full);
            g.raise = HasStyle(st, FontStyles::Superscript) ? asc * 0.5f : -asc * 0.25f;
        }
        g.drawSize = size;
        const float spacing = Units(m_s.characterSpacing) + e.characterSpacing;
        switch (e.kind) {
            case RichTextElement::Kind::Character:
                g.advance = m_font.GetAdvance(g.shown, size, AdvanceStyleOf(st)) + spacing;
                if (g.whitespace) g.advance += Units(m_s.wordSpacing);
                break;
            case RichTextElement::Kind::Sprite: g.advance = m_font.Scale(m_font.spriteAdvance(), size) + spacing; break;
            case RichTextElement::Kind::Space: g.advance = e.spaceWidth; break;
            case RichTextElement::Kind::LineBreak: g.advance = 0.0f; break;
        }
        // Line metrics follow the tag size, not the script or small-caps reduction.
        SetMetrics(g, e.size);
        return g;
    }

    void SetMetrics(Glyph& g, float size) const {
        const float mult = std::max(0.0f, Finite(m_s.lineSpacingMultiplier, 1.0f));
        g.lineHeight = m_font.Scale(m_font.lineHeight(), size) * mult;
        g.ascender = m_font.Scale(m_font.ascender(), size);
        g.descender = m_font.Scale(m_font.descender(), size);
        g.capHeight = m_font.Scale(m_font.capHeight(), size);
    }

    // Fills lines greedily in one pass, ending one when a non-blank glyph would pass wrapWidth.
    // With advances of 10 and a width of 35, "ab cd" overflows at "c" (40), so the line ends at
    // the space and "c" opens the next. A second pass then works out the measures of each line.
    void BreakLines(Measured& m, float baseSize, float wrapWidth) {
        auto& gl = m.glyphs;
        const int n = static_cast<int>(gl.size());
        // prefix[i] = sum of advances of glyphs before i.
        std::vector<double> prefix(n + 1, 0.0);
        // Doubles keep the differences between large running totals precise in long texts.
        for (int i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + gl[i].advance;
        const bool wrap = m_s.enableWordWrapping && wrapWidth > 0.0f;
        int start = 0;
        int lastSpace = -1;  // a break opportunity inside the current line
        bool hasVisible = false;
        auto widthOf = [&](int from, int toExclusive) { return static_cast<float>(prefix[toExclusive] - prefix[from]); };
        auto endLine = [&](int lastInclusive, bool paragraph) {
            Line line;
            line.first = start;
            line.last = lastInclusive;
            line.endsParagraph = paragraph;
            m.lines.push_back(line);
            start = lastInclusive + 1;
            lastSpace = -1;
            hasVisible = false;
        };
        for (int i = 0; i < n; ++i) {
            Glyph& g = gl[i];
            if (g.kind == RichTextElement::Kind::LineBreak) {
                endLine(i, true);
                continue;
            }
            if (g.whitespace) {
                // Blanks don't trigger a break themselves, so they may hang past the edge. Inside
                // a no-break run they are no place to break either.
                if (!g.element->noBreak) lastSpace = i;
                continue;
            }
            // Without the hasVisible test, a glyph wider than the box would leave an empty line in
            // front of it.
            if (wrap && hasVisible && widthOf(start, i + 1) > wrapWidth + kEpsilon) {
                if (lastSpace >= start) {
                    endLine(lastSpace, false);
                    // The rest of the word starts the new line; it may still not fit.
                    bool visible = false;
                    for (int k = start; k < i; ++k) visible = visible || gl[k].visible;
                    hasVisible = visible;
                }
                // There was no space to break at, or the rest of the word is still too wide, so
                // break between two characters. A glyph in a no-break run stays on the line and
                // sticks out instead.
                if (hasVisible && widthOf(start, i + 1) > wrapWidth + kEpsilon && !g.element->noBreak) {
                    endLine(i - 1, false);
                }
            }
            hasVisible = true;
        }
        // The last line (also the only line of an empty text).
        if (start < n || m.lines.empty() || gl[n - 1].kind == RichTextElement::Kind::LineBreak) {
            Line line;
            line.first = start;
            line.last = n - 1;
            line.endsParagraph = true;
            m.lines.push_back(line);
        }
        Glyph base;
        SetMetrics(base, baseSize);
        for (Line& line : m.lines) {
            int lastVisible = line.last;
            while (lastVisible >= line.first &&
                   (gl[lastVisible].whitespace || gl[lastVisible].kind == RichTextElement::Kind::LineBreak))
                --lastVisible;
            line.width = lastVisible >= line.first ? widthOf(line.first, lastVisible + 1) : 0.0f;
            bool any = false;
            float box = 0, asc = 0, desc = 0, cap = 0;
            // Blanks and the line break count here, so a line with nothing but a line feed takes
            // its height from that line feed's size.
            for (int k = line.first; k <= line.last; ++k) {
                const Glyph& g = gl[k];
                box = any ? std::max(box, g.lineHeight) : g.lineHeight;
                asc = any ? std::max(asc, g.ascender) : g.ascender;
                desc = any ? std::min(desc, g.descender) : g.descender;
                cap = any ? std::max(cap, g.capHeight) : g.capHeight;
                any = true;
            }
            if (!any) {
                box = base.lineHeight;
                asc = base.ascender;
                desc = base.descender;
                cap = base.capHeight;
            }
            line.box = box;
            line.ascender = asc;
            line.descender = desc;
            line.capHeight = cap;
            m.maxWidth = std::max(m.maxWidth, line.width);
        }
        m.blockHeight = BlockHeight(m.lines, static_cast<int>(m.lines.size()));
    }

public:
    // From the first line's top to the bottom of line count-1.
    float BlockHeight(const std::vector<Line>& lines, int count) const {
        // Gaps fall between lines, with none after the last. Two boxes of 20 with a lineSpacing of
        // 5 give 45, or 55 if the first ends a paragraph and paragraphSpacing is 10.
        float h = 0.0f;
        for (int i = 0; i < count; ++i) {
            h += lines[i].box;
            if (i + 1 < count) h += Gap(lines[i]);
        }
        return h;
    }
    float Gap(const Line& line) const {
        return Units(m_s.lineSpacing) + (line.endsParagraph ? Units(m_s.paragraphSpacing) : 0.0f);
    }

private:
    const RichTextLayoutSettings& m_s;
    const FontDescription& m_font;
};

struct Box {
    float left, top, width, height;  // inner box; width/height 0 = unbounded
    float centreY;
};

// y grows upwards, so boxMin is the lower left corner. A box from (-100, -25) of 200 by 50 with
// margins of 10 gives left -90, top 15, width 180, height 30 and centreY 0. With an unbounded
// height, top and centreY coincide.
Box InnerBox(const RichTextLayoutSettings& s, Vector2 boxMin, Vector2 boxSize) {
    const float ml = Units(s.margin.x), mt = Units(s.margin.y), mr = Units(s.margin.z), mb = Units(s.margin.w);
    Box b;
    const float w = Bound(boxSize.x);
    const float h = Bound(boxSize.y);
    b.left = Units(boxMin.x) + ml;
    b.width = w > 0.0f ? std::max(w - ml - mr, kEpsilon) : 0.0f;
    b.top = Units(boxMin.y) + h - mt;
    b.height = h > 0.0f ? std::max(h - mt - mb, kEpsilon) : 0.0f;
    b.centreY = b.top - (h > 0.0f ? b.height : 0.0f) * 0.5f;
    return b;
}

bool Fits(const Measured& m, const Box& box) {
    if (box.width > 0.0f && m.maxWidth > box.width + kEpsilon) return false;
    if (box.height > 0.0f && m.blockHeight > box.height + kEpsilon) return false;
    return true;
}

void AppendShown(std::string& out, const Glyph& g) {
    switch (g.kind) {
        case RichTextElement::Kind::Character: RichTextParser::AppendUtf8(out, g.shown); break;
        case RichTextElement::Kind::LineBreak: out += '\n'; break;
        case RichTextElement::Kind::Space: out += ' '; break;
        case RichTextElement::Kind::Sprite: {
            const RichTextElement& e = *g.element;
            out += "[sprite ";
            if (!e.spriteAsset.empty()) out += e.spriteAsset + " ";
            out += e.spriteIndex >= 0 ? std::to_string(e.spriteIndex) : e.spriteName;
            // A picture of a described grid sheet also names its cell.
            if (const auto cell = SpriteSheet::Cell(e.spriteAsset, e.spriteIndex))
                out += " cell " + std::to_string(cell->column) + "," + std::to_string(cell->row);
            out += "]";
            break;
        }
    }
}

}  // namespace

// The steps build on each other: pick the size, keep the lines that fit the height, shorten lines
// that are too wide, place the first line, then emit. Placement reads the shortened widths and the
// kept lines, so cutting has to come first.
TextInfo RichTextLayout::Compute(std::string_view text, const RichTextLayoutSettings& s, const FontDescription& font,
                                 Vector2 boxMin, Vector2 boxSize) {
    const Box box = InnerBox(s, boxMin, boxSize);
    Measurer measurer(s, font);
    float size = Size(s.fontSize);
    RichTextParse parse;
    Measured m;
    if (s.enableAutoSizing) {
        float lo = Size(s.fontSizeMin), hi = Size(s.fontSizeMax);
        if (lo > hi) std::swap(lo, hi);
        if (s.autoSizeWholeNumbers) {
            // The range shrinks inwards to whole sizes: 10.5 to 14.5 becomes 11 to 14. If it holds
            // none, as with 10.2 to 10.8, both ends become 11.
            lo = std::ceil(lo);
            hi = std::max(lo, std::floor(hi));
        }
        // Overwrites the shared parse, which leaves the glyphs of an earlier result with dangling
        // element pointers. Only the latest result may be read, so the chosen size is measured
        // once more after the search.
        auto measureAt = [&](float candidate) {
            parse = RichTextParser::Parse(text, candidate, s.fontStyle, s.richText);
            return measurer.Run(parse, candidate, box.width);
        };
        m = measureAt(hi);
        size = hi;
        if (!Fits(m, box)) {
            // The largest fitting size, to 0.01 (whole sizes for best fit).
            const float step = s.autoSizeWholeNumbers ? 1.0f : 0.01f;
            // Bisects in whole steps: 18 to 72 runs as 1800 to 7200 and tries 4500 first, which is
            // size 45. If nothing fits, b closes in on a and the minimum is used although it
            // overflows. The search relies on a smaller size fitting whenever a larger one does.
            long a = std::lround(lo / step), b = std::lround(hi / step);  // a assumed to fit, b does not
            while (b - a > 1) {
                const long mid = a + (b - a) / 2;
                if (Fits(measureAt(mid * step), box)) a = mid; else b = mid;
            }
            size = a * step;
            m = measureAt(size);
        }
    } else {
        parse = RichTextParser::Parse(text, size, s.fontStyle, s.richText);
        m = measurer.Run(parse, size, box.width);
    }

    TextInfo info;
    info.fontSize = size;
    auto& gl = m.glyphs;
    int keptLines = static_cast<int>(m.lines.size());
    const TextOverflowModes mode = s.overflowMode;
    // The other modes keep every line and glyph and just report the overflow.
    const bool cuts = mode == TextOverflowModes::Truncate || mode == TextOverflowModes::Ellipsis ||
                      mode == TextOverflowModes::Page || mode == TextOverflowModes::Linked;
    if (box.height > 0.0f && m.blockHeight > box.height + kEpsilon) info.isTextOverflowing = true;
    if (box.width > 0.0f && m.maxWidth > box.width + kEpsilon) info.isTextOverflowing = true;
    if (cuts && box.height > 0.0f) {
        // The first line stays even if it is taller than the box, so lines is never empty and
        // front() and back() can be used below. Two lines of 20 in a height of 30 keep one.
        int k = 1;
        while (k < keptLines && measurer.BlockHeight(m.lines, k + 1) <= box.height + kEpsilon) ++k;
        keptLines = k;
    }
    std::vector<Line> lines(m.lines.begin(), m.lines.begin() + keptLines);
    int firstDropped = keptLines < static_cast<int>(m.lines.size()) ? m.lines[keptLines].first : -1;
    if (firstDropped >= static_cast<int>(gl.size())) firstDropped = -1;
    const bool linesDropped = keptLines < static_cast<int>(m.lines.size());

    // Lines wider than the box lose their ends (Ellipsis, Truncate), and the
    // last kept line ends in an ellipsis when lines were dropped.
    std::vector<int> cutAfter(lines.size());  // last glyph shown
    std::vector<char> ellipsisAt(lines.size(), 0);
    for (std::size_t li = 0; li < lines.size(); ++li) cutAfter[li] = lines[li].last;
    const bool ellipsis = mode == TextOverflowModes::Ellipsis;
    const bool hasEllipsis = font.HasCharacter(kEllipsis);
    // Measured at the label's size, whatever size tags the line contains. If the font has no
    // ellipsis, three full stops stand in for it.
    const float eAdvance = hasEllipsis ? font.GetAdvance(kEllipsis, size) : font.GetAdvance(U'.', size) * 3.0f;
    if (cuts) {
        for (std::size_t li = 0; li < lines.size(); ++li) {
            Line& line = lines[li];
            const bool dropped = li + 1 == lines.size() && linesDropped;
            const bool wide = s.clipLineEnds && box.width > 0.0f && line.width > box.width + kEpsilon;
            if (!wide && !(dropped && ellipsis)) continue;
            // The ellipsis gets its room first. In a width of 100 with an ellipsis of 12, eleven
            // glyphs of 10 have 88 to use, so eight stay and the line ends up 92 wide.
            const float room =
                box.width > 0.0f ? box.width - (ellipsis ? eAdvance : 0.0f) : std::numeric_limits<float>::max();
            float w = 0.0f;
            int keep = line.first - 1;
            for (int k = line.first; k <= line.last && gl[k].kind != RichTextElement::Kind::LineBreak; ++k) {
                if (w + gl[k].advance > room + kEpsilon) break;
                w += gl[k].advance;
                keep = k;
            }
            int lastVisible = line.last;
            while (lastVisible >= line.first && !gl[lastVisible].visible) --lastVisible;
            // Losing nothing but trailing blanks doesn't count as dropped text. Otherwise the
            // lowest index wins, so a cut in a kept line is reported ahead of the first dropped
            // line.
            if (keep < lastVisible && (firstDropped < 0 || keep + 1 < firstDropped)) firstDropped = keep + 1;
            while (keep >= line.first && gl[keep].whitespace) --keep;
            cutAfter[li] = keep;
            line.width = 0.0f;
            for (int k = line.first; k <= keep; ++k) line.width += gl[k].advance;
            if (ellipsis) {
                ellipsisAt[li] = 1;
                line.width += eAdvance;
            }
            info.isTextOverflowing = true;
        }
    }
    // The break (line feed or wrapping space) before dropped lines is not shown.
    if (linesDropped && !lines.empty() && cutAfter.back() == lines.back().last) {
        int k = cutAfter.back();
        while (k >= lines.back().first && (gl[k].whitespace || gl[k].kind == RichTextElement::Kind::LineBreak)) --k;
        cutAfter.back() = k;
    }
    if (firstDropped >= 0) {
        info.isTextOverflowing = true;
        info.firstOverflowCharacterIndex = gl[firstDropped].element->sourceIndex;
    }

    // Vertical placement of the first line's top.
    const float blockH = measurer.BlockHeight(lines, static_cast<int>(lines.size()));
    // With no height limit the available height equals the block, so Middle and Bottom come out
    // the same as Top.
    const float innerH = box.height > 0.0f ? box.height : blockH;
    float firstTop = box.top;
    const Line& first = lines.front();
    const float centre = box.height > 0.0f ? box.centreY : box.top - blockH * 0.5f;
    switch (VerticalPart(s.alignment)) {
        case VerticalAlignmentOptions::Top: firstTop = box.top; break;
        case VerticalAlignmentOptions::Middle: firstTop = box.top - (innerH - blockH) * 0.5f; break;
        case VerticalAlignmentOptions::Bottom: firstTop = box.top - innerH + blockH; break;
        // A baseline lies the line's ascender below its top, so adding the ascender puts the first
        // baseline on the centre. Capline lowers that by half the capital height, which centres
        // the capitals instead.
        case VerticalAlignmentOptions::Baseline: firstTop = centre + first.ascender; break;
        case VerticalAlignmentOptions::Geometry: {
            // The middle of the first ascender and the last descender at the centre.
            // Relative to the first line's top, which is its tallest ascender's top.
            const float lastBaseline = -(blockH - lines.back().box) - lines.back().ascender;
            // For a block of 45 whose last line has a box of 20, an ascender of 16 and a descender
            // of -4, the last baseline is at -41 and bottom at -45, so firstTop lands 22.5 above
            // the centre.
            const float bottom = lastBaseline + lines.back().descender;
            firstTop = centre - bottom * 0.5f;
            break;
        }
        case VerticalAlignmentOptions::Capline: firstTop = centre + first.ascender - first.capHeight * 0.5f; break;
    }

    // Horizontal placement and the characters.
    const float alignWidth = box.width > 0.0f ? box.width : m.maxWidth;
    const HorizontalAlignmentOptions labelAlign = HorizontalPart(s.alignment);
    float top = firstTop;
    bool inWord = false;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        TextLineInfo out;
        out.firstCharacterIndex = static_cast<int>(info.characterInfo.size());
        out.width = line.width;
        out.lineHeight = line.box;
        out.ascender = top;
        out.baseline = top - line.ascender;
        out.descender = top - line.box;
        out.endsParagraph = line.endsParagraph;
        HorizontalAlignmentOptions align = labelAlign;
        // The first glyph that carries an alignment sets it for the entire line; a later one in
        // the same line has no effect.
        for (int k = line.first; k <= line.last; ++k) {
            if (gl[k].element->hasAlign) {
                align = gl[k].element->align;
                break;
            }
        }
        out.alignment = align;
        float x = box.left;
        float extraPerSpace = 0.0f;
        // Justified leaves the last line of a paragraph at its natural width, while Flush
        // stretches that one too.
        const bool spread = (align == HorizontalAlignmentOptions::Justified && !line.endsParagraph) ||
                            align == HorizontalAlignmentOptions::Flush;
        int lastVisible = line.last;
        while (lastVisible >= line.first && !gl[lastVisible].visible) --lastVisible;
        switch (align) {
            case HorizontalAlignmentOptions::Center:
            case HorizontalAlignmentOptions::Geometry: x += (alignWidth - line.width) * 0.5f; break;
            case HorizontalAlignmentOptions::Right: x += alignWidth - line.width; break;
            default: break;
        }
        if (spread && alignWidth > line.width) {
            int spaces = 0;
            // Blanks after the last visible glyph are neither counted nor widened. With 80 of 100
            // used and two inner spaces, each space grows by 10.
            for (int k = line.first; k < lastVisible; ++k) spaces += gl[k].whitespace ? 1 : 0;
            if (spaces > 0) extraPerSpace = (alignWidth - line.width) / static_cast<float>(spaces);
        }
        out.x = x;
        // On an uncut line this also records the wrapping space or line feed at its end, although
        // line.width leaves that out.
        for (int k = line.first; k <= cutAfter[li]; ++k) {
            const Glyph& g = gl[k];
            TextCharacterInfo c;
            c.character = g.kind == RichTextElement::Kind::Character ? g.shown : 0;
            c.isVisible = g.visible;
            c.isSprite = g.kind == RichTextElement::Kind::Sprite;
            c.spriteAsset = g.element->spriteAsset;
            c.spriteIndex = g.element->spriteIndex;
            c.spriteName = g.element->spriteName;
            c.pointSize = g.drawSize;
            c.style = g.element->style;
            const Color& tint = g.element->hasColor ? g.element->color : s.color;
            // A colour tag replaces the label's red, green and blue, but its alpha is multiplied
            // by the label's: 0.5 and 0.5 give 0.25. Fading the label therefore fades tagged text
            // as well.
            c.color = Color(tint.r, tint.g, tint.b,
                            (g.element->hasColor ? tint.a * s.color.a : s.color.a) * g.element->alpha);
            c.lineNumber = static_cast<int>(li);
            c.xAdvanceStart = x;
            c.advance = g.advance + (g.whitespace && k < lastVisible ? extraPerSpace : 0.0f);
            c.baseLine = out.baseline + g.raise;
            c.ascender = c.baseLine + g.ascender;
            c.descender = c.baseLine + g.descender;
            c.sourceIndex = g.element->sourceIndex;
            x += c.advance;
            if (c.isSprite) ++info.spriteCount;
            // Counts the starts of visible runs. inWord carries over from line to line, so a word
            // broken between characters counts once. A sprite next to letters belongs to their
            // word.
            if (g.visible && !inWord) ++info.wordCount;
            inWord = g.visible;
            AppendShown(info.shownText, g);
            info.characterInfo.push_back(std::move(c));
        }
        // The ellipsis is a single entry in characterInfo even when it stands for three full
        // stops. It takes the label's own size and colour, not those of the glyph before it.
        if (ellipsisAt[li]) {
            const bool has = hasEllipsis;
            TextCharacterInfo c;
            c.character = has ? kEllipsis : U'.';
            c.isVisible = true;
            c.pointSize = size;
            c.color = s.color;
            c.lineNumber = static_cast<int>(li);
            c.xAdvanceStart = x;
            c.advance = eAdvance;
            c.baseLine = out.baseline;
            c.ascender = out.baseline + font.Scale(font.ascender(), size);
            c.descender = out.baseline + font.Scale(font.descender(), size);
            info.shownText += has ? "\u2026" : "...";
            info.characterInfo.push_back(c);
        }
        out.characterCount = static_cast<int>(info.characterInfo.size()) - out.firstCharacterIndex;
        // For a line without entries this is one below firstCharacterIndex.
        out.lastCharacterIndex = out.firstCharacterIndex + out.characterCount - 1;
        info.lineInfo.push_back(out);
        top -= line.box + measurer.Gap(line);
    }
    info.characterCount = static_cast<int>(info.characterInfo.size());
    info.lineCount = static_cast<int>(info.lineInfo.size());
    return info;
}

// Auto-size isn't searched here: the text is measured at the larger of the two limits. The width
// comes from a run where only line breaks end lines, the height from one wrapped at width less the
// side margins. Both runs share one parse.
Vector2 RichTextLayout::PreferredValues(std::string_view text, const RichTextLayoutSettings& s,
                                        const FontDescription& font, float width, float height) {
    (void)height;
    const float size = Size(s.enableAutoSizing ? std::max(s.fontSizeMax, s.fontSizeMin) : s.fontSize);
    const RichTextParse parse = RichTextParser::Parse(text, size, s.fontStyle, s.richText);
    Measurer measurer(s, font);
    const float ml = Units(s.margin.x), mt = Units(s.margin.y), mr = Units(s.margin.z), mb = Units(s.margin.w);
    const Measured unwrapped = measurer.Run(parse, size, 0.0f);
    const float w = Bound(width);
    const float wrapAt = w > 0.0f ? std::max(w - ml - mr, kEpsilon) : 0.0f;
    const Measured wrapped = wrapAt > 0.0f ? measurer.Run(parse, size, wrapAt) : unwrapped;
    return {unwrapped.maxWidth + ml + mr, wrapped.blockHeight + mt + mb};
}

}  // namespace Engine
