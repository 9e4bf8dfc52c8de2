#include "devtools/AvatarPlaybackScript.h"

namespace Zorvik {

std::vector<std::string_view> AvatarPlaybackScript::ScriptLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i > start) lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

AvatarPlaybackScript::HeadRotationLine AvatarPlaybackScript::ReadHeadRotationLine(std::string_view line) {
    HeadRotationLine out;
    if (line.empty() || line.front() != 'R') return out;
    out.kind = HeadRotationLine::Kind::SlotOutOfRange;
    if (line.size() < 2 || line[1] < '0' || line[1] > '9') return out;
    out.number = line[1] - '0';
    if (out.number < 1 || out.number > kSlots) return out;
    out.kind = HeadRotationLine::Kind::Slot;
    out.slot = out.number - 1;
    out.recording = line.substr(2);
    return out;
}

}  // namespace Zorvik
