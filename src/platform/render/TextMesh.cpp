#include "platform/render/TextMesh.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::TextMesh, "Engine.TextMesh", Engine::Field("text", &Engine::TextMesh::text),
                          Engine::Field("color", &Engine::TextMesh::color),
                          Engine::Field("fontSize", &Engine::TextMesh::fontSize),
                          Engine::Field("characterSize", &Engine::TextMesh::characterSize),
                          Engine::Field("anchor", &Engine::TextMesh::anchor));

namespace Engine {

TextMesh::~TextMesh() = default;

}  // namespace Engine
