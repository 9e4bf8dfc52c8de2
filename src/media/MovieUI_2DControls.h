#pragma once
// The playback controls shown with a video on a theatre screen: title,
// elapsed and total time, progress, play / pause / 15 s skips / stop, retry
// after an error, a video-volume slider and a status line saying why the
// picture is not moving. Only the session host gets the buttons; a guest
// sees the information. The panel fades to just under 0.3 after 2.5 s
// without attention and comes back on a click, on gaze at its backgrounds
// or when the user looks straight at it (or a status shows).
//
// Status reasons are bits; of several set at once the lowest-numbered one
// is shown ("Network Lost" over "Buffering" over "Host\nPaused").

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseComponent.h"
#include "media/ZorvikVimeoVideoPlayer.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Engine {
class CanvasGroup;
class GameObject;
class Material;
class Slider;
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class MovieHudsMagicWindowSwitch;
class NodeUI;
class SceneVideoPlayer;
class VRSlider;

class MovieUI_2DControls : public BaseComponent {
public:
    enum class StatusReason : int {
        NetworkLost = 0,
        Stalled = 1,
        Seeking = 2,
        Buffering = 3,
        HostBuffering = 4,
        GuestBuffering = 5,
        HostPaused = 6,
        ClearAll = 7,
        MaxReasons = 8
    };
    static constexpr const char* statusReasonString[8] = {
        "Network Lost", "Stalled", "Seeking", "Buffering", "Host\nBuffering", "Guest\nBuffering", "Host\nPaused", "ClearAll"};
    static constexpr double DEFAULT_SEEK_JUMP_TIME = 15.0;
    static constexpr float kPanelHoldTime_s = 2.5f;
    static constexpr float kTitleHoldTime_s = 2.0f;
    static constexpr float kFadedAlpha = 0.3f;
    static constexpr float kFadeRate_per_s = 0.5f;
    static constexpr float kLookAtDot = 0.98f;

    // --- scene data ---
    Engine::Ref<Engine::GameObject> VolumeControls;
    Engine::Ref<NodeUI> m_VolumeNodeUI;
    Engine::Ref<Engine::GameObject> m_videoSliderParent;
    Engine::Ref<Engine::Slider> sliderbar;
    Engine::Ref<Engine::CanvasGroup> mainCanvasGroup;
    bool NoFade = false;
    Engine::Ref<BubbleNode2> Button_Rew;
    Engine::Ref<BubbleNode2> Button_Play;
    Engine::Ref<BubbleNode2> Button_Pause;
    Engine::Ref<BubbleNode2> Button_Fwd;
    Engine::Ref<BubbleNode2> Button_Stop;
    Engine::Ref<BubbleNode2> Button_Retry;
    Engine::Ref<BubbleNode2> Button_Volume;
    Engine::Ref<BubbleNode2> Button_Volume_Close;
    Engine::Ref<Engine::Text> currentTimeText;
    Engine::Ref<Engine::Text> totalTimeText;
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Text> bufferedText;
    Engine::Ref<Engine::Text> captionText;
    Engine::Ref<Engine::GameObject> bufferingDisplay;
    Engine::Ref<Engine::GameObject> bufferingBG;
    Engine::Ref<Engine::GameObject> controlsGroup;
    Engine::Ref<Engine::GameObject> errorControls;
    Engine::Ref<Engine::GameObject> mainControls;
    Engine::Ref<Engine::GameObject> BGforHost;
    Engine::Ref<Engine::GameObject> BGforGuest;
    std::shared_ptr<Engine::Material> controlsMaterial;
    Engine::Ref<MovieHudsMagicWindowSwitch> hudswitch;

    // --- state ---
    Engine::Ref<SceneVideoPlayer> Player;
    bool Interactable = false;
    double SeekJumpTime = DEFAULT_SEEK_JUMP_TIME;
    float canvasAlpha = 1;
    float canvasTimeout = 2;
    float titleAlpha = 1;
    float titleTimeout = 2;
    bool WasPaused = false;
    bool buttonsActive = false;
    float _spinSpeed = 70;
    std::optional<std::string> buffferReason;
    std::string m_Title;
    std::uint32_t CurrentStatusReasons = 0;
    Engine::Ref<VRSlider> m_videoSlider;
    float initialVidvol = 0;
    float totalDuration = 0;

    void Init();
    void EnableBufferDisplay(StatusReason reason);
    void DisableBufferDisplay(StatusReason reason);
    void EnableBufferDisplay(const std::string& text);
    void DisableBufferDisplay(const std::string& text);
    void EnableControls();
    void setTitle(const std::string& title);
    void setDuration(float seconds, bool live);
    void OnCaptionChanged(bool show, const std::string& caption);
    void HandleHostChange();
    void HideControls();
    void OnProgress(float fraction);
    static std::string FormatTime(double seconds);
    static Engine::Color SetAlpha(Engine::Color colour, float speed);
    void CloseVolumeControl() {}
    void ShowVolume(bool shown);

    // The status text shown now, or none.
    const std::optional<std::string>& StatusText() const { return buffferReason; }

    // Button actions.
    void OnPlay();
    void OnPause();
    void OnRewind();
    void OnForward();
    void OnStop();
    void OnVolume();
    void OnRetry();

    void SetForHostOrGuest();
    void SetButtonsForState(PlayerState state);
    void HandleStateChange(PlayerState state);
    void StateChange(PlayerState oldState, PlayerState newState);
    void ResetFade();
    void ResetTitleFade();
    void ResetMaterials();

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    static void RegisterFields(Engine::ComponentFields<MovieUI_2DControls>& f);

private:
    void ShowStatus(const std::string& text);
    void HideStatus();
    void SetMainCollidersEnabled(bool on);
    void SetButtonActive(BubbleNode2* bubble, bool active);
    float MaterialAlpha() const;
    void SetMaterialAlpha(float alpha);
};

}  // namespace Zorvik
