#include "foundation/Async.h"

#include "platform/engine/Time.h"

namespace Zorvik {

Engine::Coroutine Async::DelayedExecute(double seconds, std::function<void()> action) {
    co_await Engine::WaitForSecondsRealtime(seconds);
    if (action) action();
}

Engine::Coroutine Async::WaitFor(std::function<bool()> predicate) {
    do {
        co_await Engine::NextFrame();
    } while (!predicate());
}

Engine::Coroutine Async::WaitFor(std::function<bool()> predicate, double secondsTimeout) {
    const double end = Engine::Time::time() + secondsTimeout;
    do {
        co_await Engine::NextFrame();
    } while (!predicate() && Engine::Time::time() < end);
}

}  // namespace Zorvik
