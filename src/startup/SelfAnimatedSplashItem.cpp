#include "startup/SelfAnimatedSplashItem.h"

namespace Zorvik {

bool SelfAnimatedSplashItem::isRunning() const { return splashIsRunning || IdentPlaying(); }

Engine::Coroutine SelfAnimatedSplashItem::PlayIdent() {
    if (!identAudio) co_return;
    // An enabled source plays on awake; one that does not is started.
    identAudio->SetEnabled(true);
    if (!identAudio->isPlaying()) identAudio->Play();
    co_await Engine::NextFrame();
}

Engine::Coroutine SelfAnimatedSplashItem::ExecuteSplash() {
    splashIsRunning = true;
    co_await PlayIdent();
    co_await ExecuteItem();
    splashIsRunning = false;
    co_await Engine::WaitForEndOfFrame();
    co_await Cleanup();
}

}  // namespace Zorvik
