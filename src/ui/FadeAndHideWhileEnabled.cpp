/*
 * Hides and restores renderers through two coroutines that work on a shared state block instead of
 * on the component. OnEnable and OnDisable copy the current settings into that block and start the
 * matching routine on the head. The hiding flag orders the two: it is raised before a hide starts
 * and lowered once the list of hidden renderers is stored, which is what a waiting unhide needs.
 */
#include "ui/FadeAndHideWhileEnabled.h"

#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "xr/fade/FadeParams.h"
#include "xr/fade/Fader.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FadeAndHideWhileEnabled, "Zorvik.FadeAndHideWhileEnabled",
                          Engine::Field("renderersToHide", &Zorvik::FadeAndHideWhileEnabled::renderersToHide),
                          Engine::Field("rootObjectsToHide", &Zorvik::FadeAndHideWhileEnabled::rootObjectsToHide),
                          Engine::Field("fadeTime", &Zorvik::FadeAndHideWhileEnabled::fadeTime),
                          Engine::Field("holdOnBlackTime", &Zorvik::FadeAndHideWhileEnabled::holdOnBlackTime));

namespace Zorvik {

namespace {

// A lasting empty list, so that code returning or binding a reference has something to refer to
// before the first hide.
const std::vector<Engine::Ref<Engine::MeshRenderer>> kNone;

FadeParams Params(float time) {
    FadeParams p;
    p.time = time;
    return p;
}

}  // namespace

const std::vector<Engine::Ref<Engine::MeshRenderer>>& FadeAndHideWhileEnabled::hiddenRenderers() const {
    return m_shared->hiddenRenderers ? *m_shared->hiddenRenderers : kNone;
}

bool FadeAndHideWhileEnabled::hiding() const { return m_shared->hiding; }

// The routines see field changes only through this copy. DoHide reads the object lists after its
// fade-out, so a Sync during that fade still changes what it hides.
void FadeAndHideWhileEnabled::Sync() {
    m_shared->renderersToHide = renderersToHide;
    m_shared->rootObjectsToHide = rootObjectsToHide;
    m_shared->fadeTime = fadeTime;
    m_shared->holdOnBlackTime = holdOnBlackTime;
}

void FadeAndHideWhileEnabled::OnEnable() {
    if (!Head::exists()) return;
    Sync();
    // Raised before the routine is started, so a disable right after this already finds a hide to
    // wait for.
    m_shared->hiding = true;
    Head::instance()->StartCoroutine(DoHide(m_shared));
}

void FadeAndHideWhileEnabled::OnDisable() {
    if (!Head::exists()) return;
    // Only the times matter to the unhide; what it switches on comes from the list the hide
    // recorded, not from the fields.
    Sync();
    Head::instance()->StartCoroutine(DoUnHide(m_shared));
}

Engine::Coroutine FadeAndHideWhileEnabled::DoHide(std::shared_ptr<Shared> s) {
    Engine::Debug::Log("DoHide FadeOut");
    auto fader = std::make_shared<Fader>();
    const FadeParams params = Params(s->fadeTime);
    co_await ScreenFade::FadeOut(fader, params);
    if (s->hiddenRenderers)
        Engine::Debug::LogError("Altert! - Already had " + std::to_string(s->hiddenRenderers->size()) +
                                " hidden renderers!");
    std::vector<Engine::Ref<Engine::MeshRenderer>> hidden;
    auto hide = [&hidden](Engine::MeshRenderer* r) {
        // Renderers already off are left out, so the unhide does not switch on something that was
        // off before. This also drops duplicates: one listed directly and again under a root is
        // off at the second visit and is recorded once.
        if (!r || !r->enabled) return;
        r->enabled = false;
        hidden.emplace_back(r);
    };
    for (const auto& r : s->renderersToHide) hide(r.get());
    for (const auto& root : s->rootObjectsToHide)
        if (Engine::GameObject* go = root.get())
            for (Engine::MeshRenderer* r : go->GetComponentsInChildren<Engine::MeshRenderer>(true)) hide(r);
    // The list must be stored before hiding is lowered, because DoUnHide reads it as soon as the
    // flag falls.
    s->hiddenRenderers = std::move(hidden);
    s->hiding = false;
    co_await Engine::WaitForSeconds(s->holdOnBlackTime);
    Engine::Debug::Log("DoHide FadeIn");
    co_await ScreenFade::FadeIn(fader, params);
    Engine::Debug::Log("DoHide DONE");
}

Engine::Coroutine FadeAndHideWhileEnabled::DoUnHide(std::shared_ptr<Shared> s) {
    // A hide still fading out has not made its list yet.
    while (s->hiding) co_await Engine::NextFrame();
    Engine::Debug::Log("DoUnHide fadeout");
    auto fader = std::make_shared<Fader>();
    const FadeParams params = Params(s->fadeTime);
    co_await ScreenFade::FadeOut(fader, params);
    // Binds to the shared list without copying it; entries whose renderer is gone are skipped in
    // the loop below, though the logged number still includes them.
    const auto& list = s->hiddenRenderers ? *s->hiddenRenderers : kNone;
    Engine::Debug::Log("Enable " + std::to_string(list.size()) + " renderers");
    for (const auto& r : list)
        if (Engine::MeshRenderer* renderer = r.get()) renderer->enabled = true;
    co_await Engine::WaitForSeconds(s->holdOnBlackTime);
    Engine::Debug::Log("DoUnHide fadein");
    co_await ScreenFade::FadeIn(fader, params);
    Engine::Debug::Log("DoUnHide DONE");
}

}  // namespace Zorvik
