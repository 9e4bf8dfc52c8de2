#pragma once
// A splash item that plays a timeline and runs until it stops playing.

#include "platform/animation/PlayableDirector.h"
#include "platform/engine/Ref.h"
#include "startup/SplashItem.h"

namespace Zorvik {

class TimelineSplashItem : public SplashItem {
public:
    Engine::Ref<Engine::PlayableDirector> timeline;

    bool isRunning() const override;
    Engine::Coroutine ExecuteSplash() override;
    Engine::Coroutine ExecuteItem() override;
    Engine::Coroutine Cleanup() override;
};

}  // namespace Zorvik
