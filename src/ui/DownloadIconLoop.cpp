/*
 * Runs two independent animations on a download icon: Update drives the arrow's fill from value,
 * while a chain of coroutines drives the alpha of both images. Start makes the images invisible,
 * and each enable waits before handing over to FadeUp. The two write different image properties,
 * so neither disturbs the other.
 */
#include "ui/DownloadIconLoop.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DownloadIconLoop, "Zorvik.DownloadIconLoop",
                          Engine::Field("animatingArrow", &Zorvik::DownloadIconLoop::animatingArrow),
                          Engine::Field("fixedIcon", &Zorvik::DownloadIconLoop::fixedIcon));

namespace Zorvik {

void DownloadIconLoop::SetAlpha(float alpha) {
    for (Engine::Image* i : {animatingArrow.get(), fixedIcon.get()})
        if (i) i->color.a = alpha;
}

void DownloadIconLoop::Start() { SetAlpha(0); }

void DownloadIconLoop::OnEnable() { StartCoroutine(FadeUpLater()); }

Engine::Coroutine DownloadIconLoop::FadeUpLater() {
    co_await Engine::WaitForSeconds(0.5);
    FadeUp();
}

void DownloadIconLoop::FadeUp() {
    // Ends an earlier fade first, so that two fades do not both write the alpha.
    StopCoroutine(m_fade);
    m_fade = StartCoroutine(Fade(1, 0.5));
}

Engine::Coroutine DownloadIconLoop::Fade(float to, double seconds) {
    const float from = animatingArrow ? animatingArrow->color.a : (fixedIcon ? fixedIcon->color.a : 0.0f);
    double t = 0;
    while (t < seconds) {
        co_await Engine::NextFrame();
        t += Engine::Time::unscaledDeltaTime();
        // The ratio is capped at 1, so the last step lands exactly on the target: from 0 to 1 over
        // 0.5 s, t = 0.25 gives 0.5 and t = 0.52 gives 1.
        SetAlpha(from + (to - from) * static_cast<float>(std::min(t / seconds, 1.0)));
    }
}

void DownloadIconLoop::Update() {
    value += static_cast<float>(Engine::Time::deltaTime());
    if (value > 2) value = 0;
    Engine::Image* arrow = animatingArrow.get();
    if (!arrow) return;
    if (value < 1) {
        arrow->fillOrigin = 1;
        // The fill origin differs in the two halves: value 0.5 fills 0.35 from origin 1, value 1.5
        // leaves 0.625 from origin 0.
        arrow->fillAmount = value * 0.7f;
    } else {
        arrow->fillOrigin = 0;
        arrow->fillAmount = 1 - (value - 1) * 0.75f;
    }
}

}  // namespace Zorvik
