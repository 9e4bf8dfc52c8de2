#pragma once
// A dialog: a pane of text (or a picture) with up to three button bubbles
// under it, cloned from the dialog template by a menu's factory
// (NodeUI::Dialog, NodeUI::Tooltip). Modal dialogs live on the pane stack;
// modeless ones open with their own pane animator.
//
// A press of a button bubble or the time-out reports a button
// (ButtonPressed): it is kept in m_buttonPressed and in the runtime's
// m_lastButtonPressed, the dialog closes and the callback runs when its
// filter lets that button through. Close and a pop of the pane stack close
// it without a report; the object goes 1 s after it closes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/Sprite.h"

namespace Engine {
class CanvasGroup;
class Image;
class RichTextLabel;
class Runtime;
class VerticalLayoutGroup;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;
class PositionInFrontOfAvatar;
class UIPaneAnimator;

class DialogBox : public BaseComponent {
public:
    using Buttons = DialogButtons;
    using Callback = DialogBoxParams::ButtonAction;
    using AnalyticsOverrides = std::optional<std::vector<DialogBoxParams::ButtonAnalyticsOverride>>;

    static constexpr int BUTTON_SPACING = 20;

    // Scene data of the template.
    Engine::Ref<Engine::RichTextLabel> m_text;
    Engine::Ref<Engine::Image> m_frame;
    Engine::Ref<PositionInFrontOfAvatar> positionInFrontOfAvatar;
    Engine::Ref<Engine::Image> dialogImage;
    std::shared_ptr<Engine::Sprite> m_dialogFrame;
    std::shared_ptr<Engine::Sprite> m_toolTipFrame;
    std::string nextEnum = "Menu_Next";
    std::string yesEnum = "Notifications_Yes";
    std::string noEnum = "Notifications_No";
    std::string cancelEnum = "Menu_Cancel";
    std::string skipEnum = "Menu_Skip";
    std::string continueEnum = "Menu_Continue";
    std::string OKEnum = "Menu_OK";
    std::string quitEnum = "Menu_Quit";
    std::string acceptEnum = "Notifications_Accept";
    std::string declineEnum = "Notifications_Decline";
    Engine::Ref<Engine::GameObject> buttonParent;
    Engine::Ref<BubbleNode2> buttonLeft;
    Engine::Ref<BubbleNode2> buttonMiddle;
    Engine::Ref<BubbleNode2> buttonRight;

    float maxWidth = 90;
    Callback m_callback;
    Buttons m_callbackButton = Buttons::none;
    bool m_stackUI = true;
    Buttons m_buttonPressed = Buttons::none;
    Engine::Ref<UIPaneAnimator> m_paneAnimator;
    float totalTime = 0;
    float timeLeft = 0;
    Engine::Ref<Engine::VerticalLayoutGroup> verticalLayoutGroup;
    float interbuttonSpace = 10;

    // The button most recently reported by any dialog of this runtime; none
    // again whenever a dialog is set up.
    static Buttons m_lastButtonPressed();
    // The system menu's modal dialog menu.
    static NodeUI* ui();

    void InitAsDialog(const std::string& text, Buttons buttons, Callback callback, bool stacked,
                      Buttons callbackButton, const AnalyticsOverrides& overrides);
    void InitAsTooltip(const std::string& text, Buttons buttons, Callback callback, bool stacked,
                       Buttons callbackButton, const AnalyticsOverrides& overrides);
    void InitAsImage(const std::shared_ptr<Engine::Sprite>& sprite, Buttons buttons, Callback callback, bool stacked,
                     Buttons callbackButton, const AnalyticsOverrides& overrides);
    void Init(const std::string& text, Buttons buttons, Callback callback, bool stacked, Buttons callbackButton,
              const std::shared_ptr<Engine::Sprite>& sprite, const AnalyticsOverrides& overrides);

    void SetTimer(float seconds, Buttons timeoutButton);
    void ResetTime() { timeLeft = totalTime; }
    void SetAction(Callback callback, Buttons filter);
    void SetText(LocalizedStrings id);
    void SetText(const std::string& text);
    std::string text() const;
    void SetYOffset(float stereo, float phoneView);
    void SetZOffset(float z);
    void SetPosSize(const Engine::Vector3& position, const Engine::Vector3& size);
    void SetLayoutSpacing(float spacing);
    // The width a caller asks for at least; fit makes it exactly that.
    void SetMinWidth(float width, bool fit);

    void ButtonPressed(Buttons button);
    // Closes without reporting a button.
    void Close();
    // Closes and calls the callback with OK, whatever its filter.
    void ForceClose();
    Buttons buttonPressed() const noexcept { return m_buttonPressed; }
    // Open from set-up until it closes, by whatever path (also a pop of the
    // pane stack that took it away); false once its object is gone.
    bool isOpen() const;
    void SetAlpha(float alpha);
    Engine::CanvasGroup* GetCanvasGroup() const;
    void OnAppQuit();

    // The bubble that reports the button, or none when the dialog does not show it.
    BubbleNode2* ButtonBubble(Buttons button) const;

    void OnApplicationQuit() override { OnAppQuit(); }
    void OnDisable() override;

    static void RegisterFields(Engine::ComponentFields<DialogBox>& f);

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        Buttons lastButtonPressed = Buttons::none;
    };
    static ClassState& Class();

private:
    void SetButtons(BubbleNode2* left, Buttons leftButton, BubbleNode2* middle, Buttons middleButton,
                    BubbleNode2* right, Buttons rightButton, std::optional<float> yOverride);
    void InitButton(BubbleNode2* bubble, Buttons button);
    void SetButtonPositions(BubbleNode2* left, BubbleNode2* middle, BubbleNode2* right,
                            std::optional<float> yOverride);
    const std::string& TermOf(Buttons button) const;
    Engine::VerticalLayoutGroup* Layout();
    void ApplyPaneScale();
    Engine::Coroutine TimerTask();

    AnalyticsOverrides m_overrides;
    Engine::CoroutineHandle m_timer;
    Buttons m_timeoutButton = Buttons::none;
    bool m_closed = false;
    bool m_setUp = false;
    // Shown buttons by value, for ButtonBubble.
    std::vector<std::pair<Buttons, Engine::Ref<BubbleNode2>>> m_shown;
};

}  // namespace Zorvik
