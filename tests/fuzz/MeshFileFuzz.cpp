// libFuzzer target for the mesh reader (needs clang): any bytes, as a binary
// file when they begin with the binary magic and as a text file otherwise,
// either give a mesh within the reader's caps whose triangles index its
// vertices, or nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFile.h"

namespace {

Engine::Runtime& QuietRuntime() {
    static const std::unique_ptr<Engine::Runtime> runtime = [] {
        Engine::RuntimeOptions options;
        options.simulatedClock = true;
        options.name = "fuzz-mesh";
        options.dataPath = std::filesystem::temp_directory_path() / ("zorvik-fuzz-mesh-" + std::to_string(::getpid()));
        auto rt = std::make_unique<Engine::Runtime>(std::move(options));
        rt->Service<Engine::LogHub>().SetEcho(false);
        return rt;
    }();
    return *runtime;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::RuntimeScope scope(QuietRuntime());
    Engine::ResourceFile file;
    file.contents.assign(reinterpret_cast<const char*>(data), size);
    file.extension = file.contents.rfind("glTF", 0) == 0 ? ".glb" : ".gltf";
    file.name = "Fuzzed";
    file.file = file.name + file.extension;
    const auto mesh = std::dynamic_pointer_cast<Engine::Mesh>(Engine::MeshFile::FromFile(file));
    if (!mesh) return 0;
    const int vertices = mesh->vertexCount();
    if (vertices < 0 || vertices > Engine::MeshFile::kMaxVertices) std::abort();
    if (mesh->subMeshCount() < 1 || mesh->subMeshCount() > Engine::MeshFile::kMaxSubMeshes) std::abort();
    if (mesh->blendShapeCount() > Engine::MeshFile::kMaxBlendShapes) std::abort();
    for (int s = 0; s < mesh->subMeshCount(); ++s)
        for (const int i : mesh->GetTriangles(s))
            if (i < 0 || i >= vertices) std::abort();
    return 0;
}
