#include "platform/render/MeshFilter.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::MeshFilter, "Engine.MeshFilter");

namespace Engine {

MeshFilter::~MeshFilter() = default;

}  // namespace Engine
