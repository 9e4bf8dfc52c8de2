#pragma once
// A splash item that animates itself, with an optional ident sound; it
// counts as running until the sound has finished too.

#include "platform/engine/Ref.h"
#include "startup/SplashAudioSource.h"
#include "startup/SplashItem.h"

namespace Zorvik {

class SelfAnimatedSplashItem : public SplashItem {
public:
    Engine::Ref<SplashAudioSource> identAudio;
    float fadeDuration = 0.5f;

    bool isRunning() const override;
    Engine::Coroutine ExecuteSplash() override;

protected:
    bool IdentPlaying() const { return identAudio && identAudio->isPlaying(); }
    Engine::Coroutine PlayIdent();
};

}  // namespace Zorvik
