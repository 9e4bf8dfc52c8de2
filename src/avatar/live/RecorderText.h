#pragma once
// The field reader shared by the avatar recorders' texts: fields end with a
// comma, numbers use a dot. Every read stops at the first fault, which
// is kept for the caller's log line.

#include <cstdint>
#include <string>
#include <string_view>

namespace Zorvik {

class RecorderText {
public:
    explicit RecorderText(std::string_view text) : m_text(text) {}

    // A frame is read while at least this many characters remain.
    static constexpr std::size_t c_min_frame_chars = 6;

    bool moreFrames() const { return m_text.size() - m_pos >= c_min_frame_chars; }
    // The next field and the position past its comma; false, with the fault
    // noted, when no comma is left.
    bool getNext(std::string_view& field);
    bool nextFloat(float& value);
    bool nextInt(std::int32_t& value);
    void fail(std::string fault) { m_fault = std::move(fault); }
    const std::string& fault() const { return m_fault; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::string m_fault;
};

}  // namespace Zorvik
