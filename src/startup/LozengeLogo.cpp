/*
 * Plays an animated splash item in two parts that run side by side. ExecuteItem is the sequence:
 * ColourRun spawns and lights the clones, the title follows, then the template and the last clone
 * fade out. Update meanwhile turns the template while the item is running, between the two
 * rotations that Start captured. The clones stay referenced in dynamicLozenges and finalLozenge
 * until Cleanup destroys them along with the template.
 */
#include "startup/LozengeLogo.h"

#include <algorithm>
#include <string>

#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LozengeLogo, "Zorvik.LozengeLogo", Engine::Field("order", &Zorvik::SplashItem::order),
                          Engine::Field("identAudio", &Zorvik::SelfAnimatedSplashItem::identAudio),
                          Engine::Field("fadeDuration", &Zorvik::SelfAnimatedSplashItem::fadeDuration),
                          Engine::Field("image", &Zorvik::ImageLogo::image),
                          Engine::Field("Colors", &Zorvik::LozengeLogo::Colors),
                          Engine::Field("PersistantLozenge", &Zorvik::LozengeLogo::PersistantLozenge),
                          Engine::Field("LozengeRenderer", &Zorvik::LozengeLogo::LozengeRenderer));

namespace Zorvik {

namespace {
// Null is allowed, because SpawnLozenge can return null and ColourRun passes its results on
// unchecked.
void SetAlpha(const Engine::Ref<SplashSpriteRenderer>& sprite, float alpha) {
    if (sprite) sprite->color.a = alpha;
}
}  // namespace

void LozengeLogo::Start() {
    if (!PersistantLozenge) return;
    startRotation = PersistantLozenge->transform()->localRotation();
    finalRotation = startRotation * Engine::Quaternion::Euler(0, 0, -20);
}

void LozengeLogo::Update() {
    if (!isRunning() || !PersistantLozenge) return;
    PersistantLozenge->transform()->SetLocalRotation(
        Engine::Quaternion::Slerp(startRotation, finalRotation, std::min(deltaRotation, 1.0f)));
    // deltaRotation is progress, not an angle: it grows by frame time / 1.7 and passes 1 after 1.7
    // s, from when the min above holds the final pose.
    deltaRotation += static_cast<float>(Engine::Time::deltaTime() / LOZENGE_ANIM_DURATION);
}

SplashSpriteRenderer* LozengeLogo::SpawnLozenge(int index, float rotation, std::optional<float> defaultAlpha) {
    if (!PersistantLozenge) return nullptr;
    Engine::GameObject* clone = SceneObjectExt::CloneTemplate(
        PersistantLozenge.get(), PersistantLozenge->transform()->parent(), std::to_string(index), true);
    if (!clone) return nullptr;
    SplashSpriteRenderer* sprite = clone->GetComponentInChildren<SplashSpriteRenderer>(true);
    if (sprite) {
        sprite->sortingOrder = index;
        // An index outside Colors keeps the colour the clone came with. The alpha is replaced in
        // both cases.
        Engine::Color colour =
            index >= 0 && static_cast<std::size_t>(index) < Colors.size() ? Colors[index] : sprite->color;
        colour.a = defaultAlpha.value_or(0.0f);
        sprite->color = colour;
    }
    clone->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, rotation));
    return sprite;
}

Engine::Coroutine LozengeLogo::ColourRun() {
    if (identAudio) identAudio->SetEnabled(true);
    const int n = static_cast<int>(Colors.size());
    dynamicLozenges.clear();
    finalLozenge.reset();
    if (n >= 1) {
        // Spreads the clones from 340 degrees down to 20. With five colours step is 320 / 4 = 80:
        // the loop places 340, 260, 180 and 100, and finalLozenge gets the remaining 20.
        const float step = n > 1 ? 320.0f / static_cast<float>(n - 1) : 0.0f;
        float rotation = 340.0f;
        for (int i = 0; i <= n - 2; ++i) {
            dynamicLozenges.emplace_back(SpawnLozenge(i, rotation, 0.0f));
            rotation -= step;
        }
        finalLozenge = SpawnLozenge(n - 1, n > 1 ? rotation : 340.0f, 0.0f);
        if (finalLozenge) finalLozenge->transform()->SetLocalPosition(Engine::Vector3(-0.06f, 2.5f, 0));
    }
    co_await Engine::NextFrame();
    SetAlpha(LozengeRenderer, 1);
    for (auto& lozenge : dynamicLozenges) {
        SetAlpha(lozenge, 1);
        // Five colours give 1.7 / 5 = 0.34 s per lozenge, so finalLozenge lights up about 1.36 s
        // after the first. The fade is started without being awaited, so it overlaps the lighting
        // of the next lozenge.
        co_await Engine::WaitForSeconds(LOZENGE_ANIM_DURATION / n);
        std::vector<Engine::Ref<SplashSpriteRenderer>> one(1, lozenge);
        StartCoroutine(FadeSprites(std::move(one), static_cast<float>(LOZENGE_FADE_DURATION), 1, 0, false));
    }
    SetAlpha(finalLozenge, 1);
}

Engine::Coroutine LozengeLogo::ExecuteItem() {
    co_await ColourRun();
    co_await Engine::WaitForSeconds(TITLE_DELAY);
    co_await ShowLogo();
    Engine::Ref<SplashSpriteRenderer> templateSprite;
    if (PersistantLozenge) templateSprite = PersistantLozenge->GetComponentInChildren<SplashSpriteRenderer>(true);
    // The two fades are awaited in turn, so the last clone stays lit until the template has faded.
    co_await FadeSprite(this, templateSprite, static_cast<float>(LOZENGE_FADE_DURATION), 1, 0, false);
    co_await FadeSprite(this, finalLozenge, static_cast<float>(LOZENGE_FADE_DURATION), 1, 0, false);
}

Engine::Coroutine LozengeLogo::Cleanup() {
    if (PersistantLozenge) SceneObjectExt::Destroy(PersistantLozenge.get());
    for (auto& lozenge : dynamicLozenges)
        if (lozenge) SceneObjectExt::Destroy(lozenge->gameObject());
    if (finalLozenge) SceneObjectExt::Destroy(finalLozenge->gameObject());
    co_await Engine::NextFrame();
}

}  // namespace Zorvik
