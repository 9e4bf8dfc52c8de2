/*
 * Splits a text into comma-ended fields from a moving position and converts them to numbers,
 * keeping a fault text when a read fails.
 */
#include "avatar/live/RecorderText.h"

#include "foundation/NumberText.h"

namespace Zorvik {

namespace {

// Peer or file text goes into a log line: short and printable only.
std::string Quoted(std::string_view field) {
    std::string out = "'";
    for (std::size_t i = 0; i < field.size() && i < 24; ++i) {
        const char c = field[i];
        // Bytes outside printable ASCII, line breaks included, become '?'.
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    if (field.size() > 24) out += "...";
    return out + "'";
}

}  // namespace

bool RecorderText::getNext(std::string_view& field) {
    const std::size_t comma = m_text.find(',', m_pos);
    if (comma == std::string_view::npos) {
        fail("it ends without a comma");
        return false;
    }
    // The field is a view into the caller's text, which must outlive it. For "12,3.5," the first
    // call gives "12" and moves the position to 3.
    field = m_text.substr(m_pos, comma - m_pos);
    m_pos = comma + 1;
    return true;
}

bool RecorderText::nextFloat(float& value) {
    std::string_view field;
    // getNext has already noted the fault, so it is not overwritten here.
    if (!getNext(field)) return false;
    if (NumberText::TryParseFloat(field, value)) return true;
    fail("the field " + Quoted(field) + " is not a number");
    return false;
}

bool RecorderText::nextInt(std::int32_t& value) {
    std::string_view field;
    if (!getNext(field)) return false;
    if (NumberText::TryParseInt(field, value)) return true;
    fail("the field " + Quoted(field) + " is not a whole number");
    return false;
}

}  // namespace Zorvik
