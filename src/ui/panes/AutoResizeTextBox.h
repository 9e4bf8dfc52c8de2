#pragma once
// An information card that sizes itself to its text and is closed by a
// bubble: the close bubble follows the card's height, at (170, height / 2).

#include <functional>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class RectTransform;
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class AutoResizeTextBox : public BaseComponent {
public:
    static constexpr float kCloseButtonX = 170;

    Engine::Ref<BubbleNode2> m_closeButton;
    Engine::Ref<Engine::Text> m_text;
    Engine::Ref<Engine::RectTransform> m_card;
    float m_height = 0;

    // Opens the card with the text.
    void Init(const std::string& text);
    void OnClose();

    void OnEnable() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<AutoResizeTextBox>& f);
};

// Opening and closing of both cards: through the card's pane animator when
// it has one, else by showing or hiding it; and the close bubble that an
// enabled card gets.
struct CardOpening {
    static void Open(BaseComponent& card);
    static void Close(BaseComponent& card);
    static void ArmCloseButton(BubbleNode2* closeButton, std::function<void()> close);
};

}  // namespace Zorvik
