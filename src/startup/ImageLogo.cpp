/*
 * Fades splash sprites by changing their alpha once per frame, and builds the logo's sequence from
 * those fades. ExecuteItem runs ShowLogo, which fades the image in, holds it, waits for the ident
 * sound, fades it out and disables it. FadeSprite hands its single sprite to FadeSprites, which
 * takes each step's alpha from FadeAlpha.
 */
#include "startup/ImageLogo.h"

#include <algorithm>
#include <cmath>

#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ImageLogo, "Zorvik.ImageLogo", Engine::Field("order", &Zorvik::SplashItem::order),
                          Engine::Field("identAudio", &Zorvik::SelfAnimatedSplashItem::identAudio),
                          Engine::Field("fadeDuration", &Zorvik::SelfAnimatedSplashItem::fadeDuration),
                          Engine::Field("image", &Zorvik::ImageLogo::image));

namespace Zorvik {

float ImageLogo::FadeAlpha(float startAlpha, float endAlpha, double progress) {
    const double t = std::min(progress, 1.0);
    const double blend = static_cast<double>(startAlpha) + (static_cast<double>(endAlpha) - startAlpha) * t;
    // From 0 to 1, progress 0.333 gives 0.33, and 0.125 gives 0.12 because 12.5 rounds to the even
    // 12.
    const double rounded = std::nearbyint(blend * 100.0) / 100.0;  // halves to even
    return static_cast<float>(std::clamp(rounded, 0.0, 1.0));
}

Engine::Coroutine ImageLogo::FadeSprites(std::vector<Engine::Ref<SplashSpriteRenderer>> sprites, float fadeTime,
                                         float startAlpha, float endAlpha, bool destroyOnComplete) {
    // An end outside [0, 1] could never be reached by the clamped alpha.
    endAlpha = std::clamp(endAlpha, 0.0f, 1.0f);
    // If the start already equals the clamped end, the loop is skipped and no sprite's alpha is
    // written.
    float alpha = startAlpha;
    double progress = 0;
    bool reachedEnd = false;
    // Stops once the blend has reached its end even when the rounded alpha
    // differs from an end with more than two decimals.
    while (alpha != endAlpha && !reachedEnd) {
        // A 0.02 second frame in a 0.5 second fade adds 0.04. A fade time of zero or less jumps to
        // the end in the first step.
        progress = fadeTime > 0 ? progress + Engine::Time::deltaTime() / fadeTime : 1.0;
        reachedEnd = progress >= 1.0;
        alpha = FadeAlpha(startAlpha, endAlpha, progress);
        // A sprite destroyed during the fade is skipped while the others carry on.
        for (auto& sprite : sprites)
            if (sprite) sprite->color.a = alpha;
        co_await Engine::NextFrame();
    }
    if (destroyOnComplete) {
        for (auto& sprite : sprites) {
            if (!sprite) continue;
            // A sprite without a parent has no holder, so its own object is destroyed instead.
            Engine::Transform* holder = sprite->transform()->parent();
            SceneObjectExt::Destroy(holder ? holder->gameObject() : sprite->gameObject());
        }
    }
}

Engine::Coroutine ImageLogo::FadeSprite(Engine::Behaviour* context, Engine::Ref<SplashSpriteRenderer> sprite,
                                        float fadeTime, float startAlpha, float endAlpha, bool destroyOnComplete) {
    std::vector<Engine::Ref<SplashSpriteRenderer>> one(1, sprite);
    Engine::Coroutine task = FadeSprites(std::move(one), fadeTime, startAlpha, endAlpha, destroyOnComplete);
    // Without a context the fade runs inside the caller's own coroutine.
    if (!context) {
        co_await std::move(task);
        co_return;
    }
    Engine::CoroutineHandle fade = context->StartCoroutine(std::move(task));
    co_await fade;
}

Engine::Coroutine ImageLogo::ShowLogo() {
    co_await FadeSprite(this, image, fadeDuration, 0, 1, false);
    co_await Engine::WaitForSeconds(FADE_OUT_DELAY);
    // Tested only after the fixed delay, so the logo is held for at least that long and longer if
    // the sound is still playing.
    Engine::WaitWhile identPlaying([this] { return IdentPlaying(); });
    co_await identPlaying;
    co_await FadeSprite(this, image, fadeDuration, 1, 0, false);
    if (image) image->SetEnabled(false);
}

Engine::Coroutine ImageLogo::ExecuteItem() { co_await ShowLogo(); }

Engine::Coroutine ImageLogo::Cleanup() { co_await Engine::NextFrame(); }

}  // namespace Zorvik
