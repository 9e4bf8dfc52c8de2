#pragma once
// Links one bubble (or a text label naming a bubble) to the speech selection
// service: saying it selects the bubble with the control kind Speech. The
// link follows its pane's open state when given the pane's animator, and
// its component's enabled state. The speech service of this build hands out
// no links (ZorvikSpeech::AddSpeech), so the app makes none.

#include <functional>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Component;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class UIPaneAnimator;

class HandleSpeech : public BaseComponent {
public:
    Engine::Ref<BubbleNode2> m_bubble;
    // The text label that names the bubble, when speech goes by a label.
    Engine::Ref<Engine::Component> m_tmp;
    std::function<void()> m_onSaid;
    Engine::Ref<UIPaneAnimator> m_animator;

    void Initialize(BubbleNode2* bubble, UIPaneAnimator* animator);
    void Initialize(Engine::Component* label, BubbleNode2* bubble, UIPaneAnimator* animator);
    // Asks the service (when it exists) to enable or remove selection for
    // the bubble, else the label.
    void EnableSpeech(bool on);
    // Keeps the animator (a new one replaces the stored one) and follows or
    // stops following its open state.
    void EnableAnimator(UIPaneAnimator* animator, bool on);

    void OnEnable() override;
    void OnDisable() override;

    static void RegisterFields(Engine::ComponentFields<HandleSpeech>& f);

private:
    void Follow(UIPaneAnimator* animator, bool on);
    void Apply(bool on);
};

}  // namespace Zorvik
