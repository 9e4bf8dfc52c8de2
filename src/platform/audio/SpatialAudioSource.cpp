/*
 * Registers the spatial source component with the engine's registry and ties nine field names to
 * its members; the class has no other code of its own, since its values are plain data for others
 * to read.
 */
#include "platform/audio/SpatialAudioSource.h"

#include "platform/engine/ComponentRegistry.h"

// Scene data refers to the component by this name, so it must not change with the class name. A
// new setting needs its own Field entry here.
ZORVIK_REGISTER_COMPONENT(Engine::SpatialAudioSource, "Engine.SpatialAudioSource",
                          Engine::Field("nearFieldOverride", &Engine::SpatialAudioSource::nearFieldOverride),
                          Engine::Field("nearFieldThreshold", &Engine::SpatialAudioSource::nearFieldThreshold),
                          Engine::Field("farFieldThreshold", &Engine::SpatialAudioSource::farFieldThreshold),
                          Engine::Field("directional", &Engine::SpatialAudioSource::directional),
                          Engine::Field("innerConeAngle", &Engine::SpatialAudioSource::innerConeAngle),
                          Engine::Field("outerConeAngle", &Engine::SpatialAudioSource::outerConeAngle),
                          Engine::Field("maxAttenuation", &Engine::SpatialAudioSource::maxAttenuation),
                          Engine::Field("hfMaxAttenuation", &Engine::SpatialAudioSource::hfMaxAttenuation),
                          Engine::Field("hfCutoff", &Engine::SpatialAudioSource::hfCutoff));
