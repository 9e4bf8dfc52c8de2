/*
 * Evaluates a tag expression straight from its text by recursive descent, building no tree.
 * Evaluate drops the spaces, then Expression reads one Term and an operator and calls itself for
 * what follows; both advance one shared position by reference. An Error raised at any depth
 * reaches the single catch in Evaluate, which adds the full expression to the text.
 */
#include "experiences/TagEvaluator.h"

#include <algorithm>
#include <cctype>

namespace Zorvik {

namespace {

// isalnum takes an int in the unsigned char range, so a negative char from non-ASCII text must be
// cast first.
bool IsTagChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The index of the parenthesis closing the one at `open`, or npos.
std::size_t MatchingClose(std::string_view s, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        else if (s[i] == ')' && --depth == 0) return i;
    }
    return std::string_view::npos;
}

}  // namespace

TagEvaluator::TagEvaluator(std::map<std::string, bool> tags) : m_tags(std::move(tags)) {}

TagEvaluator::TagEvaluator(const std::vector<std::string>& allTags, const std::vector<std::string>& enabledTags) {
    // A tag enabled but absent from allTags gets no entry, so an expression that reaches it fails
    // as unknown.
    for (const std::string& t : allTags)
        m_tags[t] = std::find(enabledTags.begin(), enabledTags.end(), t) != enabledTags.end();
}

bool TagEvaluator::Evaluate(const std::string& expression) const {
    std::string s;
    s.reserve(expression.size());
    for (char c : expression)
        if (c != ' ') s.push_back(c);
    if (s.empty()) return true;
    try {
        std::size_t pos = 0;
        return Expression(s, pos);
    } catch (const Error& e) {
        throw Error("Error: Failed to evaluate '" + expression + "': " + e.what());
    }
}

bool TagEvaluator::Expression(std::string_view s, std::size_t& pos) const {
    const bool value = Term(s, pos);
    if (pos >= s.size()) return value;
    const char op = s[pos];
    if (op != '&' && op != '|') throw Error("Expected & or | after expression");
    ++pos;
    // Short-circuit: the unread rest is never examined.
    if (op == '|' && value) return true;
    if (op == '&' && !value) return false;
    return Expression(s, pos);
}

bool TagEvaluator::Term(std::string_view s, std::size_t& pos) const {
    if (pos >= s.size()) throw Error("Expected tag");
    const char c = s[pos];
    if (c == '(') {
        const std::size_t close = MatchingClose(s, pos);
        if (close == std::string_view::npos) throw Error("Missing ')'");
        const std::string_view inner = s.substr(pos + 1, close - pos - 1);
        std::size_t innerPos = 0;
        const bool value = Expression(inner, innerPos);
        // The inner part may stop early by short-circuit, so the position jumps past the
        // parenthesis instead of following innerPos: in "(A|B)&C" with A on, close is 4 and
        // reading resumes at 5, the '&'.
        pos = close + 1;
        return value;
    }
    if (c == '!') {
        ++pos;
        return !Expression(s, pos);
    }
    if (!IsTagChar(c)) throw Error("Expected tag");
    const std::size_t start = pos;
    while (pos < s.size() && IsTagChar(s[pos])) ++pos;
    const std::string name(s.substr(start, pos - start));
    const auto it = m_tags.find(name);
    if (it == m_tags.end()) throw Error("Unknown tag '" + name + "'");
    return it->second;
}

}  // namespace Zorvik
