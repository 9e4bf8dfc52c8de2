#pragma once
// Test avatars for developers: up to four local avatars in the seats of the
// current experience, dressed in definitions downloaded from the test
// accounts (AvatarTestScript), one given by a script line, or a built-in
// fallback. They exist on this device only: made from the avatar spawner's
// second template, never through the object layer, and marked non-live and
// remote. Scripts (AvatarPlaybackScript) make them gesture, talk and smile
// and replay recorded head and arm movement; the local user can be recorded
// into a slot.
//
// Placed by the app's boot set-up; the options menu's avatar utility screen
// calls RunDefaultScript ("Add Avatars") and DeleteRandomAvatars ("Delete
// Avatars"). Slot operations with an index outside 0 to 3 do nothing.
// Main thread only.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avatar/live/GestureRecorder.h"
#include "avatar/live/TransformRecorder.h"
#include "devtools/AvatarPlaybackScript.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TextAsset.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
}

namespace Zorvik {

class Notification;
class ZorvikAvatar;

// A test account's avatar record.
struct AvatarSpec {
    std::string name;
    // The avatar definition string as Base64 of its UTF-8 bytes.
    std::string avatar2Spec;
};

class AvatarPopulateUtility : public Singleton<AvatarPopulateUtility> {
public:
    static constexpr int kSlots = 4;
    static constexpr float c_rec_framerate = 1.0f / 15.0f;
    static constexpr const char* kNamePrefix = "DummyAvatar_";
    // The definition of a test avatar given none.
    static const std::string& kFallbackDefinition();

    // --- Scene data ---
    std::shared_ptr<Engine::TextAsset> DefaultAvatarScript;

    // --- State ---
    std::vector<Engine::Ref<Engine::GameObject>> spawnedAvatars;
    std::array<Engine::Ref<ZorvikAvatar>, kSlots> m_avatars;
    std::array<float, kSlots> m_talk_targets{};
    std::array<float, kSlots> m_smile_targets{};
    std::array<Engine::CoroutineHandle, kSlots> m_talk_blenders;
    Engine::CoroutineHandle m_active_script_run;
    Engine::CoroutineHandle m_tracked_playback_run;
    std::array<int, kSlots> m_indexes{};
    std::array<std::array<int, 4>, kSlots> m_gesture_indexes{};
    std::array<bool, kSlots> m_loop_gestures{};
    std::array<float, kSlots> headX{};
    std::array<float, kSlots> headY{};
    std::array<float, kSlots> smile{1, 1, 1, 1};
    bool m_poi_tracking = true;
    std::optional<std::vector<Engine::Ref<Notification>>> m_toggled_notifications;
    std::array<std::shared_ptr<AvatarPlaybackScript>, kSlots> scripts;
    std::array<TransformRecorder, kSlots> m_ik_recorders;
    std::array<GestureRecorder, kSlots> m_gesture_recorders;
    int m_recording_index = -1;
    float m_time_passed = 0;

    // --- Shared by every utility of the app ---
    static std::vector<AvatarSpec>& s_valid_avatars();
    // The names of s_valid_avatars that random avatars are drawn from; none
    // until the first spawn that finds definitions, rebuilt when the list
    // changes.
    static std::optional<std::vector<std::string>>& optionslist();
    static std::array<std::string, kSlots>& avDefinitions();

    AvatarPopulateUtility();

    // --- Population ---
    void SpawnAvatars();
    // Null, after logging, without the avatar customisation database or the
    // spawner's second template.
    Engine::GameObject* SpawnRandomAvatar(const Engine::Vector3& pos, const Engine::Quaternion& rot, int seatIndex,
                                          const std::optional<std::string>& forceDef);
    void DeleteRandomAvatars();
    // The UTF-8 text a Base64 text encodes; throws on text that is no Base64.
    static std::string GetDefinition(std::string_view def);
    void SetDefinition(int index, const std::string& def, bool decode);
    void SetHeadXY(int index, float headx, float heady);
    void SetAnimatorSpeed(int index, float val);
    void toggleHead(int index);
    void setPOITracking();
    void toggleInGameUI();
    void RunDefaultScript();

    // --- Scripts and playback ---
    // Clears the slots' entries and recordings and reads the script; does not
    // start playback. A malformed number throws ScriptFormatError; lines read
    // before it stay applied.
    void runScript(std::string_view scriptText);
    // Reads the whole file and runs it; a missing file throws.
    void loadScript(const std::string& path);
    void PlayScript();
    void stopPlayback();
    bool isPlayingBack() const { return static_cast<bool>(m_tracked_playback_run); }

    // --- Recording set-up ---
    void moveBodyToAvatar(int index);
    void prepTrackingSetup();
    void resetTrackingSetup();
    void addRecordingGestureState(std::int32_t state);

protected:
    void Wake() override;

private:
    static bool ValidSlot(int index) { return index >= 0 && index < kSlots; }
    ZorvikAvatar* SlotAvatar(int index) const;
    void SetLightingAnchor(ZorvikAvatar& avatar, int seatIndex);
    // Ends the playback parts: the scripts, the avatars' IK back to their own
    // control and the tracking components gone; the tasks forgotten.
    void endPlayback(bool fromTrackedTask);

    static Engine::Coroutine avatarUpdateTask(Engine::Ref<AvatarPopulateUtility> self, int slot);
    static Engine::Coroutine playbackScriptsTask(Engine::Ref<AvatarPopulateUtility> self);
    static Engine::Coroutine trackedRecordnPlaybackTask(Engine::Ref<AvatarPopulateUtility> self);
};

}  // namespace Zorvik
