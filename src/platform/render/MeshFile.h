#pragma once
// glTF 2.0 files among the resources (".glb", ".gltf") load as meshes, read
// through tinygltf. One file is one mesh: the first mesh of the file, named
// after the file.
//
//   vertices, normals, UVs    POSITION, NORMAL, TEXCOORD_0 of its primitives
//   sub-meshes                one per primitive, in order; every primitive
//                             shares the same vertex arrays (accessors)
//   skin                      the skin of the node that holds the mesh:
//                             JOINTS_0/WEIGHTS_0 as bone weights, inverse bind
//                             matrices as bind poses (one per joint)
//   blend shapes              the morph targets, named by the mesh's
//                             extras.targetNames, each one frame at weight 100
//
// glTF is right-handed with +Y up and UVs from the top-left; meshes here are
// left-handed with UVs from the bottom-left: X is mirrored (positions,
// normals, deltas and bind poses), triangle winding reversed and V flipped.
//
// A file comes from a package as readily as from the app's own folder: every
// count, offset and index is checked against what the file holds, buffers
// that point outside the file are refused, and a file that fails any check
// gives null with one error naming it.
//
// Before the glTF library sees a file, its size is capped and its JSON is
// scanned once, byte by byte: nesting deeper than kMaxJsonDepth (the
// library reads nested values recursively) or more than kMaxJsonValues
// values is refused. Before the mesh is built, what it would hold (every
// use of an accessor: one index accessor may serve every primitive, one
// delta accessor every morph target) is added up and refused past
// kMaxBuiltBytes or past kBuiltBytesPerFileByte times the file's size.

#include <cstddef>
#include <memory>

#include "platform/engine/Asset.h"

namespace Engine {

struct ResourceFile;

class MeshFile {
public:
    // Caps what one file can make us hold.
    static constexpr int kMaxVertices = 1 << 20;
    static constexpr int kMaxSubMeshes = 64;
    static constexpr int kMaxBlendShapes = 256;
    static constexpr int kMaxBones = 256;
    static constexpr int kMaxIndices = 3 * (1 << 21);
    // Caps a file before it is parsed.
    static constexpr std::size_t kMaxFileBytes = 32u << 20;
    // Caps the JSON's nesting (the library recurses on it) and its values
    // (each one a node the parser keeps).
    static constexpr int kMaxJsonDepth = 64;
    static constexpr std::size_t kMaxJsonValues = 1u << 18;
    // Caps what the built mesh may hold, in all and for the file's size.
    static constexpr std::size_t kMaxBuiltBytes = 64u << 20;
    static constexpr std::size_t kBuiltBytesPerFileByte = 16;
    static constexpr std::size_t kMinBuiltBytes = 1u << 20;

    // The resource kind; null (and an error) for a file that is not a
    // readable mesh.
    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);
};

}  // namespace Engine
