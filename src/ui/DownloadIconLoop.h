#pragma once
// An animated download arrow: the arrow fills over a second, then empties
// over the next (value runs 0..2 and wraps); the icons fade up half a second
// after it is enabled.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Image;
}

namespace Zorvik {

class DownloadIconLoop : public BaseComponent {
public:
    Engine::Ref<Engine::Image> animatingArrow;
    Engine::Ref<Engine::Image> fixedIcon;
    float value = 0;

    // Both images to alpha 1 over 0.5 s.
    void FadeUp();

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    Engine::Coroutine FadeUpLater();
    Engine::Coroutine Fade(float to, double seconds);
    void SetAlpha(float alpha);
    Engine::CoroutineHandle m_fade;
};

}  // namespace Zorvik
