/*
 * Registers the render module's component types and the resource kinds that load its files. One
 * list macro names the component types and is expanded twice, first to declare their registration
 * functions and then to call them. The resource kinds follow, each with a test on the file
 * extension and a loader function.
 */
#include "platform/render/RenderComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/render/SpriteFile.h"
#include "platform/render/MeshFile.h"
#include "platform/render/TextureFile.h"
#include "platform/render/Camera.h"
#include "platform/render/ComputeShader.h"
#include "platform/render/FlareLayer.h"
#include "platform/render/LensFlare.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/LightProbeGroup.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Skybox.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/xr/XrComponents.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_RENDER_COMPONENTS(X) \
    X(Engine::Camera)               \
    X(Engine::FlareLayer)           \
    X(Engine::LensFlare)            \
    X(Engine::LODGroup)             \
    X(Engine::Light)                \
    X(Engine::LightProbeGroup)      \
    X(Engine::LineRenderer)         \
    X(Engine::MeshFilter)           \
    X(Engine::MeshRenderer)         \
    X(Engine::SkinnedMeshRenderer)  \
    X(Engine::Skybox)               \
    X(Engine::SpriteRenderer)       \
    X(Engine::TextMesh)

// Expanded outside the namespace because the list spells its types with the Engine:: prefix. A
// type added to the list gets both its declaration here and its call below, and still needs the
// registration macro in its own .cpp.
ZORVIK_RENDER_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

// The work sits in the initialiser of a local static, which the language runs once even if several
// threads arrive together. If it throws, the static stays uninitialised and the next call starts
// again from the first registration.
void RegisterRenderComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        RegisterXrComponents();
        ZORVIK_RENDER_COMPONENTS(ZORVIK_CALL_COMPONENT)
        // Shaders before materials: a material names its shader.
        Resources::RegisterKind({"Shader", 50, [](std::string_view e) { return e == ".shader"; }, &Shader::FromFile});
        Resources::RegisterKind({"Material", 60, [](std::string_view e) { return e == ".mat"; }, &Material::FromFile});
        // The extension test is an exact, case-sensitive comparison that includes the dot.
        Resources::RegisterKind({"Sprite", 70, [](std::string_view e) { return e == ".sprite"; }, &SpriteFile::FromFile});
        Resources::RegisterKind({"Texture", 80, [](std::string_view e) { return e == ".png"; }, &TextureFile::FromFile});
        Resources::RegisterKind({"ComputeShader", 86, [](std::string_view e) { return e == ".compute"; },
                                 &ComputeShader::FromFile});
        Resources::RegisterKind({"RenderTexture", 85, [](std::string_view e) { return e == ".rendertexture"; },
                                 &RenderTexture::FromFile});
        // Two extensions share this one kind and its loader.
        Resources::RegisterKind({"Mesh", 90, [](std::string_view e) { return e == ".glb" || e == ".gltf"; }, &MeshFile::FromFile});
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
