/*
 * Switches one speech link on and off in step with the component and with a pane animator's
 * OnEnabled event. Initialize stores the targets, builds the callback and applies the current
 * state. Later changes arrive through OnEnable and OnDisable, which pass one flag to both the
 * speech service and the animator subscription, or straight from the animator, which calls
 * EnableSpeech.
 */
#include "ui/input/HandleSpeech.h"

#include "foundation/Handler.h"
#include "foundation/SupportedControls.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/input/ZorvikSpeech.h"
#include "ui/panes/UIPaneAnimator.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HandleSpeech, "Zorvik.HandleSpeech");

namespace Zorvik {

namespace {

// The pane's open and close event, where the animator has one.
template <class Animator, class H>
void Subscribe(Animator* animator, const H& handler, bool on) {
    // Decided at compile time: for an animator type whose OnEnabled cannot take this handler, the
    // function does nothing and the link follows the component alone.
    if constexpr (requires { animator->OnEnabled.Add(handler); }) {
        if (on)
            animator->OnEnabled.Add(handler);
        else
            animator->OnEnabled.Remove(handler);
    } else {
        (void)animator;
        (void)handler;
        (void)on;
    }
}

}  // namespace

void HandleSpeech::RegisterFields(Engine::ComponentFields<HandleSpeech>& f) {
    f.Add("m_bubble", &HandleSpeech::m_bubble);
    f.Add("m_animator", &HandleSpeech::m_animator);
}

void HandleSpeech::Initialize(BubbleNode2* bubble, UIPaneAnimator* animator) { Initialize(nullptr, bubble, animator); }

void HandleSpeech::Initialize(Engine::Component* label, BubbleNode2* bubble, UIPaneAnimator* animator) {
    m_bubble = Engine::Ref<BubbleNode2>(bubble);
    m_tmp = Engine::Ref<Engine::Component>(label);
    // The callback captures its own Ref instead of this component and tests it when called, so an
    // empty one makes the callback do nothing.
    Engine::Ref<BubbleNode2> said(bubble);
    m_onSaid = [said] {
        if (said) said->OnSelect(SupportedControls::Speech);
    };
    const bool on = gameObject()->activeSelf();
    EnableSpeech(on);
    EnableAnimator(animator, on);
}

void HandleSpeech::EnableSpeech(bool on) {
    if (!ZorvikSpeech::exists()) return;
    ZorvikSpeech* speech = ZorvikSpeech::instance();
    if (BubbleNode2* bubble = m_bubble.get()) {
        if (on)
            speech->EnableSelection(bubble, m_onSaid);
        else
            speech->RemoveSelection(bubble);
    } else if (Engine::Component* label = m_tmp.get()) {
        if (on)
            speech->EnableSelection(label, m_onSaid);
        else
            speech->RemoveSelection(label);
    }
}

void HandleSpeech::Follow(UIPaneAnimator* animator, bool on) {
    if (animator) Subscribe(animator, MakeHandler(this, &HandleSpeech::EnableSpeech), on);
}

void HandleSpeech::EnableAnimator(UIPaneAnimator* animator, bool on) {
    // The old animator must be unfollowed before m_animator is overwritten, since that field is
    // the component's record of where its handler is subscribed.
    if (UIPaneAnimator* old = m_animator.get(); old && old != animator) Follow(old, false);
    m_animator = Engine::Ref<UIPaneAnimator>(animator);
    // Never twice on one event.
    Follow(animator, false);
    if (on) Follow(animator, true);
}

void HandleSpeech::Apply(bool on) {
    // With neither target set there is nothing to link, so an enable that comes before Initialize
    // has no effect.
    if (!m_bubble && !m_tmp) return;
    EnableSpeech(on);
    EnableAnimator(m_animator.get(), on);
}

void HandleSpeech::OnEnable() { Apply(true); }

void HandleSpeech::OnDisable() { Apply(false); }

}  // namespace Zorvik
