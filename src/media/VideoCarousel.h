#pragma once
// Keeps an idle theatre screen from staying blank: while switched on it
// shows the carousel package's images (the movie feed's carouselFiles) one
// after the other on the screen's renderer, each faded in, held and faded
// out on the carousel material's "_Colour", with an idle pause before each
// cycle; the screen's own material comes back whenever it stops or ends a
// cycle. Each image shown to the end is reported to the analytics.
//
// NumImages is the package's file count, which can exceed the images in
// carouselFiles: a cycle ends at the last listed image, never past it.

#include <cstdint>
#include <memory>

#include "filecache/Packages.h"
#include "foundation/BaseComponent.h"
#include "platform/math/Color.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Material;
class Renderer;
class Texture2D;
}  // namespace Engine

namespace Zorvik {

class VideoCarousel : public BaseComponent {
public:
    // --- scene data ---
    std::shared_ptr<Engine::Material> origScreenMaterial;
    std::shared_ptr<Engine::Material> carouselScreenMaterial;
    float timeBetweenShowing = 5;
    float timePerImage = 5;
    float fadeInTime = 0.25f;
    float fadeOutTime = 0.5f;
    bool DoFade = true;

    // --- state ---
    Engine::Ref<Engine::Renderer> meshRenderer;
    std::int32_t NumImages = 0;
    bool isPlaying = false;
    bool showingImage = false;
    bool isLoaded = false;
    bool shouldFadeOutAndEnd = false;
    std::int32_t imageIndex = 0;
    float delayTimer = 0;
    float imageTimer = 0;
    std::shared_ptr<Engine::Texture2D> currentTexture;
    Engine::Color CurrentColour{0, 0, 0, 1};

    void EnableCarousel(bool enable);
    void ResetImageTimers() { imageTimer = 0; }
    void ResetIdleTimer() { delayTimer = 0; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void OnPackagesUpdated(const void* sender, Packages::Updated& e);
    // The images a cycle can show: the listed ones, at most NumImages.
    std::int32_t ShowableImages() const;
    void FindRenderer();
    void LoadImage(std::int32_t index);
    void OnImageBytes(std::uint64_t load, const std::vector<std::uint8_t>* bytes);
    void SetTint(const Engine::Color& colour);
    void RestoreScreen();
    bool m_subscribed = false;
    // Tells the current load's answer from one that arrives late.
    std::uint64_t m_load = 0;
};

}  // namespace Zorvik
