#pragma once
// Waits written as resumable tasks (main thread).

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/Coroutine.h"

namespace Zorvik {

class Async {
public:
    // Waits seconds of real time (not scaled), then calls action.
    static Engine::Coroutine DelayedExecute(double seconds, std::function<void()> action);
    // The same, calling action with the given arguments.
    template <class F, class... Args>
        requires(sizeof...(Args) > 0 && std::is_invocable_v<F&, Args&...>)
    static Engine::Coroutine DelayedExecute(double seconds, F action, Args... arguments) {
        return DelayedExecute(seconds, std::function<void()>([action = std::move(action),
                                                              args = std::make_tuple(std::move(arguments)...)]() mutable {
            std::apply(action, args);
        }));
    }

    // Waits one frame without testing, then ends in the first frame the predicate holds.
    static Engine::Coroutine WaitFor(std::function<bool()> predicate);
    // The same, also ending once the scaled frame time reaches its start plus
    // secondsTimeout; it does not tell which ended it.
    static Engine::Coroutine WaitFor(std::function<bool()> predicate, double secondsTimeout);
};

}  // namespace Zorvik
