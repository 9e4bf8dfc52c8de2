/*
 * Connects a bubble to the event bus from Awake to OnDestroy. One handler tells the sender that
 * its object has a bubble, the other takes a sprite for that object.
 */
#include "ui/BubbleNode2.h"

#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BubbleNode2, "Zorvik.BubbleNode2");

namespace Zorvik {

void BubbleNode2::Awake() {
    EventHandlers::Add(MakeHandler(this, &BubbleNode2::OnFindBubble));
    EventHandlers::Add(MakeHandler(this, &BubbleNode2::OnShowOnBubble));
    m_listening = true;
}

void BubbleNode2::OnDestroy() {
    // Without a prior Awake, or on a second call, there are no handlers to remove.
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(MakeHandler(this, &BubbleNode2::OnFindBubble));
    EventHandlers::Remove(MakeHandler(this, &BubbleNode2::OnShowOnBubble));
}

// The first bubble of the object answers, as a component look-up would find it.
void BubbleNode2::OnFindBubble(const void*, ProfilePictureFetcher::FindBubble& find) {
    if (!find.found && find.object == gameObject()) find.found = true;
}

void BubbleNode2::OnShowOnBubble(const void*, ProfilePictureFetcher::ShowOnBubble& show) {
    // The sprite is moved out of the event, so only the first matching bubble may take it; the
    // shown flag turns later ones away.
    if (show.shown || show.object != gameObject()) return;
    show.shown = true;
    if (show.asBackground)
        SetIconBG(std::move(show.sprite));
    else
        SetIcon(std::move(show.sprite));
}

}  // namespace Zorvik
