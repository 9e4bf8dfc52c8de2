#pragma once
// Merges a list of meshes into one, moving each source's texture
// coordinates into its region of the shared atlas. The skinned form also
// merges bones (by identity, in order of first appearance), bind poses and
// bone weights so that the merged mesh follows the same skeleton. Sources
// are never changed: every merge works on snapshots.
//
// Every bone weight of the merged mesh names a merged bone: an influence on
// a bone the merged list lacks (or an empty bone entry) is logged and
// moved to the source's root bone rather than written as -1.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "avatar/assembly/stitching/ImageSize.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector2.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture.h"

namespace Zorvik {

class MeshStitcher {
public:
    // Follows the app's high-detail flag (start-up layer), which is off in
    // this build; computations take it as a parameter so both sizes are testable.
    static constexpr bool kHD = false;
    static constexpr int BlockSize(bool hd = kHD) { return hd ? 1024 : 512; }

    class UVRemapper {
    public:
        // The whole atlas.
        UVRemapper() = default;
        UVRemapper(Engine::Vector2 bottom_left, Engine::Vector2 top_right);
        // The corner plus the texture's size over the atlas side; no texture
        // (or not a plain 2D one) gives an empty region at the corner.
        UVRemapper(Engine::Vector2 bottom_left, const Engine::Texture* texture, bool hd = kHD);
        // One region per sub-mesh; lists of different lengths log and give
        // the empty region at (0, 0).
        UVRemapper(std::vector<Engine::Vector2> bottom_lefts, std::vector<ImageSize> sizes, bool hd = kHD);

        static UVRemapper Default() { return {}; }
        static float UVWidth(const Engine::Texture* texture, bool hd = kHD);
        static float UVHeight(const Engine::Texture* texture, bool hd = kHD);

        Engine::Vector2 m_bottom_left{0, 0};
        Engine::Vector2 m_top_right{1, 1};
        std::optional<std::vector<ImageSize>> m_sizes;
        std::vector<Engine::Vector2> m_bottom_lefts;
        std::vector<Engine::Vector2> m_top_rights;
    };

    struct SkinnedMeshUVPair {
        SkinnedMeshUVPair(Engine::SkinnedMeshRenderer* smr, std::optional<UVRemapper> map = UVRemapper::Default())
            : m_smr(smr), m_uv_remap_info(std::move(map)) {}
        Engine::Ref<Engine::SkinnedMeshRenderer> m_smr;
        std::optional<UVRemapper> m_uv_remap_info;  // none: coordinates stay
    };
    struct MeshUVPair {
        MeshUVPair(Engine::MeshFilter* mf, std::optional<UVRemapper> map = UVRemapper::Default())
            : m_mf(mf), m_uv_remap_info(std::move(map)) {}
        Engine::Ref<Engine::MeshFilter> m_mf;
        std::optional<UVRemapper> m_uv_remap_info;
    };

    struct MeshCache {
        std::shared_ptr<Engine::Mesh> sharedMesh;
        std::shared_ptr<Engine::Mesh> bakedMesh;
        int vertexCount = -1;
        std::vector<Engine::Vector3> vertices;
        std::vector<Engine::Vector3> normals;
        std::vector<Engine::Vector4> tangents;
        std::vector<int> triangles;
        std::vector<Engine::Vector2> uv;
        // Reads the arrays of bakedMesh, each made one entry per vertex (a
        // short array is padded with zeros) so that the merged arrays line up.
        void cacheNow();
    };

    static void stitchSMRsNow(const std::vector<SkinnedMeshUVPair>& to_be_stitched, Engine::SkinnedMeshRenderer& target,
                              Engine::Transform& parent);
    static Engine::Coroutine stitchSMRsStaggered(std::vector<SkinnedMeshUVPair> to_be_stitched,
                                                 Engine::Ref<Engine::SkinnedMeshRenderer> target,
                                                 Engine::Ref<Engine::Transform> parent);
    static void stitchMFsNow(const std::vector<MeshUVPair>& to_be_stitched, Engine::MeshFilter& target);
    static Engine::Coroutine stitchMFsStaggered(std::vector<MeshUVPair> to_be_stitched,
                                                Engine::Ref<Engine::MeshFilter> target);

    // The bone's place by identity; -1 (logged) when missing.
    static int getReMappedBoneIndex(const std::vector<Engine::Ref<Engine::Transform>>& bones,
                                    const Engine::Transform* bone);
    static int getReMappedBoneIndex(std::span<const Engine::Ref<Engine::Transform>> bones, int filled,
                                    const Engine::Transform* bone);

    // The merged coordinates of one source (exposed for the region tests).
    static std::vector<Engine::Vector2> remap(const MeshCache& cache, const UVRemapper& map);

private:
    // Moves the coordinates of sub-mesh s into region s.
    static void remapSubMesh(const MeshCache& cache, const UVRemapper& map, int s, std::vector<Engine::Vector2>& out);
    // true: the budget is spent and the merge should yield.
    using Budget = std::function<bool()>;
    static Engine::Coroutine mergeSkinned(std::vector<SkinnedMeshUVPair> pairs,
                                          Engine::Ref<Engine::SkinnedMeshRenderer> target,
                                          Engine::Ref<Engine::Transform> parent, Budget spent);
    static Engine::Coroutine mergeStatic(std::vector<MeshUVPair> pairs, Engine::Ref<Engine::MeshFilter> target,
                                         Budget spent);
};

}  // namespace Zorvik
