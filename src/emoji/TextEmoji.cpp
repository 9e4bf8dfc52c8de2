#include "emoji/TextEmoji.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "emoji/TextEmojiTables.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Utf8.h"

namespace Zorvik {

namespace {

namespace T = TextEmojiTables;

// The sheet the tags name, described for the rich-text labels that draw them.
const bool kSheetDescribed = Engine::SpriteSheet::Describe(
    {TextEmoji::kSpriteSheet, TextEmoji::kCellPixels, TextEmoji::kCellsPerRow, TextEmoji::kCellCount});

// Exact search of a table sorted by its key's bytes.
template <class Table, class Key>
const typename Table::value_type* Find(const Table& table, std::string_view key, Key keyOf) {
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [&](const typename Table::value_type& row, std::string_view k) { return keyOf(row) < k; });
    return it != table.end() && keyOf(*it) == key ? &*it : nullptr;
}

// The forms of the emoticon pattern, backslashes dropped, by first byte.
// No form is a prefix of another, so the first that matches is the match.
class EmoticonForms {
public:
    EmoticonForms() {
        const std::string_view p = TextEmoji::asciiEmojiRegex;
        std::string form;
        for (std::size_t i = 0; i <= p.size(); ++i) {
            if (i == p.size() || p[i] == '|') {
                m_storage.push_back(form);
                form.clear();
            } else if (p[i] == '\\' && i + 1 < p.size()) {
                form += p[++i];
            } else {
                form += p[i];
            }
        }
        for (const std::string& f : m_storage) m_byFirst[static_cast<unsigned char>(f[0])].push_back(f);
    }
    // The length of the form at text[at], or 0.
    std::size_t MatchAt(std::string_view text, std::size_t at) const {
        for (std::string_view f : m_byFirst[static_cast<unsigned char>(text[at])])
            if (text.compare(at, f.size(), f) == 0) return f.size();
        return 0;
    }

private:
    std::vector<std::string> m_storage;
    std::array<std::vector<std::string_view>, 256> m_byFirst;
};

const EmoticonForms& Forms() {
    static const EmoticonForms forms;
    return forms;
}

// The end of the run of word characters (and of '-' with hyphen) from `at`.
std::size_t WordRunEnd(std::string_view text, std::size_t at, bool hyphen) {
    while (at < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[at]);
        if (b < 0x80) {
            const bool word = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
                              (hyphen && b == '-');
            if (!word) break;
            ++at;
            continue;
        }
        const Engine::Utf8::Step step = Engine::Utf8::Next(text, at);
        if (!step.valid || !TextEmoji::IsWordCharacter(step.cp)) break;
        at += step.length;
    }
    return at;
}

// A match of "<open>(<run>)<close>" at text[at] (text[at] == open): the end
// of the run, or npos when the run is empty or the close does not follow.
std::size_t EnclosedAt(std::string_view text, std::size_t at, bool hyphen, char close) {
    const std::size_t end = WordRunEnd(text, at + 1, hyphen);
    if (end == at + 1 || end >= text.size() || text[end] != close) return std::string_view::npos;
    return end;
}

// Appends "[" + code + "]".
void AppendGroup(std::string& out, std::string_view code) {
    out += '[';
    out += code;
    out += ']';
}

// ":(\w+):" and "\[([\w-]+)\]" share their scheme: find the next opening
// character, match, replace or keep, go on after the match or one on.
template <class Replace>
std::string ReplaceEnclosed(std::string_view text, char open, char close, bool hyphen, Replace replace) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t copied = 0;
    std::size_t at = text.find(open);
    while (at != std::string_view::npos) {
        const std::size_t end = EnclosedAt(text, at, hyphen, close);
        if (end == std::string_view::npos) {
            at = text.find(open, at + 1);
            continue;
        }
        out.append(text, copied, at - copied);
        if (!replace(out, text.substr(at + 1, end - at - 1), end + 1))
            out.append(text, at, end + 1 - at);
        copied = end + 1;
        at = text.find(open, copied);
    }
    out.append(text, copied);
    return out;
}

}  // namespace

bool TextEmoji::IsWordCharacter(char32_t c) {
    const auto& r = T::kWordRanges;
    auto it = std::upper_bound(r.begin(), r.end(), c, [](char32_t v, const T::WordRange& w) { return v < w.first; });
    return it != r.begin() && c <= std::prev(it)->last;
}

std::string_view TextEmoji::EmojiTextToUnicode(std::string_view text) {
    const auto* row = Find(T::kShortNames, text, [](const T::ShortName& n) { return n.name; });
    return row ? row->unicode : std::string_view();
}

std::string_view TextEmoji::AsciiToUnicode(std::string_view asc) {
    const auto* row = Find(T::kEmoticons, asc, [](const T::Emoticon& e) { return e.emoticon; });
    return row ? row->unicode : std::string_view();
}

bool TextEmoji::UnicodeToSpriteXY(std::string_view unicode, int& x, int& y) {
    const auto* row = Find(T::kCells, unicode, [](const T::Cell& c) { return c.unicode; });
    x = row ? row->x : 0;
    y = row ? row->y : 0;
    return row != nullptr;
}

int TextEmoji::UnicodeToSpriteIndex(std::string_view unicode) {
    int x = 0;
    int y = 0;
    if (!UnicodeToSpriteXY(unicode, x, y)) return -1;
    return x / kCellPixels + kCellsPerRow * (y / kCellPixels);
}

std::string TextEmoji::ParseEmojis(std::string_view text) { return AsciiEmoji(ShortEmoji(text)); }

std::string TextEmoji::ShortEmoji(std::string_view text) {
    return ReplaceEnclosed(text, ':', ':', false, [](std::string& out, std::string_view name, std::size_t) {
        const std::string_view code = EmojiTextToUnicode(name);
        if (code.empty()) return false;
        AppendGroup(out, code);
        return true;
    });
}

std::string TextEmoji::AsciiEmoji(std::string_view text) {
    const EmoticonForms& forms = Forms();
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t copied = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = forms.MatchAt(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        const std::string_view code = AsciiToUnicode(text.substr(at, length));
        if (!code.empty()) {
            out.append(text, copied, at - copied);
            AppendGroup(out, code);
            copied = at + length;
        }
        at += length;
    }
    out.append(text, copied);
    return out;
}

std::string TextEmoji::InsertSprites(std::string_view text) {
    return ReplaceEnclosed(text, '[', ']', true, [text](std::string& out, std::string_view code, std::size_t after) {
        const int index = UnicodeToSpriteIndex(code);
        if (index < 0) return false;
        out += kSpriteTagPrefix;
        char digits[8];
        const auto written = std::to_chars(digits, digits + sizeof digits, index);
        out.append(digits, written.ptr);
        // What follows in the result is what follows here: a later group's
        // replacement is a tag, never empty and never a line feed.
        const bool endsLine = after == text.size() || text[after] == '\n';
        out += endsLine ? "> " : ">";
        return true;
    });
}

std::string TextEmoji::Unescape(std::string_view theString) {
    std::string out;
    out.reserve(theString.size());
    std::size_t at = 0;
    while (at < theString.size()) {
        if (theString[at] == ']' && at + 1 < theString.size() && (theString[at + 1] == '[' || theString[at + 1] == ']')) {
            out += theString[at + 1];
            at += 2;
        } else {
            out += theString[at++];
        }
    }
    return out;
}

}  // namespace Zorvik
