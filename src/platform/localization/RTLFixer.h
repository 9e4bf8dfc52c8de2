#pragma once
// Makes right-to-left text (Arabic, Persian, Hebrew) displayable by a text
// renderer that only draws left to right and does no shaping: Arabic letters
// take their joined presentation forms (lam-alef as one ligature), long text
// is broken into lines, and each line is written in visual order. Runs of
// Latin text (and of digits, when asked) keep their reading order; brackets
// in the reversed parts are mirrored.
//
// Input is UTF-8; a malformed sequence becomes U+FFFD.

#include <string>
#include <string_view>

namespace Engine {

class RTLFixer {
public:
    // maxLineLength > 0 breaks lines at spaces so that none is longer than
    // that many characters (a longer word keeps a line of its own).
    // keepNumbers leaves digit runs in reading order.
    static std::string Fix(std::string_view text, int maxLineLength = 0, bool keepNumbers = true);

    // True when text holds a Hebrew, Arabic or Persian letter.
    static bool HasRTLCharacters(std::string_view text);
};

}  // namespace Engine
