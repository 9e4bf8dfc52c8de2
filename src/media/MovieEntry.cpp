/*
 * Compares and hashes movies by lower-cased URL, so entries that are equal also share a hash.
 */
#include "media/MovieEntry.h"

#include <algorithm>
#include <cctype>

namespace Zorvik {

namespace {
std::string Lower(std::string s) {
    // Taking unsigned char matters: tolower is undefined for the negative values a plain char can
    // hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
}  // namespace

bool MovieEntry::Equals(const MovieEntry& other) const {
    if (this == &other) return true;
    if (url.empty() || other.url.empty()) return false;
    return Lower(url) == Lower(other.url);
}

std::size_t MovieEntry::Hash() const { return std::hash<std::string>{}(Lower(url)); }

}  // namespace Zorvik
