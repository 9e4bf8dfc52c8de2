#pragma once
// What the emoji text operations keep to for any bytes (message text comes
// from other people), shared by fuzz_emoji_text and its seeded fallback
// (tests/emoji/EmojiTextSeedsTest.cpp). Check returns the first fault, or "".
//
// - ParseEmojis, InsertSprites and Unescape end, within their growth bounds.
// - Valid UTF-8 stays valid UTF-8.
// - Without a "<" in the text, every tag in InsertSprites' result is one it
//   wrote: each matches the keyboard's count pattern, names a cell 0 to
//   1831, ends in "> " exactly at the end of the text or a line, and turning
//   each tag back into its cell's group gives the text back (but for a
//   space after a group at the end of a line, which looks like a tag's own).
// - Unescape never grows a text and leaves one without "]" alone.

#include <cstdint>
#include <string>
#include <string_view>

#include "emoji/TextEmoji.h"
#include "emoji/TextEmojiTables.h"
#include "platform/ui/Utf8.h"

namespace EmojiTextCheck {

inline bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const Engine::Utf8::Step step = Engine::Utf8::Next(s, i);
        if (!step.valid) return false;
        i += step.length;
    }
    return true;
}

// The group of cell `index`, or "" when no cell has it.
inline std::string GroupOfCell(int index) {
    for (const auto& c : Zorvik::TextEmojiTables::kCells)
        if (c.x / 65 + 43 * (c.y / 65) == index) return "[" + std::string(c.unicode) + "]";
    return {};
}

// Without the space a group leaves at the end of the text or of a line: a
// tag ends in "> " there, so "[1f604]" and "[1f604] " are shown alike.
inline std::string WithoutSpacesEndingLinesAfterGroups(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool endsLine = i + 1 == s.size() || s[i + 1] == '\n';
        if (s[i] == ' ' && i > 0 && s[i - 1] == ']' && endsLine) continue;
        out += s[i];
    }
    return out;
}

// The tags of `shown` back to groups; sets fault on a tag out of shape.
inline std::string TagsToGroups(std::string_view shown, std::string& fault) {
    const std::string_view prefix = Zorvik::TextEmoji::kSpriteTagPrefix;
    std::string out;
    std::size_t at = 0;
    while (at < shown.size()) {
        if (shown.compare(at, prefix.size(), prefix) != 0) {
            out += shown[at++];
            continue;
        }
        std::size_t end = at + prefix.size();
        int index = 0;
        while (end < shown.size() && shown[end] >= '0' && shown[end] <= '9' && end - at - prefix.size() < 5)
            index = index * 10 + (shown[end++] - '0');
        const std::size_t digits = end - at - prefix.size();
        if (digits == 0 || (digits > 1 && shown[at + prefix.size()] == '0') || end >= shown.size() || shown[end] != '>') {
            fault = "a tag out of shape at byte " + std::to_string(at);
            return out;
        }
        const std::string group = GroupOfCell(index);
        if (group.empty()) {
            fault = "a tag of no cell: " + std::to_string(index);
            return out;
        }
        out += group;
        ++end;
        const bool spaced = end < shown.size() && shown[end] == ' ';
        const std::size_t next = spaced ? end + 1 : end;
        const bool endsLine = next == shown.size() || shown[next] == '\n';
        if (spaced && endsLine) end = next;
        else if (!spaced && endsLine) {
            fault = "a tag ending a line without its space at byte " + std::to_string(at);
            return out;
        }
        at = end;
    }
    return out;
}

inline std::string Check(std::string_view text) {
    using Zorvik::TextEmoji;
    const bool valid = ValidUtf8(text);
    const std::string parsed = TextEmoji::ParseEmojis(text);
    if (parsed.size() > 9 * text.size()) return "ParseEmojis grew past its bound";
    if (valid && !ValidUtf8(parsed)) return "ParseEmojis broke valid UTF-8";
    for (const std::string_view in : {text, std::string_view(parsed)}) {
        const std::string shown = TextEmoji::InsertSprites(in);
        if (shown.size() > 8 * in.size()) return "InsertSprites grew past its bound";
        if (ValidUtf8(in) && !ValidUtf8(shown)) return "InsertSprites broke valid UTF-8";
        if (in.find('<') == std::string_view::npos) {
            std::string fault;
            const std::string back = TagsToGroups(shown, fault);
            if (!fault.empty()) return "InsertSprites wrote " + fault;
            if (WithoutSpacesEndingLinesAfterGroups(back) != WithoutSpacesEndingLinesAfterGroups(in)) return "InsertSprites' tags do not turn back into the groups they replaced";
        }
    }
    const std::string unescaped = TextEmoji::Unescape(text);
    if (unescaped.size() > text.size()) return "Unescape grew the text";
    if (text.find(']') == std::string_view::npos && unescaped != text) return "Unescape changed a text without ]";
    if (valid && !ValidUtf8(unescaped)) return "Unescape broke valid UTF-8";
    return {};
}

}  // namespace EmojiTextCheck
