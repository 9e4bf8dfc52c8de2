#pragma once
// The developer items of the options menu, for accounts whose features
// enable Debug: session information warts on the people views, the
// streaming player's buffering log lines, triggering the scene's
// animation-synced audio, the microphone gain override, forgetting that the
// welcome cast was watched, and test avatars. The options menu adds them to
// its main level right after "Audio"; their levels use its bubbles and back
// button. Only "debug.si_warts" persists; the gain override lasts the run.

#include <string>

namespace Zorvik {

class BubbleNode2;
class OptionsMenu;

class DeveloperOptions {
public:
    static constexpr const char* kSessionInfoWartsKey = "debug.si_warts";
    // The gain steps of the microphone gain level.
    static constexpr float kGainStep = 0.1f;

    // The developer items of the main level, in order.
    static void AddItems(OptionsMenu& menu);

    // Flips the stored preference; the bubble's colour and label follow it.
    static void ToggleSessionInfoWarts(BubbleNode2* bubble);
    static std::string SessionInfoWartsLabel(bool on);
    // Flips the scene's streaming player's buffering log lines, if there is one.
    static void ToggleBufferingLogs();

    static void ShowAudioDebug(OptionsMenu& menu, BubbleNode2* op);
    // Only the i-th collected AnimationSync runs inside the environment.
    static void DoAudioDebug(OptionsMenu& menu, int i);
    static void ShowGainDebug(OptionsMenu& menu, BubbleNode2* op);
    // "Gain: {0}" with the gain in use.
    static std::string GainLabel();
    static void ShowAvatarDebug(OptionsMenu& menu, BubbleNode2* op);
    static void DoPopulateAvatars();
    static void DoDeleteAvatars();
};

}  // namespace Zorvik
