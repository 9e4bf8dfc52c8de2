/*
 * Answers questions about the flags by scanning the list from front to back. Results are copies in
 * list order, duplicates included, so they stay valid when the list changes.
 */
#include "avatar/assembly/catalogue/FlagSet.h"

#include <algorithm>

namespace Zorvik {

bool FlagSet::hasFlag(const std::string& flag) const {
    return std::find(m_flags.begin(), m_flags.end(), flag) != m_flags.end();
}

std::optional<std::string> FlagSet::getFlagBeginningWith(const std::string& flag) const {
    for (const auto& f : m_flags)
        if (f.starts_with(flag)) return f;
    return std::nullopt;
}

std::vector<std::string> FlagSet::getAllFlagsBeginningWith(const std::string& flag) const {
    std::vector<std::string> out;
    for (const auto& f : m_flags)
        if (f.starts_with(flag)) out.push_back(f);
    return out;
}

std::vector<std::string> FlagSet::getAllFlagValuesBeginningWith(const std::string& flag) const {
    // The colon closes the key: asking for BAND takes "x" from "BAND:x" but skips "BANDS:y". A
    // bare "BAND:" gives an empty value.
    const std::string key = flag + ":";
    std::vector<std::string> out;
    for (const auto& f : m_flags)
        if (f.starts_with(key)) out.push_back(f.substr(key.size()));
    return out;
}

}  // namespace Zorvik
