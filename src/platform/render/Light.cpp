/*
 * Registers the light with its type, colour, intensity, bounce intensity and range as scene-data
 * fields, and defines its destructor; it computes no lighting.
 */
#include "platform/render/Light.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::Light, "Engine.Light", Engine::Field("type", &Engine::Light::type),
                          Engine::Field("color", &Engine::Light::color),
                          Engine::Field("intensity", &Engine::Light::intensity),
                          Engine::Field("bounceIntensity", &Engine::Light::bounceIntensity),
                          Engine::Field("range", &Engine::Light::range));

namespace Engine {

Light::~Light() = default;

}  // namespace Engine
