/*
 * Registers the low-pass filter under its scene name and binds its cutoff and resonance keys to
 * the component's fields.
 */
#include "platform/audio/AudioLowPassFilter.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::AudioLowPassFilter, "Engine.AudioLowPassFilter",
                          Engine::Field("cutoffFrequency", &Engine::AudioLowPassFilter::cutoffField),
                          Engine::Field("lowpassResonanceQ", &Engine::AudioLowPassFilter::qField));
