#pragma once
// The lozenge logo: a run of coloured lozenges spawned from a template, lit
// one after another while the template turns by 20 degrees, then the title
// image as an image logo, then the last lozenges fade.

#include <optional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "startup/ImageLogo.h"

namespace Zorvik {

class LozengeLogo : public ImageLogo {
public:
    static constexpr double LOZENGE_ANIM_DURATION = 1.7;
    static constexpr double LOZENGE_FADE_DURATION = 0.3;

    // One colour per lozenge.
    std::vector<Engine::Color> Colors;
    // The template lozenge, visible from the start.
    Engine::Ref<Engine::GameObject> PersistantLozenge;
    Engine::Ref<SplashSpriteRenderer> LozengeRenderer;

    Engine::Quaternion startRotation = Engine::Quaternion::identity;
    Engine::Quaternion finalRotation = Engine::Quaternion::identity;
    float deltaRotation = 0;

    std::vector<Engine::Ref<SplashSpriteRenderer>> dynamicLozenges;
    Engine::Ref<SplashSpriteRenderer> finalLozenge;

    void Start() override;
    void Update() override;

    Engine::Coroutine ExecuteItem() override;
    Engine::Coroutine Cleanup() override;

    // A clone of the template named by the index, under the template's
    // parent, turned by `rotation` degrees about z, tinted with the index's
    // colour at defaultAlpha (0 when none). Null without a template.
    SplashSpriteRenderer* SpawnLozenge(int index, float rotation, std::optional<float> defaultAlpha = std::nullopt);

private:
    Engine::Coroutine ColourRun();
};

}  // namespace Zorvik
