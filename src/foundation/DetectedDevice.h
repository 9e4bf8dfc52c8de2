#pragma once
// The device profile: what kind of device and build the app runs on. This is
// the Android phone edition for a phone-in-headset viewer (Cardboard), with
// the magic-window view and ARCore behind a reality switch, so most answers
// are constants; a few are worked out from the screen and device model.

#include <optional>
#include <string>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class DetectedDevice {
public:
    // The only state: the microphone-gain override (per runtime).
    struct State {
        explicit State(Engine::Runtime&) {}
        bool overrideDefaultMicGain = false;
        float overriddenMicGain = 0;
    };

    static constexpr float GAIN_MULTIPLIER_DEFAULT = 0.1f;
    static constexpr float GAIN_MULTIPLIER_MR_DAYDREAM = 0.8f;

    // Platform and headset family of this edition.
    static constexpr bool isAndroid = true;
    static constexpr bool isIOS = false;
    static constexpr bool isEditor = false;
    static constexpr bool isStandalone = false;
    static constexpr bool isWindowsStandalone = false;
    static constexpr bool isMobile = true;
    static constexpr bool isCardboard = true;
    static constexpr bool isDaydream = false;
    static constexpr bool isGearVR = false;
    static constexpr bool isOculusGo = false;
    static constexpr bool isOculusQuest = false;
    static constexpr bool isOculusRift = false;
    static constexpr bool isOculusRift_DK2 = false;
    static constexpr bool isSteamVR = false;
    static constexpr bool isViveport = false;
    static constexpr bool isWave = false;
    static constexpr bool isWindowsMR = false;
    static constexpr bool isMixedReality = false;
    static constexpr bool isPS4 = false;
    static constexpr bool isMono = false;
    static constexpr bool isQuon = false;
    static constexpr bool isDrennickVR = false;
    static constexpr bool isAppleAR = false;
    static constexpr bool isGoogleAR = true;
    static constexpr bool isDynamicReality = true;
    static constexpr bool isExitable = true;

    // Capabilities of this edition.
    static constexpr bool Supports3dStereo = true;
    static constexpr bool SupportsMagicWindow = true;
    static constexpr bool SupportsAR = true;
    static constexpr bool SupportsPositionalTracking = false;
    static constexpr bool SupportsSpeechToText = false;
    static constexpr bool RequiresHeadphones = false;
    static constexpr bool RequiresMonoSystemBall = true;
    static constexpr bool usesPostReprojection = false;
    static constexpr bool RotatesCameraNotHead = false;
    static constexpr bool ShouldTransitionForPermissions = false;
    static constexpr bool canChooseQuality = false;
    static constexpr bool canUploadFiles = true;
    static constexpr bool hasChoiceOfHD = false;
    static constexpr bool supportsDXT = false;
    static constexpr bool supportsVimeo = true;

    static constexpr float PadSwipeDeadSpot = 0.1f;
    static constexpr float PadSwipeTheshold = 0.2f;

    static constexpr const char* platform = "google";
    static constexpr const char* hmd = "cardboard";

    // Run-time checks.
    // Wider than 7.5 inches (current width in pixels / dpi); never when the
    // dpi is unknown (0).
    static bool isTablet();
    static bool allowTiltLook();
    static bool isLenovoMirageSolo();
    static bool isPixelSeries();
    static bool supportsDivev();
    // The recenter menu option is offered outside augmented reality only.
    static bool EnableMenuOptionRecenter(bool isAR) { return !isAR; }

    // "Google Cardboard": platform and hmd in title case.
    static std::string PrettyPlatform();
    static std::string bundleID();
    // The device's unique identifier as the platform reports it.
    static std::string uid();
    // "Android: " + device model.
    static std::string GetDescription();

    // Microphone gain multiplier applied by the voice transmitter.
    static float micGain();
    static bool micGainOverride();
    static float micGainOverrideValue();
    // Switching on starts from the current default gain.
    static void ToggleMicGainOveride();
    // Stores the value clamped to [-1, 1], rounded to one decimal (halves to
    // even); does not switch the override on.
    static void SetMicGainOverride(float micGain);

    static void DisableScreenTimeout();
    // Without a value: the system's own setting.
    static void EnableScreenTimeout(std::optional<int> sleepTimeout = std::nullopt);
};

}  // namespace Zorvik
