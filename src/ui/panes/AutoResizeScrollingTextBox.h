#pragma once
// An information card that sizes its frame to its text up to
// MaximumBoxHeight (0: no limit); taller text is shown in a window of that
// height, masked, and scrolled from its top to past its end by the card's
// scroller. Without a scroller, too tall a text keeps the last size.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"

namespace Engine {
class RectMask2D;
class RectTransform;
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class AutoScroller;
class BubbleNode2;

class AutoResizeScrollingTextBox : public BaseComponent {
public:
    Engine::Ref<Engine::RectTransform> OuterFrame;
    Engine::Vector2 InnerMargin{20, 20};
    Engine::Ref<Engine::RectTransform> InnerFrame;
    Engine::Ref<Engine::RectTransform> m_card;
    Engine::Ref<BubbleNode2> m_closeButton;
    Engine::Ref<Engine::Text> m_text;
    Engine::Ref<AutoScroller> scrolller;
    Engine::Ref<Engine::RectMask2D> mask;
    float MaximumBoxHeight = 200;
    bool startedScrolling = false;
    float m_height = 0;

    void Init(const std::string& text);
    void OnClose();

    void OnEnable() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<AutoResizeScrollingTextBox>& f);

private:
    void LayOut(float width, float height);
};

}  // namespace Zorvik
