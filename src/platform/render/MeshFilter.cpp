/*
 * Registers the mesh filter under the name scene data uses, with its mesh as the one listed field.
 */
#include "platform/render/MeshFilter.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::MeshFilter, "Engine.MeshFilter",
                          Engine::Field("sharedMesh", &Engine::MeshFilter::sharedMesh));

namespace Engine {

MeshFilter::~MeshFilter() = default;

}  // namespace Engine
