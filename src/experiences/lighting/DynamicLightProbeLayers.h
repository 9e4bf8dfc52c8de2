#pragma once
// Lights avatars and moving objects with a layer that follows a screen's
// colour: every frame while enabled, the engine's baked probes are rewritten
// as the stored baked harmonics plus the stored screen light weighted by
// `layerColour` per channel plus a weak ambient part. Disabling writes the
// baked harmonics back.
//
// The three stored arrays hold one entry per engine probe, in the engine's
// probe order (ProcessProbes bakes them from the probes as they are). At run
// time the layer light is split into one cache per colour channel, so a
// frame is four multiply-adds of 27 floats per probe and one hand-over of the
// whole array.

#include <vector>

#include "experiences/lighting/SphericalHarmonicsL2_Serializable.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/LightProbes.h"

namespace Zorvik {

class DynamicLightProbeLayers : public BaseComponent {
public:
    using SH = Engine::SphericalHarmonicsL2;

    // --- Scene data ---
    Engine::Color bakeLightColour{1, 1, 1, 1};
    float bakeDirectionalIntensity = 1.0f;
    float bakeAmbientIntensity = 0.1f;
    float liveAmbientIntensity = 0.001f;
    Engine::Ref<Engine::GameObject> screenObject;
    // Reset to black on enable; the scene's animation drives it (alpha unused).
    Engine::Color layerColour{0, 0, 0, 1};
    bool IgnoreBaseBake = false;
    std::vector<SphericalHarmonicsL2_Serializable> baseLightCoefficients;
    std::vector<SphericalHarmonicsL2_Serializable> layerLightCoefficients;
    std::vector<SphericalHarmonicsL2_Serializable> ambientLightCoefficients;

    // --- Run time ---
    bool layersChanged = false;
    std::vector<SH> baseCached, ambientCached, layerRCached, layerGCached, layerBCached;
    bool CacheInitialised = false;

    // Bakes the three arrays from the engine's probes and screenObject's
    // position (an edit-time step).
    void ProcessProbes();
    static std::vector<SphericalHarmonicsL2_Serializable> CopyArray(const std::vector<SH>& source);
    // The five caches, one entry per engine probe; probes beyond the stored
    // arrays stay black.
    void CreateCached();
    // Rebuilds the caches, applies the colour once and logs it.
    void ApplyLayerColour(const Engine::Color& colour);
    // Writes base + red x r + green x g + blue x b + ambient x live weight
    // (base left out with IgnoreBaseBake); skipped unless the caches match
    // the engine's probe count.
    void ApplyLayerColourInternal(const Engine::Color& colour);
    // Writes the cached baked harmonics back, or logs why it cannot.
    void RevertProbes();
    // Waits frame by frame for the engine's probe set, then builds the caches.
    Engine::Coroutine WaitForProbesAndCache();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // The frame's result, kept to spare an allocation per frame.
    std::vector<SH> m_combined;
};

}  // namespace Zorvik
