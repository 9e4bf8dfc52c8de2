#pragma once
// A splash item that fades a logo image in, holds it, waits for the ident
// sound and fades it out. Its sprite fades also serve the splash's own
// closing fade.

#include <vector>

#include "platform/engine/Ref.h"
#include "startup/SelfAnimatedSplashItem.h"
#include "startup/SplashSpriteRenderer.h"

namespace Zorvik {

class ImageLogo : public SelfAnimatedSplashItem {
public:
    Engine::Ref<SplashSpriteRenderer> image;

    Engine::Coroutine ExecuteItem() override;
    Engine::Coroutine Cleanup() override;

    // Runs FadeSprites on the one sprite as a task of `context` and waits for it.
    static Engine::Coroutine FadeSprite(Engine::Behaviour* context, Engine::Ref<SplashSpriteRenderer> sprite,
                                        float fadeTime, float startAlpha, float endAlpha, bool destroyOnComplete);
    // Moves the sprites' alpha from startAlpha to endAlpha over fadeTime of
    // game time, one step per frame starting at once, each alpha rounded to
    // two decimals. With destroyOnComplete, each sprite's holder (the parent
    // of the sprite's object) is destroyed at the end.
    static Engine::Coroutine FadeSprites(std::vector<Engine::Ref<SplashSpriteRenderer>> sprites, float fadeTime,
                                         float startAlpha, float endAlpha, bool destroyOnComplete);
    // The alpha of one fade step: the blend at progress (1 beyond 1), rounded
    // to two decimals (halves to even), clamped to [0, 1].
    static float FadeAlpha(float startAlpha, float endAlpha, double progress);

protected:
    // ExecuteItem's own steps, for subclasses that run them inside theirs.
    Engine::Coroutine ShowLogo();
};

}  // namespace Zorvik
