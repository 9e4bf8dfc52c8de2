/*
 * Passes a matching animation event, with its object and value, to the registered handlers in the
 * order they were added.
 */
#include "audio/AnimationDelegate.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AnimationDelegate, "Zorvik.AnimationDelegate");

namespace Zorvik {

void AnimationDelegate::RemoveOnAnimationEvent(const EventHandler& handler) {
    // Searching from the back takes the newest of several equal handlers and leaves the earlier
    // ones subscribed.
    for (std::size_t i = m_handlers.size(); i-- > 0;) {
        if (m_handlers[i] == handler) {
            m_handlers.erase(m_handlers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void AnimationDelegate::PlayAnimationAudio(const std::string& value) {
    // A copy: a handler may change the list.
    const std::vector<EventHandler> handlers = m_handlers;
    // A handler removed during this loop is still called this time; one added waits for the next
    // event.
    for (const EventHandler& h : handlers) h(gameObject(), value);
}

bool AnimationDelegate::ReceiveAnimationEvent(std::string_view functionName, const std::string& value) {
    if (functionName != "PlayAnimationAudio") return false;
    PlayAnimationAudio(value);
    return true;
}

}  // namespace Zorvik
