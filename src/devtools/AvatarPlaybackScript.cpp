/*
 * Reads and writes the timed entries of a test avatar's script and blends the talk and smile
 * layers they switch. A talk or smile entry does not touch the animator: execute sets a target
 * weight in the script, and the setTalkWeight coroutine moves the real weight there frame by
 * frame. start launches that coroutine; stop only raises a flag, and the coroutine ends itself
 * once talking has faded out. ScriptLines and ReadHeadRotationLine return views into the caller's
 * text, which must outlive them.
 */
#include "devtools/AvatarPlaybackScript.h"

#include <algorithm>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/NumberText.h"
#include "foundation/StrongRandom.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

namespace Zorvik {

namespace {

std::int32_t ReadInt(std::string_view field) {
    std::int32_t value = 0;
    // Throwing keeps a damaged number from being played as gesture 0.
    if (!NumberText::TryParseInt(field, value))
        throw ScriptFormatError("Input string was not in a correct format: '" + std::string(field) + "'");
    return value;
}

float ReadFloat(std::string_view field) {
    float value = 0;
    if (!NumberText::TryParseFloat(field, value))
        throw ScriptFormatError("Input string was not in a correct format: '" + std::string(field) + "'");
    return value;
}

// The clamp makes the last step land exactly on 0 or 1: 0.99 plus 0.02 gives 1. The caller
// compares weight and target with !=, and execute sets only 0 or 1 as targets, so the blending
// comes to rest.
float Towards(float value, float step, bool up) { return std::clamp(up ? value + step : value - step, 0.0f, 1.0f); }

}  // namespace

// --- PlaybackEntry ---

PlaybackEntry::PlaybackEntry(std::int32_t gesture, float time)
    : m_type(Type::Gesture), m_gesture_index(gesture), m_trigger_time(time) {}

PlaybackEntry::PlaybackEntry(int layer, bool enabled, float time) : m_layer_enabled(enabled), m_trigger_time(time) {
    if (layer == kTalkLayer) {
        m_type = Type::TalkLayer;
    } else if (layer == kSmileLayer) {
        m_type = Type::SmileLayer;
    } else {
        Engine::Debug::LogError("Invalid layer passed to Playback Entry constructor, expect the unexpected!");
    }
}

// "G,3,1.5" returns "G" and leaves "3,1.5". The last field empties the line, and further calls
// return empty fields, so a line with too few fields ends as a format error in ReadInt or
// ReadFloat.
std::string_view PlaybackEntry::getNextSubstring(std::string_view& line) {
    const std::size_t cut = line.find(delimiter);
    if (cut == std::string_view::npos) {
        const std::string_view field = line;
        line = {};
        return field;
    }
    const std::string_view field = line.substr(0, cut);
    line.remove_prefix(cut + 1);
    return field;
}

std::optional<PlaybackEntry> PlaybackEntry::fromString(std::string_view line) {
    std::string_view rest = line;
    const std::string_view kind = getNextSubstring(rest);
    if (kind == "G") {
        // Each call moves `rest` on, so the fields must be read in separate statements, in the
        // order of the line.
        const std::int32_t gesture = ReadInt(getNextSubstring(rest));
        const float time = ReadFloat(getNextSubstring(rest));
        return PlaybackEntry(gesture, time);
    }
    if (kind == "S" || kind == "T") {
        const std::string_view state = getNextSubstring(rest);
        // The state is checked before the time is read: "T,x,abc" is logged and gives none, while
        // "T,y,abc" throws.
        if (state == "y" || state == "n") {
            const float time = ReadFloat(getNextSubstring(rest));
            return PlaybackEntry(kind == "T" ? kTalkLayer : kSmileLayer, state == "y", time);
        }
        Engine::Debug::LogError("Playack entry talk state must be 'y' or 'n', was: '" + std::string(state) + "'");
    }
    Engine::Debug::LogError("Failed to Load a playback entry from string: " + std::string(rest));
    return std::nullopt;
}

void PlaybackEntry::execute(AvatarGestures* gestures, AvatarPlaybackScript& script) const {
    switch (m_type) {
        case Type::SmileLayer: script.m_smile_target = m_layer_enabled ? 1.0f : 0.0f; break;
        case Type::TalkLayer: script.m_talk_target = m_layer_enabled ? 1.0f : 0.0f; break;
        case Type::Gesture:
            // Without a gestures component the entry is passed over; talk and smile entries do not
            // need one.
            if (gestures) gestures->playGesture(m_gesture_index);
            break;
    }
}

// Writes the form that fromString reads: "G," and the gesture number, or "T,y" and its like, then
// a comma and the time.
std::string PlaybackEntry::save() const {
    std::string out;
    if (m_type == Type::Gesture) {
        out = "G,";
        NumberText::Append(out, m_gesture_index);
    } else {
        out = m_type == Type::TalkLayer ? "T," : "S,";
        out += m_layer_enabled ? "y" : "n";
    }
    out += delimiter;
    NumberText::Append(out, m_trigger_time);
    return out;
}

// --- AvatarPlaybackScript ---

void AvatarPlaybackScript::start(ZorvikAvatar& avatar) {
    if (!AvatarCustomizationDatabase::exists()) {
        Engine::Debug::LogError("AvatarPlaybackScript: no avatar customisation database to run the talk blending on");
        return;
    }
    // The script is no component, so the database's component runs the coroutine. The shared
    // pointer keeps the script alive as long as the task, while the avatar is held by a Ref and
    // asked for again each frame.
    m_talk_task = AvatarCustomizationDatabase::instance()->StartCoroutine(
        setTalkWeight(shared_from_this(), Engine::Ref<ZorvikAvatar>(&avatar)));
}

Engine::Coroutine AvatarPlaybackScript::setTalkWeight(std::shared_ptr<AvatarPlaybackScript> script,
                                                      Engine::Ref<ZorvikAvatar> avatar) {
    // Clears a stop left over from an earlier run, which would make this one fade out and end at
    // once.
    script->m_stop = false;
    ZorvikAvatar* a = avatar.get();
    if (!a) co_return;
    if (AvatarAnimation* animation = a->GetAvatarAnimation()) animation->SetEnabled(false);
    float talk = 0;
    float smile = 0;
    if (Engine::Animator* animator = a->GetAnimator()) {
        // A random starting point keeps avatars that start together from talking in step.
        animator->Play("TalkLoud", PlaybackEntry::kTalkLayer, static_cast<float>(StrongRandom::GetInt(101)) / 100.0f);
        // Blending starts from the weights the layers have now, so they do not jump on the first
        // frame.
        talk = animator->GetLayerWeight(PlaybackEntry::kTalkLayer);
        smile = animator->GetLayerWeight(PlaybackEntry::kSmileLayer);
    }
    for (;;) {
        a = avatar.get();
        if (!a) co_return;
        const float dt = static_cast<float>(Engine::Time::deltaTime());
        // The step is the frame time: at 0.02 s a frame, talking needs 50 frames from 0 to 1. Once
        // m_stop is set the step goes down whatever the target.
        if (talk != script->m_talk_target) talk = Towards(talk, dt, talk < script->m_talk_target && !script->m_stop);
        if (AvatarAnimation* animation = a->GetAvatarAnimation()) animation->_talkLayerOverride(talk);
        if (smile != script->m_smile_target)
            smile = Towards(smile, dt * 2.0f, smile < script->m_smile_target && !script->m_stop);
        if (Engine::Animator* animator = a->GetAnimator())
            animator->SetLayerWeight(PlaybackEntry::kSmileLayer, smile);
        if (script->m_stop) {
            // An entry run after stop() may have raised the target again. A weight of 1 would then
            // equal its target, never move, and the task would not end.
            script->m_talk_target = 0;
            if (talk <= 0) {
                if (AvatarAnimation* animation = a->GetAvatarAnimation()) animation->SetEnabled(true);
                script->m_stop = false;
                co_return;
            }
        }
        co_await Engine::NextFrame();
    }
}

std::vector<std::string_view> AvatarPlaybackScript::ScriptLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Runs one place past the end so that a last line without a line break is taken too. CR LF
    // produces an empty piece between its two characters, which the length test drops.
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
    // Set before the checks so that both early returns below carry it. "R2abc" ends as slot 1 with
    // "abc", "R5" as out of range with number 5, and "Rx" as out of range with number -1.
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
