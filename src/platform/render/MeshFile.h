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

    // The resource kind; null (and an error) for a file that is not a
    // readable mesh.
    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);
};

}  // namespace Engine
