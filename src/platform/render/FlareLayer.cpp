/*
 * Registers the component under its scene-data name and defines its destructor.
 */
#include "platform/render/FlareLayer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::FlareLayer, "Engine.FlareLayer");

namespace Engine {

FlareLayer::~FlareLayer() = default;

}  // namespace Engine
