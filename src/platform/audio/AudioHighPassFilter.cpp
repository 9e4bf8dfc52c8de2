/*
 * Registers the high-pass filter under its scene name and binds its cutoff and resonance keys to
 * the component's fields.
 */
#include "platform/audio/AudioHighPassFilter.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::AudioHighPassFilter, "Engine.AudioHighPassFilter",
                          Engine::Field("cutoffFrequency", &Engine::AudioHighPassFilter::cutoffField),
                          Engine::Field("highpassResonanceQ", &Engine::AudioHighPassFilter::qField));
