#pragma once
// A framed message box with a fixed set of answer bubbles, cloned by
// NodeUI::CreateBox. The box is itself a bubble (type Note); it shows either
// its plain text or one of its alternative contents.
//
// One answer state serves every box of a runtime: waitingForButton is true
// from the creation of a box until it is answered or destroyed, and
// buttonPressed is the last answer (none for a box that went unanswered).
// Callers wait for waitingForButton to drop and then read buttonPressed.

#include <vector>

#include "foundation/DialogBoxParams.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/UIWidget.h"

namespace Engine {
class GameObject;
class RichTextLabel;
class Runtime;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class NodeUI;
class PositionInFrontOfAvatar;

class VRBox : public UIWidget {
public:
    Engine::Ref<NodeUI> bubbleUI;
    Engine::Ref<BubbleNode2> nextButton;
    Engine::Ref<BubbleNode2> skipButton;
    Engine::Ref<BubbleNode2> noButton;
    Engine::Ref<BubbleNode2> yesButton;
    Engine::Ref<BubbleNode2> cancelButton;
    Engine::Ref<BubbleNode2> OKButton;
    Engine::Ref<BubbleNode2> continueButton;
    Engine::Ref<BubbleNode2> quitButton;
    // The frame: the box's own bubble when the template names none.
    Engine::Ref<BubbleNode2> m_box;
    // Alternative contents, chosen by index.
    std::vector<Engine::Ref<Engine::GameObject>> objects;
    // -1: the plain text.
    int enabledContentIndex = -1;
    Engine::Ref<Engine::GameObject> activeContents;
    Engine::Ref<Engine::RichTextLabel> activeContentsText;
    Engine::Ref<Engine::RichTextLabel> m_defaultText;
    Engine::Ref<PositionInFrontOfAvatar> positionInFrontOfAvatar;
    BubbleNode2::Action actionDestroyed;
    float buttonY = -20;
    float buttonHeight = 30;
    Engine::Vector2 buttonSize{90, 50};
    Engine::Vector2 buttonSizeLong{105, 50};
    // Template parts the box leaves alone.
    Engine::Ref<Engine::GameObject> downloadIconObject;
    Engine::Ref<Engine::GameObject> mask;
    Engine::Ref<Engine::GameObject> image;

    static bool waitingForButton();
    static DialogButtons buttonPressed();

    void Init(const Engine::Vector2& position, const Engine::Vector2& size, DialogButtons buttons, int contentIndex,
              bool autoPosition);
    void SetText(const std::string& text);
    void SetActionOnDestroyed(BubbleNode2::Action action) { actionDestroyed = std::move(action); }
    // Records the answer and destroys the box.
    void ButtonPressed(DialogButtons button);
    void OnBecomeDestroyed() override;

    BubbleNode2* box() const;
    Engine::RichTextLabel* defaultText() const { return m_defaultText.get(); }
    // The answer bubble of that button, none when the box has no such bubble.
    BubbleNode2* AnswerBubble(DialogButtons button) const;

    void OnDestroy() override;

    static void RegisterFields(Engine::ComponentFields<VRBox>& f);

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        bool waitingForButton = false;
        DialogButtons buttonPressed = DialogButtons::none;
        // The box that raised waitingForButton last.
        const VRBox* waitingBox = nullptr;
    };
    static ClassState& Class();

private:
    void LayOutAnswer(BubbleNode2* bubble, BubbleType type, const Engine::Vector2& position,
                      const Engine::Vector2& size, DialogButtons answer, bool contractSound);

    bool m_destroying = false;
};

}  // namespace Zorvik
