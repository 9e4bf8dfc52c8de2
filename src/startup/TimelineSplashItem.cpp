/*
 * Starts a timeline and reports the splash as running until it ends. ExecuteSplash waits only one
 * frame for the item and one for cleanup; the play state covers the rest.
 */
#include "startup/TimelineSplashItem.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TimelineSplashItem, "Zorvik.TimelineSplashItem",
                          Engine::Field("order", &Zorvik::SplashItem::order),
                          Engine::Field("timeline", &Zorvik::TimelineSplashItem::timeline));

namespace Zorvik {

// The flag covers the coroutine's own frames; without a timeline it is the only signal.
bool TimelineSplashItem::isRunning() const { return splashIsRunning || (timeline && timeline->state() == Engine::PlayState::Playing); }

Engine::Coroutine TimelineSplashItem::ExecuteSplash() {
    splashIsRunning = true;
    co_await ExecuteItem();
    co_await Cleanup();
    splashIsRunning = false;
}

Engine::Coroutine TimelineSplashItem::ExecuteItem() {
    if (timeline) timeline->Play();
    co_await Engine::NextFrame();
}

Engine::Coroutine TimelineSplashItem::Cleanup() { co_await Engine::NextFrame(); }

}  // namespace Zorvik
