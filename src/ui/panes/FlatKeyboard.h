#pragma once
// The in-world keyboard: a panel below and ahead of the user whose keys are
// chosen by the gaze (or a pointing controller's ray) and typed by dwelling
// on the pop-up over the chosen key, or by a tap. In the phone view the
// phone's on-screen keyboard types instead, with the phone-view text box
// (MonoKeyboard) showing the title and the back and confirm bubbles.
//
// One keyboard is open at a time (per runtime); it is a pane of the pane
// stack and closes by enter, back, Close, the platform back button or
// HideKeyboard, each once. Closing takes out only the keyboard's own pane,
// so a dialog pushed while typing stays open. A disabled keyboard destroys
// its own object.
//
// Keys are objects on layer 9 named by what they type: three characters
// (unshifted, shifted, shift-locked), or "Space", "Delete", "Enter",
// "Back", "ZoomIn", "ZoomOut", "Shift"; the pop-up is
// "Keyboard_Highlight_Box" and the backdrop "ReticuleFix".

#include <functional>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace Zorvik {

class KeyboardTextWindow;
class MonoKeyboard;
struct PreLoadExperience;
struct ViewModeChanged;

class FlatKeyboard : public BaseComponent {
public:
    using EnterCallback = std::function<void(const std::string&)>;
    using BackCallback = std::function<void()>;

    static constexpr int kKeyLayer = 9;
    static constexpr int kKeyMask = 1 << kKeyLayer;
    static constexpr float kRayLength = 100;
    static constexpr float kDwellRate = 0.5f;  // per second: a press every 2 s
    static constexpr const char* kHighlightBoxName = "Keyboard_Highlight_Box";
    static constexpr const char* kReticuleFixName = "ReticuleFix";
    static constexpr const char* kDepthPref = "Keyboard_Default_Height";

    // Scene data.
    Engine::Ref<Engine::SpriteRenderer> m_keyboardRenderer;
    std::shared_ptr<Engine::Sprite> Unshifted;
    std::shared_ptr<Engine::Sprite> Shifted;
    std::shared_ptr<Engine::Sprite> ShiftLocked;
    Engine::Ref<KeyboardTextWindow> m_defaultTextWindow;
    Engine::Ref<KeyboardTextWindow> m_monoTextWindow;
    Engine::Ref<Engine::GameObject> m_flatKeyboard;
    Engine::Ref<Engine::GameObject> LayoutEnglish;
    Engine::Ref<Engine::GameObject> HighlightBox;
    Engine::Ref<Engine::GameObject> HighlightObject;
    Engine::Ref<Engine::TextMesh> HighlightText;
    std::shared_ptr<Engine::Sprite> HighlightImage;
    std::shared_ptr<Engine::Sprite> BackKeyImage;
    std::shared_ptr<Engine::Sprite> EnterKeyImage;
    std::shared_ptr<Engine::Sprite> DeleteKeyImage;
    std::shared_ptr<Engine::Sprite> ZoomInKeyImage;
    std::shared_ptr<Engine::Sprite> ZoomOutKeyImage;
    std::shared_ptr<Engine::Sprite> SpaceKeyImage;
    std::shared_ptr<Engine::Sprite> Shift1KeyImage;
    std::shared_ptr<Engine::Sprite> Shift2KeyImage;
    std::shared_ptr<Engine::Sprite> Shift3KeyImage;
    Engine::Ref<Engine::GameObject> ZoomInKeyObject;
    Engine::Ref<Engine::GameObject> ZoomOutKeyObject;
    float HighlightSpeed = 10;
    Engine::Vector3 hiddenHighlightScale{1, 1, 1};
    Engine::Vector3 visibleHighlightScale{5, 4.2f, 1};
    float zoomStep = 0.125f;
    bool zoomIsEnabled = true;

    // State.
    Engine::Ref<KeyboardTextWindow> m_currentTextWindow;
    Engine::Ref<Zorvik::MonoKeyboard> m_monoKeyboard;
    std::string InputString;
    std::string Title = "Email address : ";
    std::string KeyString;
    std::string LowerCase;
    int ShiftIndex = 0;
    float highlightTime = 0;
    bool Highlight_On = false;
    float progressValue = 0;
    EnterCallback KeyboardEnterPressed;
    BackCallback KeyboardBackPressed;
    bool m_hideOnEnter = true;
    Engine::Vector3 m_offset;
    int m_textLengthLimit = 0;
    std::shared_ptr<Engine::TouchScreenKeyboard> keyboard2D;

    // Opens a keyboard from the global template; none without one.
    static FlatKeyboard* ShowKeyboard(const std::string& title, const std::string& text, EnterCallback enter,
                                      BackCallback back,
                                      Engine::TouchScreenKeyboardType type = Engine::TouchScreenKeyboardType::Default,
                                      int limit = 0, const std::optional<std::string>& preText = std::nullopt);
    static bool IsActive();
    // The open keyboard, or none.
    static FlatKeyboard* Current();
    // As the back key of the open keyboard.
    static void Close();
    // Width of the object's rendered bounds with its rotation cleared.
    static float ObjWidth(Engine::GameObject* obj);
    // The phone keyboard's placeholder for a limit and pre-text.
    static std::string Placeholder(int limit, const std::optional<std::string>& preText);

    void HideKeyboard();
    void SetTitle(const std::string& text);
    void setText(const std::string& text);
    void setOffset(const Engine::Vector3& offset) { m_offset = offset; }
    void PressKey(std::string keyName, const Engine::RaycastHit& hit);
    void OnKeyBack();
    void OnKeyEnter();
    void OnKeyDelete();
    void ShowMonoInputBox(bool on);
    float AdjustForScenery(float z, bool firstOpen);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void HighlightOff() { Highlight_On = false; }
    void Highlight(Engine::GameObject* key, bool size);
    void SizeHighlight(const std::string& key);
    void SetFace(int shiftIndex);
    void AnimateHighlight();
    void Place();
    void Point();
    void PhoneKeyboard();
    void SetDepth(float z);
    float Depth() const;
    // The typed text cut to the limit as the current window counts it.
    std::string Cropped(const std::string& typed) const;
    void OnViewModeChanged(const void* sender, ViewModeChanged& args);
    void OnPreLoadExperience(const void* sender, PreLoadExperience& args);
    Engine::Coroutine ClearTextNextFrame();

    bool m_listening = false;
};

}  // namespace Zorvik
