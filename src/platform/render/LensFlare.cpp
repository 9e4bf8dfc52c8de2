/*
 * Registers the lens flare with brightness and colour as its scene-data fields, and defines its
 * destructor.
 */
#include "platform/render/LensFlare.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::LensFlare, "Engine.LensFlare",
                          Engine::Field("brightness", &Engine::LensFlare::brightness),
                          Engine::Field("color", &Engine::LensFlare::color));

namespace Engine {

LensFlare::~LensFlare() = default;

}  // namespace Engine
