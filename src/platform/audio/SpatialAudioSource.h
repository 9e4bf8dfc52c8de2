#pragma once
// Stand-in for the spatial-audio renderer's per-source object, on a sound
// object beside its AudioSource: marks the source as spatialised (see
// SpatialAudioListener) and holds the renderer's nine per-source settings.
// Of those, maxAttenuation (dB, applied when > 0) caps how far distance
// roll-off can lower the source; the others are kept for the renderer and
// do not change the mix. Scene data names it "Engine.SpatialAudioSource".

#include "platform/engine/Behaviour.h"

namespace Engine {

class SpatialAudioSource : public Behaviour {
public:
    bool nearFieldOverride = false;
    float nearFieldThreshold = 0.5f;  // metres
    float farFieldThreshold = 5.0f;   // metres
    bool directional = false;
    float innerConeAngle = 360.0f;    // degrees
    float outerConeAngle = 360.0f;    // degrees
    float maxAttenuation = 0.0f;      // dB; 0 = no cap
    float hfMaxAttenuation = 0.0f;    // dB
    float hfCutoff = 10000.0f;        // Hz
};

}  // namespace Engine
