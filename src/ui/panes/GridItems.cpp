/*
 * Turns integers and doubles into decimal text with std::to_chars, replacing what the caller's
 * string held, so a reused string keeps its storage.
 */
#include "ui/panes/GridItems.h"

#include <charconv>

namespace Zorvik::GridItemText::detail {

void Number(long long value, std::string& out) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.assign(buffer, end);
}

void Number(unsigned long long value, std::string& out) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.assign(buffer, end);
}

void Number(double value, std::string& out) {
    // The shortest exact form of a double needs at most 24 characters.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.assign(buffer, end);
}

}  // namespace Zorvik::GridItemText::detail
