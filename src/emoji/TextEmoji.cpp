#include "emoji/TextEmoji.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zorvik {

namespace {

// The emoticons matched, as one alternation in the renderer's escaped form.
// No form is a prefix of another, so at most one matches at a position. The
// HTML-escaped forms have no table entry: they stay as typed and keep the
// shorter emoticons inside them from being converted.
constexpr std::string_view kAsciiEmojiRegex =
    R"(\<3|&lt;3|\<\/3|&lt;\/3|\:'\)|\:'\-\)|\:D|\:\-D|\=D|\:\)|\:\-\)|\=\]|\=\)|\:\]|'\:\)|'\:\-\)|'\=\)|'\:D|'\:\-D|'\=D|\>\:\)|&gt;\:\)|\>;\)|&gt;;\)|\>\:\-\)|&gt;\:\-\)|\>\=\)|&gt;\=\)|;\)|;\-\)|\*\-\)|\*\)|;\-\]|;\]|;D|;\^\)|'\:\(|'\:\-\(|'\=\(|\:\*|\:\-\*|\=\*|\:\^\*|\>\:P|&gt;\:P|X\-P|x\-p|\>\:\[|&gt;\:\[|\:\-\(|\:\(|\:\-\[|\:\[|\=\(|\>\:\(|&gt;\:\(|\>\:\-\(|&gt;\:\-\(|\:@|\:'\(|\:'\-\(|;\(|;\-\(|\>\.\<|&gt;\.&lt;|D\:|\:\$|\=\$|#\-\)|#\)|%\-\)|%\)|X\)|X\-\)|\*\\0\/\*|\\0\/|\*\\O\/\*|\\O\/|O\:\-\)|0\:\-3|0\:3|0\:\-\)|0\:\)|0;\^\)|O\:\-\)|O\:\)|O;\-\)|O\=\)|0;\-\)|O\:\-3|O\:3|B\-\)|B\)|8\)|8\-\)|B\-D|8\-D|\-_\-|\-__\-|\-___\-|\>\:\\|&gt;\:\\|\>\:\/|&gt;\:\/|\:\-\/|\:\-\.|\:\/|\:\\|\=\/|\=\\|\:L|\=L|\:P|\:\-P|\=P|\:\-p|\:p|\=p|\:\-Þ|\:\-&THORN;|\:Þ|\:&THORN;|\:þ|\:&thorn;|\:\-þ|\:\-&thorn;|\:\-b|\:b|d\:|\:\-O|\:O|\:\-o|\:o|O_O|\>\:O|&gt;\:O|\:\-X|\:X|\:\-#|\:#|\=X|\=x|\:x|\:\-x|\=#)";

const std::vector<std::string>& EmoticonForms() {
    static const std::vector<std::string> forms = [] {
        std::vector<std::string> out(1);
        for (std::size_t i = 0; i < kAsciiEmojiRegex.size(); ++i) {
            const char c = kAsciiEmojiRegex[i];
            if (c == '\\' && i + 1 < kAsciiEmojiRegex.size())
                out.back() += kAsciiEmojiRegex[++i];
            else if (c == '|')
                out.emplace_back();
            else
                out.back() += c;
        }
        return out;
    }();
    return forms;
}

const std::map<std::string, std::string, std::less<>>& ShortNames() {
    static const std::map<std::string, std::string, std::less<>> table = {
        {"smile", "1f604"},       {"slight_smile", "1f642"}, {"x", "274c"},
        {"smiley", "1f603"},      {"disappointed", "1f61e"}, {"cop_tone2", "1f46e-1f3fc"},
        {"secret", "3299"},       {"two", "0032"},
    };
    return table;
}

const std::map<std::string, std::string, std::less<>>& Emoticons() {
    static const std::map<std::string, std::string, std::less<>> table = {
        {":)", "1f642"},  {":-)", "1f642"}, {"=)", "1f642"},  {":D", "1f603"}, {":-D", "1f603"},
        {">:)", "1f606"}, {"':)", "1f605"}, {":'(", "1f622"}, {"D:", "1f628"}, {":/", "1f615"},
        {":-/", "1f615"}, {":[", "1f61e"},  {":-[", "1f61e"}, {">:[", "1f61e"}, {":(", "1f61e"},
        {":-(", "1f61e"},
    };
    return table;
}

// Sprite-sheet cells by code-point sequence, as (column, row).
const std::map<std::string, std::pair<int, int>, std::less<>>& Cells() {
    static const std::map<std::string, std::pair<int, int>, std::less<>> table = {
        {"1f46e-1f3fc", {0, 0}}, {"0032", {3, 0}}, {"1f604", {336 % 43, 336 / 43}},
        {"1f642", {1539 % 43, 1539 / 43}}, {"3299", {1831 % 43, 1831 / 43}},
    };
    return table;
}

bool IsWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct Match {
    std::size_t begin = 0;
    std::size_t length = 0;
    std::string group;  // the captured part (or the whole match)
};

// Applies the replacements last to first, so earlier positions stay valid;
// each replacement sees the text after its match as already replaced.
template <class Replace>
std::string ReplaceFromEnd(std::string_view input, const std::vector<Match>& matches, Replace replace) {
    std::string text(input);
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        const std::string after = text.substr(it->begin + it->length);
        if (auto r = replace(*it, after)) text = text.substr(0, it->begin) + *r + after;
    }
    return text;
}

// Matches of ":(\w+):" left to right, without overlap.
std::vector<Match> ShortNameMatches(std::string_view text) {
    std::vector<Match> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ':') {
            std::size_t j = i + 1;
            while (j < text.size() && IsWord(text[j])) ++j;
            if (j > i + 1 && j < text.size() && text[j] == ':') {
                out.push_back({i, j + 1 - i, std::string(text.substr(i + 1, j - i - 1))});
                i = j + 1;
                continue;
            }
        }
        ++i;
    }
    return out;
}

// Matches of "\[([\w-]+)\]" left to right, without overlap.
std::vector<Match> GroupMatches(std::string_view text) {
    std::vector<Match> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '[') {
            std::size_t j = i + 1;
            while (j < text.size() && (IsWord(text[j]) || text[j] == '-')) ++j;
            if (j > i + 1 && j < text.size() && text[j] == ']') {
                out.push_back({i, j + 1 - i, std::string(text.substr(i + 1, j - i - 1))});
                i = j + 1;
                continue;
            }
        }
        ++i;
    }
    return out;
}

std::vector<Match> EmoticonMatches(std::string_view text) {
    std::vector<Match> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string* found = nullptr;
        for (const std::string& form : EmoticonForms())
            if (text.substr(i, form.size()) == form) {
                found = &form;
                break;
            }
        if (found) {
            out.push_back({i, found->size(), *found});
            i += found->size();
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string TextEmoji::EmojiTextToUnicode(std::string_view shortName) {
    auto it = ShortNames().find(shortName);
    return it == ShortNames().end() ? std::string() : it->second;
}

std::string TextEmoji::AsciiToUnicode(std::string_view emoticon) {
    auto it = Emoticons().find(emoticon);
    return it == Emoticons().end() ? std::string() : it->second;
}

std::string TextEmoji::ParseEmojis(std::string_view text) { return AsciiEmoji(ShortEmoji(text)); }

std::string TextEmoji::ShortEmoji(std::string_view text) {
    return ReplaceFromEnd(text, ShortNameMatches(text), [](const Match& m, const std::string&) -> std::optional<std::string> {
        std::string code = EmojiTextToUnicode(m.group);
        if (code.empty()) return std::nullopt;
        return "[" + code + "]";
    });
}

std::string TextEmoji::AsciiEmoji(std::string_view text) {
    return ReplaceFromEnd(text, EmoticonMatches(text), [](const Match& m, const std::string&) -> std::optional<std::string> {
        std::string code = AsciiToUnicode(m.group);
        if (code.empty()) return std::nullopt;
        return "[" + code + "]";
    });
}

std::string TextEmoji::InsertSprites(std::string_view text) {
    return ReplaceFromEnd(text, GroupMatches(text), [](const Match& m, const std::string& after) -> std::optional<std::string> {
        const int index = UnicodeToSpriteIndex(m.group);
        if (index < 0) return std::nullopt;
        const bool ends = after.empty() || after.front() == '\n';
        return std::string("<sprite=\"") + kSpriteSheet + "\" index=" + std::to_string(index) + (ends ? "> " : ">");
    });
}

int TextEmoji::UnicodeToSpriteIndex(std::string_view unicode) {
    auto it = Cells().find(unicode);
    if (it == Cells().end()) return -1;
    return it->second.first + kCellsPerRow * it->second.second;
}

std::string TextEmoji::Unescape(std::string_view theString) {
    std::vector<Match> matches;
    std::size_t i = 0;
    while (i + 1 < theString.size()) {
        if (theString[i] == ']' && (theString[i + 1] == '[' || theString[i + 1] == ']')) {
            matches.push_back({i, 2, std::string(1, theString[i + 1])});
            i += 2;
        } else {
            ++i;
        }
    }
    return ReplaceFromEnd(theString, matches,
                          [](const Match& m, const std::string&) -> std::optional<std::string> { return m.group; });
}

}  // namespace Zorvik
