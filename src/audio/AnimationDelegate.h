#pragma once
// Turns the animation events of an animator on the same object into
// OnAnimationEvent (object, value) for whoever listens.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/Handler.h"
#include "platform/animation/AnimationEventReceiver.h"

namespace Zorvik {

class AnimationDelegate : public BaseComponent, public Engine::AnimationEventReceiver {
public:
    using EventHandler = Handler<void(Engine::GameObject*, const std::string&)>;

    // Appends; a handler added twice is called twice.
    void AddOnAnimationEvent(const EventHandler& handler) { m_handlers.push_back(handler); }
    // Takes away the last handler equal to `handler`.
    void RemoveOnAnimationEvent(const EventHandler& handler);
    std::size_t OnAnimationEventCount() const { return m_handlers.size(); }

    void PlayAnimationAudio(const std::string& value);
    bool ReceiveAnimationEvent(std::string_view functionName, const std::string& value) override;

private:
    std::vector<EventHandler> m_handlers;
};

}  // namespace Zorvik
