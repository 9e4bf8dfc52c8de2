/*
 * Assembles a quad object from a mesh filter and a mesh renderer, giving each quad a newly made
 * material.
 */
#include "platform/render/Primitive.h"

#include <memory>
#include <stdexcept>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace Engine {

GameObject* Primitive::Create(PrimitiveType type) {
    // Refused before the object is created, so a throw leaves no half-built object behind in the
    // scene.
    if (type != PrimitiveType::Quad) throw std::invalid_argument("only the quad primitive is available");
    auto* go = GameObject::Create("Quad");
    go->AddComponent<MeshFilter>()->sharedMesh = Mesh::Builtin("Quad");
    auto shader = Shader::Find("Standard");
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(shader ? std::make_shared<Material>(shader)
                                                               : std::make_shared<Material>("Default-Material"));
    return go;
}

}  // namespace Engine
