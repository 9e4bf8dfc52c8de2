// libFuzzer target for the rich-text markup parser and the text layout
// (needs clang). Label text comes from other people: whatever the bytes,
// parsing and layout stay within their caps, every measure is finite, and
// escaped text shows exactly its characters with no tag in effect. The first
// two bytes pick the box and the settings.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ui/FontDescription.h"
#include "platform/ui/RichTextLayout.h"
#include "platform/ui/RichTextParser.h"

namespace {

using Engine::RichTextElement;
using Engine::RichTextParser;

// Built on the first call and reused by later inputs, so each run costs parsing and layout only.
// Normal advances run from 20 to 69: 'a' is code 97, 97 % 50 is 47, so 67 units wide, against 70
// in bold. No other bold advance is set, and text outside 32 to 126 has none but the ellipsis.
const Engine::FontDescription& Font() {
    static const auto font = [] {
        auto f = std::make_shared<Engine::FontDescription>("Fuzz", 100.0f, 120.0f, 95.0f, -25.0f);
        for (char32_t c = 32; c < 127; ++c) f->SetAdvance(c, Engine::FontStyle::Normal, static_cast<float>(20 + c % 50));
        f->SetAdvance(U'a', Engine::FontStyle::Bold, 70.0f);
        f->SetAdvance(U'\u2026', Engine::FontStyle::Normal, 75.0f);
        return f;
    }();
    return *font;
}

// Aborts instead of using assert, so a failed check still stops a build with NDEBUG and libFuzzer
// keeps the input.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Flattens a parse to its characters and line breaks. Sprites and spaces made by tags drop out
// here, which is why the escaped parse is checked for those kinds separately.
std::u32string Shown(const Engine::RichTextParse& p) {
    std::u32string out;
    for (const auto& e : p.elements) {
        if (e.kind == RichTextElement::Kind::Character) out += e.character;
        if (e.kind == RichTextElement::Kind::LineBreak) out += U'\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t box = data[0];
    const std::uint8_t flags = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    const auto parse = RichTextParser::Parse(text, 20.0f, Engine::FontStyles::Normal);
    Check(parse.elements.size() <= RichTextParser::kMaxElements);
    for (const auto& e : parse.elements) {
        Check(std::isfinite(e.size) && e.size >= 0.0f && e.size <= RichTextParser::kMaxFontSize);
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        // With empty text no index can pass, so an empty input must give no elements.
        Check(e.sourceIndex >= 0 && static_cast<std::size_t>(e.sourceIndex) < text.size());
    }

    const std::string escaped = RichTextParser::Escape(text);
    // Escaping can lengthen the text, so the two readings are compared only while the escaped form
    // still fits the parser's byte cap.
    if (escaped.size() <= RichTextParser::kMaxTextBytes) {
        const auto plain = RichTextParser::Parse(text, 20.0f, Engine::FontStyles::Normal, false);
        const auto safe = RichTextParser::Parse(escaped, 20.0f, Engine::FontStyles::Normal, true);
        Check(Shown(plain) == Shown(safe));
        for (const auto& e : safe.elements) {
            Check(e.style == Engine::FontStyles::Normal && e.size == 20.0f && !e.hasColor);
            Check(e.kind != RichTextElement::Kind::Sprite && e.kind != RichTextElement::Kind::Space);
        }
    }

    Engine::RichTextLayoutSettings s;
    // Low four bits give sizes 1 to 61. Flags 0x9A, for example, give 1 + 10 * 4 = 41, auto-sizing
    // on, wrapping off and overflow mode 2.
    s.fontSize = 1.0f + (flags & 0x0F) * 4.0f;
    s.enableAutoSizing = (flags & 0x10) != 0;
    s.enableWordWrapping = (flags & 0x20) != 0;
    s.overflowMode = static_cast<Engine::TextOverflowModes>((flags >> 6) & 3);
    s.alignment = (box & 1) ? Engine::TextAlignmentOptions::BaselineFlush : Engine::TextAlignmentOptions::MidlineJustified;
    // One byte feeds alignment, margins and size together. Box 37 is odd, so BaselineFlush, with
    // outer margins 5 and 1 and a box 100 by 40. Box 0 has no area at all, yet keeps the margins
    // of 1 and 2.
    s.margin = {static_cast<float>(box & 7), 1.0f, 2.0f, static_cast<float>(box >> 5)};
    const Engine::Vector2 boxSize{static_cast<float>(box % 16) * 20.0f, static_cast<float>(box / 16) * 20.0f};
    const auto info = Engine::RichTextLayout::Compute(text, s, Font(), {-50.0f, -50.0f}, boxSize);
    // Even empty text must lay out as one line.
    Check(info.lineCount >= 1 && info.lineCount == static_cast<int>(info.lineInfo.size()));
    // Layout may add entries of its own, but at most one per line beyond the parser's element cap.
    Check(info.characterInfo.size() <= RichTextParser::kMaxElements + info.lineInfo.size());
    for (const auto& c : info.characterInfo) {
        Check(std::isfinite(c.xAdvanceStart) && std::isfinite(c.advance) && std::isfinite(c.baseLine));
        Check(c.lineNumber >= 0 && c.lineNumber < info.lineCount);
    }
    const auto preferred = Engine::RichTextLayout::PreferredValues(text, s, Font(), boxSize.x, boxSize.y);
    Check(std::isfinite(preferred.x) && std::isfinite(preferred.y) && preferred.x >= 0.0f);
    return 0;
}
