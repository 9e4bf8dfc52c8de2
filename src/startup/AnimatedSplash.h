#pragma once
// The splash of the first scene: brings up the pre-boot, waits for the
// sub-scene loader and the audio system, plays the splash items in order,
// covers the view with its fade-out sprite and loads the default
// experience's scene in the background, activating it once the load is
// complete apart from activation.

#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "startup/SplashItem.h"
#include "startup/SplashSpriteRenderer.h"

namespace Zorvik {

class AnimatedSplash : public BaseComponent {
public:
    static constexpr double TITLE_DELAY = 0.4;
    static constexpr double FADE_OUT_DELAY = 1.35;
    static constexpr double FADE_OUT_DURATION = 0.2;
    // Pause between the loader being ready and the first item.
    static constexpr double START_DELAY = 0.2;
    // The load reports this progress once complete apart from activation.
    static constexpr float HELD_LOAD_PROGRESS = 0.9f;

    // Faded in over the splash at its end.
    Engine::Ref<SplashSpriteRenderer> FadeOut;
    // The splash items of the loaded scenes, in run order.
    std::vector<Engine::Ref<SplashItem>> splashItems;

    void Awake() override;
    void Start() override;

    // Finds the active splash items and sorts them by order (stable).
    void RegisterSplashItems();

private:
    Engine::Coroutine InitSplash();
    Engine::Coroutine DoSplash();
    Engine::Coroutine WaitForMultiScene();
    Engine::Coroutine RunSplash();
};

}  // namespace Zorvik
