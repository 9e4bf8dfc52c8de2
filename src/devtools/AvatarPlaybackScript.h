#pragma once
// Test-avatar scripts: the timed entries of one slot and their talk and
// smile blending.
//
// Script text: lines split at carriage returns and line feeds (CR, LF or
// CR LF), empty lines dropped; the second character of a slot line is one
// decimal digit 1 to 4 naming slot digit - 1. A head-rotation line is "R",
// the digit and at once the recording text of TransformRecorder.
//
// An entry line is "G,<gesture number>,<time>" (a gesture), "T,y|n,<time>"
// (talking on or off) or "S,y|n,<time>" (smiling on or off); times are
// seconds after playback start and fields after the third are ignored. A
// number field that is empty or no number is a ScriptFormatError, which ends
// the reading of the whole script.
//
// A second character that is not a digit counts as a slot out of range (the
// head-rotation reader stops there, as it does for "R5").

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarGestures;
class ZorvikAvatar;
class AvatarPlaybackScript;

// A number of a script that is empty or not a number.
class ScriptFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlaybackEntry {
public:
    enum class Type : int { Gesture = 0, TalkLayer = 1, SmileLayer = 2 };
    static constexpr char delimiter = ',';
    static constexpr int kTalkLayer = 4;
    static constexpr int kSmileLayer = 5;

    Type m_type = Type::Gesture;
    std::int32_t m_gesture_index = 0;
    bool m_layer_enabled = false;
    float m_trigger_time = 0;

    PlaybackEntry() = default;
    PlaybackEntry(std::int32_t gesture, float time);
    // Layer 4 makes a talk entry, 5 a smile entry; any other layer is logged
    // and leaves gesture 0.
    PlaybackEntry(int layer, bool enabled, float time);

    // The entry of a line; none (logged) for a kind that is no entry or a
    // talk or smile state other than "y" or "n". Throws ScriptFormatError.
    static std::optional<PlaybackEntry> fromString(std::string_view line);
    void execute(AvatarGestures* gestures, AvatarPlaybackScript& script) const;
    std::string save() const;

    // The text before the next delimiter; the rest after it stays in line.
    static std::string_view getNextSubstring(std::string_view& line);
};

class AvatarPlaybackScript : public std::enable_shared_from_this<AvatarPlaybackScript> {
public:
    static constexpr int kSlots = 4;
    // A script keeps playing this long after its last entry.
    static constexpr float kTail_s = 2.0f;

    std::vector<PlaybackEntry> m_entries;
    int m_current_index = -1;
    float m_talk_target = 0;
    float m_smile_target = 0;
    bool m_stop = false;
    Engine::CoroutineHandle m_talk_task;

    // Starts the talk-weight task for the avatar on the avatar customisation
    // database's component (nothing without that database).
    void start(ZorvikAvatar& avatar);
    void stop() {
        m_stop = true;
        m_talk_target = 0;
    }
    bool hasFramesBeyond(float time) const {
        return !m_entries.empty() && time < m_entries.back().m_trigger_time + kTail_s;
    }
    // The talk-weight task: the animation component off while it fades the
    // talk layer towards its target at 1 per second and the smile layer at 2
    // per second; after a stop, once talking has faded out, the animation
    // component is on again and the task ends. It ends too with the avatar.
    static Engine::Coroutine setTalkWeight(std::shared_ptr<AvatarPlaybackScript> script,
                                           Engine::Ref<ZorvikAvatar> avatar);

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
