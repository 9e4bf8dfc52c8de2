/*
 * Blends prepared light harmonics into the engine's baked probes. ProcessProbes fills three stored
 * arrays; at run time Start launches a coroutine that waits for the probe set and has CreateCached
 * turn those arrays into five caches. Update blends the caches using layerColour and hands the
 * result to the engine, and OnDisable puts the cached base back. The caches must match the
 * engine's probe count, or nothing is blended or reverted.
 */
#include "experiences/lighting/DynamicLightProbeLayers.h"

#include <cstddef>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

using Zorvik::DynamicLightProbeLayers;
ZORVIK_REGISTER_COMPONENT(DynamicLightProbeLayers, "Zorvik.DynamicLightProbeLayers",
                          Engine::Field("bakeLightColour", &DynamicLightProbeLayers::bakeLightColour),
                          Engine::Field("bakeDirectionalIntensity", &DynamicLightProbeLayers::bakeDirectionalIntensity),
                          Engine::Field("bakeAmbientIntensity", &DynamicLightProbeLayers::bakeAmbientIntensity),
                          Engine::Field("liveAmbientIntensity", &DynamicLightProbeLayers::liveAmbientIntensity),
                          Engine::Field("screenObject", &DynamicLightProbeLayers::screenObject),
                          Engine::Field("layerColour", &DynamicLightProbeLayers::layerColour),
                          Engine::Field("IgnoreBaseBake", &DynamicLightProbeLayers::IgnoreBaseBake),
                          Engine::Field("baseLightCoefficients", &DynamicLightProbeLayers::baseLightCoefficients),
                          Engine::Field("layerLightCoefficients", &DynamicLightProbeLayers::layerLightCoefficients),
                          Engine::Field("ambientLightCoefficients", &DynamicLightProbeLayers::ambientLightCoefficients));

namespace Zorvik {

namespace {

using SH = Engine::SphericalHarmonicsL2;

// An index past the end gives default harmonics instead of reading outside the array, so a shorter
// ambient or layer array adds no light to the later probes.
SH FromStored(const std::vector<SphericalHarmonicsL2_Serializable>& stored, std::size_t i) {
    SH sh;
    if (i < stored.size()) stored[i].WriteTo(sh);
    return sh;
}

// Keeps one channel's nine coefficients and zeroes the other two.
SH OnlyChannel(const SH& sh, int channel) {
    SH out;
    for (int k = 0; k < SH::kCoefficients; ++k) out(channel, k) = sh(channel, k);
    return out;
}

// out += in * w over the 27 floats.
inline void MultiplyAdd(float* out, const float* in, float w) {
    for (int i = 0; i < SH::kChannels * SH::kCoefficients; ++i) out[i] += in[i] * w;
}

}  // namespace

std::vector<SphericalHarmonicsL2_Serializable> DynamicLightProbeLayers::CopyArray(const std::vector<SH>& source) {
    std::vector<SphericalHarmonicsL2_Serializable> out(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) out[i].CopyFrom(source[i]);
    return out;
}

void DynamicLightProbeLayers::ProcessProbes() {
    if (!screenObject) {
        Engine::Debug::LogError("DynamicLightProbeLayers: screenObject not set on " + QualifiedName());
        return;
    }
    const std::vector<SH> baked = Engine::LightProbes::bakedProbes();
    const std::vector<Engine::Vector3> positions = Engine::LightProbes::positions();
    // Takes the probes as they stand now. Run after a colour has been applied, this would store
    // the tinted result as the new base.
    baseLightCoefficients = CopyArray(baked);
    const Engine::Vector3 screen = screenObject->transform()->position();
    std::vector<SH> layers(positions.size()), ambients(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // The direction runs from the probe to the screen: a screen at (0, 2, 5) and a probe at
        // (0, 2, 1) give (0, 0, 4), normalised to (0, 0, 1).
        const Engine::Vector3 d = (screen - positions[i]).normalized();
        ambients[i].AddAmbientLight(bakeLightColour * bakeAmbientIntensity);
        layers[i].AddDirectionalLight(d, bakeLightColour, bakeDirectionalIntensity);
    }
    layerLightCoefficients = CopyArray(layers);
    ambientLightCoefficients = CopyArray(ambients);
}

void DynamicLightProbeLayers::CreateCached() {
    const std::size_t n = static_cast<std::size_t>(Engine::LightProbes::count());
    // All five caches get the same length here, so ApplyLayerColourInternal can check two of them
    // and index all five.
    baseCached.assign(n, SH{});
    ambientCached.assign(n, SH{});
    layerRCached.assign(n, SH{});
    layerGCached.assign(n, SH{});
    layerBCached.assign(n, SH{});
    // Each stored array is bounded on its own: a scene whose arrays differ in
    // length must not read past the shorter one.
    for (std::size_t i = 0; i < n && i < baseLightCoefficients.size(); ++i) {
        baseCached[i] = FromStored(baseLightCoefficients, i);
        ambientCached[i] = FromStored(ambientLightCoefficients, i);
        const SH layer = FromStored(layerLightCoefficients, i);
        // Splitting by channel lets one weight scale a whole entry: the red cache holds zeros for
        // green and blue, so c.r cannot change those.
        layerRCached[i] = OnlyChannel(layer, 0);
        layerGCached[i] = OnlyChannel(layer, 1);
        layerBCached[i] = OnlyChannel(layer, 2);
    }
    CacheInitialised = true;
}

void DynamicLightProbeLayers::ApplyLayerColour(const Engine::Color& colour) {
    CreateCached();
    ApplyLayerColourInternal(colour);
    Engine::Debug::Log("Wrote new probe colours");
}

void DynamicLightProbeLayers::ApplyLayerColourInternal(const Engine::Color& c) {
    // Update can run before the coroutine has built the caches; such frames leave the engine's
    // probes alone.
    if (!CacheInitialised || !Engine::LightProbes::exists()) return;
    const std::size_t n = static_cast<std::size_t>(Engine::LightProbes::count());
    // With another probe count the loop could index past the caches, so nothing is written until
    // CreateCached has run again.
    if (n != baseCached.size() || n != layerRCached.size()) return;
    m_combined.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        SH& out = m_combined[i];
        // The buffer still holds the previous frame's result. Each entry must be assigned before
        // the four additions, or light would pile up frame after frame.
        if (IgnoreBaseBake)
            out = SH{};
        else
            out = baseCached[i];
        float* o = &out.coefficients[0][0];
        // For a red coefficient with base 0.2, layer 0.8 and ambient 0.1, c.r = 0.5 and a live
        // weight of 0.001 give 0.2 + 0.4 + 0.0001 = 0.6001.
        MultiplyAdd(o, &layerRCached[i].coefficients[0][0], c.r);
        MultiplyAdd(o, &layerGCached[i].coefficients[0][0], c.g);
        MultiplyAdd(o, &layerBCached[i].coefficients[0][0], c.b);
        MultiplyAdd(o, &ambientCached[i].coefficients[0][0], liveAmbientIntensity);
    }
    Engine::LightProbes::SetBakedProbes(m_combined);
}

void DynamicLightProbeLayers::RevertProbes() {
    const std::size_t n = static_cast<std::size_t>(Engine::LightProbes::count());
    // What goes back is the stored bake held in the cache, not a copy of the engine's probes taken
    // at load.
    if (Engine::LightProbes::exists() && CacheInitialised && baseCached.size() == n) {
        Engine::LightProbes::SetBakedProbes(baseCached);
        Engine::Debug::Log("Rewrote original values back in");
    } else {
        Engine::Debug::LogError("Cached probes and baked probes are of unequal length, cannot revert.");
    }
}

Engine::Coroutine DynamicLightProbeLayers::WaitForProbesAndCache() {
    while (!Engine::LightProbes::exists()) co_await Engine::NextFrame();
    Engine::Debug::Log("Lightprobe data is loaded");
    CreateCached();
}

void DynamicLightProbeLayers::OnEnable() {
    // Black removes the screen part until something sets a colour; base and ambient are still
    // written.
    layerColour = Engine::Color(0, 0, 0, 1);
    layersChanged = false;
}

void DynamicLightProbeLayers::Start() { StartCoroutine(WaitForProbesAndCache()); }

void DynamicLightProbeLayers::Update() {
    ApplyLayerColourInternal(layerColour);
    layersChanged = true;
}

void DynamicLightProbeLayers::OnDisable() {
    // If no Update has run since enabling, there is nothing to undo.
    if (!layersChanged) return;
    RevertProbes();
    layersChanged = false;
}

}  // namespace Zorvik
