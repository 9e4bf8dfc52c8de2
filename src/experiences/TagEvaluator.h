#pragma once
// Boolean tag expressions over a table of tags that are on or off:
// "&", "|", "!", parentheses and tag names (letters and digits, exact case).
// There is no precedence: operators group from the right ("HD|AR&DR" is
// HD or (AR and DR)), "!" negates everything to its right, and evaluation
// short-circuits without reading the rest. Spaces are dropped first; an
// empty expression is true.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvik {

class TagEvaluator {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit TagEvaluator(std::map<std::string, bool> tags);
    TagEvaluator(const std::vector<std::string>& allTags, const std::vector<std::string>& enabledTags);

    // Throws Error "Error: Failed to evaluate '<expression>': <reason>".
    bool Evaluate(const std::string& expression) const;

    const std::map<std::string, bool>& tags() const noexcept { return m_tags; }

private:
    bool Expression(std::string_view s, std::size_t& pos) const;
    bool Term(std::string_view s, std::size_t& pos) const;
    std::map<std::string, bool> m_tags;
};

}  // namespace Zorvik
