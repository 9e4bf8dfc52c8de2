#pragma once
// A splash item that animates itself, with an optional ident sound; it
// counts as running until the sound has finished too.

#include "platform/engine/Ref.h"
#include "platform/audio/AudioSource.h"
#include "startup/SplashItem.h"

namespace Zorvik {

class SelfAnimatedSplashItem : public SplashItem {
public:
    // The ident sound: an engine source with its clip, played when the item runs.
    Engine::Ref<Engine::AudioSource> identAudio;
    float fadeDuration = 0.5f;

    bool isRunning() const override;
    Engine::Coroutine ExecuteSplash() override;

protected:
    bool IdentPlaying() const { return identAudio && identAudio->isPlaying(); }
    Engine::Coroutine PlayIdent();
};

}  // namespace Zorvik
