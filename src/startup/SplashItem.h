#pragma once
// One logo animation of the splash. The splash sorts the items by `order`
// (equal orders keep scene order) and, for each in turn, calls Run, waits
// while isRunning and then pauses TITLE_DELAY.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class SplashItem : public BaseComponent {
public:
    static constexpr double TITLE_DELAY = 0.4;
    static constexpr double FADE_OUT_DELAY = 1.35;

    int order = 0;
    bool splashIsRunning = false;

    virtual bool isRunning() const { return splashIsRunning; }
    virtual Engine::Coroutine ExecuteSplash() = 0;
    virtual Engine::Coroutine ExecuteItem() = 0;
    virtual Engine::Coroutine Cleanup() = 0;

    // Marks the item running and starts ExecuteSplash as a task on it.
    void Run();
};

}  // namespace Zorvik
