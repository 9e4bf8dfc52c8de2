#pragma once
// Test-avatar script text: lines split at carriage returns and line feeds
// (CR, LF or CR LF), empty lines dropped; the second character of a slot
// line is one decimal digit 1 to 4 naming slot digit - 1. A head-rotation
// line is "R", the digit and at once the recording text of TransformRecorder.
//
// A second character that is not a digit counts as a slot out of range (the
// reader stops there, as it does for "R5").

#include <string_view>
#include <vector>

namespace Zorvik {

class AvatarPlaybackScript {
public:
    static constexpr int kSlots = 4;

    static std::vector<std::string_view> ScriptLines(std::string_view text);

    struct HeadRotationLine {
        enum class Kind { NotHeadRotation, Slot, SlotOutOfRange };
        Kind kind = Kind::NotHeadRotation;
        // Slot 0 to 3 (Kind::Slot); the number as written, or -1 when the
        // second character is no digit (Kind::SlotOutOfRange).
        int slot = -1;
        int number = -1;
        std::string_view recording;
    };
    // Comments ("#...") and lines not beginning with "R" are NotHeadRotation.
    static HeadRotationLine ReadHeadRotationLine(std::string_view line);
};

}  // namespace Zorvik
