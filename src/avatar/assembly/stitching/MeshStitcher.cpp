/*
 * Merges several source meshes into one in phases: snapshot each source, move its texture
 * coordinates, collect bones and weights for the skinned form, join the arrays, then fill the
 * target. Both merges are coroutines that ask a budget callback between pieces of work whether to
 * wait for the next frame. The immediate entry points pass no callback and so run the same code
 * through in one go, while the staggered ones pass the frame budget. The phases share a list of
 * snapshots in source order, and that order keeps the joined arrays aligned. The target is touched
 * only after the last possible wait.
 */
#include "avatar/assembly/stitching/MeshStitcher.h"

#include <stdexcept>
#include <utility>

#include "facts/BodySources.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Texture2D.h"

namespace Zorvik {

namespace {

using Engine::Vector2;

// The atlas is four blocks wide, hence the quarter: with 512-pixel blocks, 256 pixels give 256 /
// 512 * 0.25 = 0.125 of the side. The hd flag must match the one the corners were computed with,
// or regions come out at half or double size.
float AtlasFraction(int pixels, bool hd) {
    return static_cast<float>(pixels) / static_cast<float>(MeshStitcher::BlockSize(hd)) * 0.25f;
}

// Cuts a long array as well as padding a short one; a negative count empties it.
template <class T>
void FitTo(std::vector<T>& v, int n) {
    v.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
}

// Nothing is clamped, so a coordinate outside 0..1 lands outside the region, on whatever the atlas
// holds there. Inside, the region (0.25, 0.5) to (0.5, 0.75) takes (0.5, 1) to (0.375, 0.75).
Vector2 Lerp2(const Vector2& l, const Vector2& r, const Vector2& uv) {
    return Vector2(l.x + (r.x - l.x) * uv.x, l.y + (r.y - l.y) * uv.y);
}

// Yields when the budget is spent and opens a new one on resuming.
#define ZORVIK_MERGE_BUDGET()                                      \
    do {                                                           \
        if (spent && spent()) {                                    \
            co_await Engine::NextFrame();                          \
            BodySources::NotifyStartWork();                     \
        }                                                          \
    } while (false)

// Drives a merge to its end without waiting for frames. With an empty budget callback the merges
// never yield, so a single call of Advance does the work.
void RunToEnd(Engine::Coroutine routine) {
    while (routine.Advance()) {
    }
}

}  // namespace

MeshStitcher::UVRemapper::UVRemapper(Vector2 bottom_left, Vector2 top_right)
    : m_bottom_left(bottom_left), m_top_right(top_right) {}

MeshStitcher::UVRemapper::UVRemapper(Vector2 bottom_left, const Engine::Texture* texture, bool hd)
    : m_bottom_left(bottom_left),
      m_top_right(bottom_left.x + UVWidth(texture, hd), bottom_left.y + UVHeight(texture, hd)) {}

MeshStitcher::UVRemapper::UVRemapper(std::vector<Vector2> bottom_lefts, std::vector<ImageSize> sizes, bool hd)
    : m_bottom_left(0, 0), m_top_right(0, 0) {
    // Returning here leaves m_sizes unset, so remap treats the object as one region whose two
    // corners are both (0, 0), and the whole source samples that one point.
    if (bottom_lefts.size() != sizes.size()) {
        Engine::Debug::LogError("UVSet: coordinate corners and textures count must match!");
        return;
    }
    for (std::size_t i = 0; i < sizes.size(); ++i)
        m_top_rights.emplace_back(bottom_lefts[i].x + AtlasFraction(sizes[i].width, hd),
                                  bottom_lefts[i].y + AtlasFraction(sizes[i].height, hd));
    m_bottom_lefts = std::move(bottom_lefts);
    // Whether m_sizes is set is what tells the merges to use one region per sub-mesh instead of
    // the single pair of corners, so it is filled only once both corner lists are complete.
    m_sizes = std::move(sizes);
}

float MeshStitcher::UVRemapper::UVWidth(const Engine::Texture* texture, bool hd) {
    return Engine::Texture2D::IsPlain(texture) ? AtlasFraction(texture->width(), hd) : 0.0f;
}

float MeshStitcher::UVRemapper::UVHeight(const Engine::Texture* texture, bool hd) {
    return Engine::Texture2D::IsPlain(texture) ? AtlasFraction(texture->height(), hd) : 0.0f;
}

// Needs bakedMesh to be set. The sub-meshes' triangles are joined in order into one list, which
// drops the division between them; remapping by sub-mesh therefore goes back to bakedMesh for its
// triangles.
void MeshStitcher::MeshCache::cacheNow() {
    const Engine::Mesh& m = *bakedMesh;
    vertices = m.vertices();
    vertexCount = static_cast<int>(vertices.size());
    normals = m.normals();
    tangents = m.tangents();
    uv = m.uv();
    FitTo(normals, vertexCount);
    FitTo(tangents, vertexCount);
    FitTo(uv, vertexCount);
    triangles.clear();
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const std::vector<int> t = m.GetTriangles(s);
        triangles.insert(triangles.end(), t.begin(), t.end());
    }
}

std::vector<Vector2> MeshStitcher::remap(const MeshCache& cache, const UVRemapper& map) {
    // With one region per sub-mesh, a vertex that no triangle names is never visited and keeps (0,
    // 0).
    std::vector<Vector2> out(cache.uv.size(), Vector2(0, 0));
    if (!map.m_sizes) {
        for (std::size_t i = 0; i < cache.uv.size(); ++i) out[i] = Lerp2(map.m_bottom_left, map.m_top_right, cache.uv[i]);
        return out;
    }
    for (int s = 0; s < cache.bakedMesh->subMeshCount(); ++s) remapSubMesh(cache, map, s, out);
    return out;
}

// Reads from the cached coordinates and writes to a separate array, so a vertex shared by several
// triangles is not moved twice. If two sub-meshes share a vertex, the later one's region wins.
void MeshStitcher::remapSubMesh(const MeshCache& cache, const UVRemapper& map, int s, std::vector<Vector2>& out) {
    const std::size_t si = static_cast<std::size_t>(s);
    // Extra regions are harmless, but a sub-mesh without one stops the merge instead of reading
    // past the lists.
    if (si >= map.m_bottom_lefts.size()) throw std::out_of_range("MeshStitcher: fewer regions than sub-meshes");
    for (int i : cache.bakedMesh->GetTriangles(s)) {
        const std::size_t vi = static_cast<std::size_t>(i);
        out[vi] = Lerp2(map.m_bottom_lefts[si], map.m_top_rights[si], cache.uv[vi]);
    }
}

int MeshStitcher::getReMappedBoneIndex(const std::vector<Engine::Ref<Engine::Transform>>& bones,
                                       const Engine::Transform* bone) {
    return getReMappedBoneIndex(std::span<const Engine::Ref<Engine::Transform>>(bones), static_cast<int>(bones.size()),
                                bone);
}

// Searches only the first filled entries, and never past the end of the list. A null bone matches
// nothing, not even an empty entry, and is logged with an empty name.
int MeshStitcher::getReMappedBoneIndex(std::span<const Engine::Ref<Engine::Transform>> bones, int filled,
                                       const Engine::Transform* bone) {
    for (int i = 0; i < filled && static_cast<std::size_t>(i) < bones.size(); ++i)
        if (bone && bones[static_cast<std::size_t>(i)].get() == bone) return i;
    const std::string name = bone ? bone->gameObject()->name() : std::string();
    Engine::Debug::LogError("Could not find bone '" + name + "' when merging avatar SMRs! Shouldn't happen!");
    return -1;
}

// The source list is taken by value because the coroutine outlives the caller's statement when it
// waits between frames. Source and target objects are held as Refs and may vanish during a wait,
// hence the checks that throw.
Engine::Coroutine MeshStitcher::mergeSkinned(std::vector<SkinnedMeshUVPair> pairs,
                                             Engine::Ref<Engine::SkinnedMeshRenderer> target,
                                             Engine::Ref<Engine::Transform> parent, Budget spent) {
    std::vector<MeshCache> caches;
    caches.reserve(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        Engine::SkinnedMeshRenderer* smr = pairs[p].m_smr.get();
        if (!smr) throw std::runtime_error("MeshStitcher: a source renderer is gone");
        MeshCache c;
        c.sharedMesh = smr->sharedMesh();
        c.bakedMesh = std::make_shared<Engine::Mesh>();
        // Positions, normals, tangents and coordinates come from this baked copy, while the bone
        // weights are read later from the shared mesh. The two are matched by vertex index, so
        // both must list the vertices in the same order.
        smr->BakeMesh(*c.bakedMesh);
        caches.push_back(std::move(c));
        if (p + 1 < pairs.size()) ZORVIK_MERGE_BUDGET();
    }

    std::size_t vertexTotal = 0, indexTotal = 0;
    for (MeshCache& c : caches) {
        c.cacheNow();
        vertexTotal += static_cast<std::size_t>(c.vertexCount);
        indexTotal += c.triangles.size();
        ZORVIK_MERGE_BUDGET();
    }

    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (!pairs[p].m_uv_remap_info) continue;
        const UVRemapper& map = *pairs[p].m_uv_remap_info;
        if (!map.m_sizes) {
            caches[p].uv = remap(caches[p], map);
        } else {
            // Does the same as remap, but sub-mesh by sub-mesh so that the merge can yield in
            // between. The result replaces the cached coordinates only when complete, since
            // remapSubMesh still reads the old ones.
            std::vector<Vector2> out(caches[p].uv.size(), Vector2(0, 0));
            for (int s = 0; s < caches[p].bakedMesh->subMeshCount(); ++s) {
                remapSubMesh(caches[p], map, s, out);
                ZORVIK_MERGE_BUDGET();
            }
            caches[p].uv = std::move(out);
        }
        ZORVIK_MERGE_BUDGET();
    }

    // These two lists run in parallel: entry i of bindposes belongs to entry i of bones. Sources
    // with the bones (hip, knee) and (knee, foot) give (hip, knee, foot).
    std::vector<Engine::Ref<Engine::Transform>> bones;
    std::vector<Engine::Matrix4x4> bindposes;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        Engine::Transform* root = parent.get();
        if (!root) throw std::runtime_error("MeshStitcher: the reference object is gone");
        const Engine::Vector3 pos = root->position();
        const Engine::Quaternion rot = root->rotation();
        // With the parent at the origin and unrotated, the matrices of bones beneath it do not
        // depend on where the avatar stands. The old placement is put back before the budget
        // check, because a yield in between would show the avatar at the origin for a frame.
        root->SetPositionAndRotation(Engine::Vector3::zero, Engine::Quaternion::identity);
        for (const auto& b : pairs[p].m_smr->bones) {
            if (!b) continue;  // an empty entry names no bone to merge
            bool known = false;
            for (const auto& have : bones) known = known || have.get() == b.get();
            // A bone shared by several sources keeps one bind pose, taken from its current
            // transform and not from any source's own bind poses.
            if (known) continue;
            bones.push_back(b);
            bindposes.push_back(b->worldToLocalMatrix());
        }
        root->SetPositionAndRotation(pos, rot);
        ZORVIK_MERGE_BUDGET();
    }

    std::vector<Engine::BoneWeight> weights;
    weights.reserve(vertexTotal);
    // Counts over all sources, so the budget is checked after every 500 vertices however they are
    // split between meshes.
    int written = 0;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const Engine::SkinnedMeshRenderer& smr = *pairs[p].m_smr;
        // Translates this source's bone indices into merged ones. In the example of hip, knee and
        // foot, the second source's table is (1, 2), so its index 0 becomes 1.
        std::vector<int> table;
        table.reserve(smr.bones.size());
        // Stays -1 when the source has no root bone or its root is not among the merged bones; the
        // fallbacks below then use merged bone 0.
        int rootIndex = -1;
        for (const auto& b : bones)
            if (smr.rootBone && b.get() == smr.rootBone.get()) rootIndex = static_cast<int>(&b - bones.data());
        for (const auto& b : smr.bones) {
            const int i = getReMappedBoneIndex(bones, b.get());
            // A bone the skeleton lost follows the source's root rather than
            // naming no bone at all.
            table.push_back(i >= 0 ? i : (rootIndex >= 0 ? rootIndex : 0));
        }
        // Also catches weights whose index lies outside the source's own bone list, which the
        // table cannot answer.
        auto mapped = [&](int i) {
            return i >= 0 && static_cast<std::size_t>(i) < table.size() ? table[static_cast<std::size_t>(i)]
                                                                        : (rootIndex >= 0 ? rootIndex : 0);
        };
        std::vector<Engine::BoneWeight> src = caches[p].sharedMesh ? caches[p].sharedMesh->boneWeights()
                                                                   : std::vector<Engine::BoneWeight>{};
        // Keeps one weight entry per baked vertex even if the shared mesh is absent or its list
        // has another length; otherwise the weights of later sources would shift onto the wrong
        // vertices.
        FitTo(src, caches[p].vertexCount);
        for (Engine::BoneWeight w : src) {
            w.boneIndex0 = mapped(w.boneIndex0);
            w.boneIndex1 = mapped(w.boneIndex1);
            w.boneIndex2 = mapped(w.boneIndex2);
            w.boneIndex3 = mapped(w.boneIndex3);
            weights.push_back(w);
            if (++written % 500 == 0) ZORVIK_MERGE_BUDGET();
        }
        ZORVIK_MERGE_BUDGET();
    }
    ZORVIK_MERGE_BUDGET();

    std::vector<int> indices;
    std::vector<Engine::Vector3> vertices, normals;
    std::vector<Engine::Vector4> tangents;
    std::vector<Vector2> uv;
    indices.reserve(indexTotal);
    vertices.reserve(vertexTotal);
    normals.reserve(vertexTotal);
    tangents.reserve(vertexTotal);
    uv.reserve(vertexTotal);
    for (const MeshCache& c : caches) {
        // Taken before this source's vertices are appended: after a first source of 100 vertices,
        // the second's triangle (0, 1, 2) becomes (100, 101, 102).
        const int offset = static_cast<int>(vertices.size());
        for (int i : c.triangles) indices.push_back(i + offset);
        vertices.insert(vertices.end(), c.vertices.begin(), c.vertices.end());
        ZORVIK_MERGE_BUDGET();
        normals.insert(normals.end(), c.normals.begin(), c.normals.end());
        tangents.insert(tangents.end(), c.tangents.begin(), c.tangents.end());
        uv.insert(uv.end(), c.uv.begin(), c.uv.end());
        ZORVIK_MERGE_BUDGET();
    }
    ZORVIK_MERGE_BUDGET();

    // No yield follows this point, so the mesh, bones and bounds reach the renderer in the same
    // step and no frame sees a mesh paired with the wrong bones.
    Engine::SkinnedMeshRenderer* to = target.get();
    if (!to) throw std::runtime_error("MeshStitcher: the target renderer is gone");
    auto mesh = std::make_shared<Engine::Mesh>("Stitched SMR");
    mesh->indexFormat = Engine::IndexFormat::UInt32;  // an avatar may pass 65,535 vertices
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTangents(std::move(tangents));
    mesh->SetBoneWeights(std::move(weights));
    mesh->SetUVs(std::move(uv));
    // The sources' sub-meshes end up as one, which works because their coordinates already point
    // into one shared atlas.
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles(std::move(indices), 0);
    mesh->SetBindposes(std::move(bindposes));
    mesh->RecalculateBounds();
    to->SetSharedMesh(mesh);
    to->bones = std::move(bones);
    to->localBounds = mesh->bounds;
    // The renderer stays hidden until StitchedAvatarSMRs installs the set and switches it on.
    to->enabled = false;
}

// The form without bones: vertices are copied as stored and no object's placement is applied, so
// the sources need to share the target's local space.
Engine::Coroutine MeshStitcher::mergeStatic(std::vector<MeshUVPair> pairs, Engine::Ref<Engine::MeshFilter> target,
                                            Budget spent) {
    std::vector<MeshCache> caches;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (!pairs[p].m_mf) throw std::runtime_error("MeshStitcher: a source mesh holder is gone");
        MeshCache c;
        // A holder without a mesh takes part as an empty one, adding no vertices and keeping the
        // caches in step with pairs.
        c.sharedMesh = pairs[p].m_mf->sharedMesh ? pairs[p].m_mf->sharedMesh : std::make_shared<Engine::Mesh>();
        // Nothing needs baking here, but cacheNow and the remapping read bakedMesh. Sharing the
        // source's mesh is fine because they only copy from it.
        c.bakedMesh = c.sharedMesh;
        caches.push_back(std::move(c));
        if (p + 1 < pairs.size()) ZORVIK_MERGE_BUDGET();
    }
    std::size_t vertexTotal = 0;
    for (MeshCache& c : caches) {
        c.cacheNow();
        vertexTotal += static_cast<std::size_t>(c.vertexCount);
        ZORVIK_MERGE_BUDGET();
    }
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (!pairs[p].m_uv_remap_info) continue;
        const UVRemapper& map = *pairs[p].m_uv_remap_info;
        if (!map.m_sizes) {
            caches[p].uv = remap(caches[p], map);
        } else {
            // Built apart and swapped in at the end, as in the skinned merge, so the old
            // coordinates stay readable across yields.
            std::vector<Vector2> out(caches[p].uv.size(), Vector2(0, 0));
            for (int s = 0; s < caches[p].bakedMesh->subMeshCount(); ++s) {
                remapSubMesh(caches[p], map, s, out);
                ZORVIK_MERGE_BUDGET();
            }
            caches[p].uv = std::move(out);
        }
        ZORVIK_MERGE_BUDGET();
    }
    std::vector<int> indices;
    std::vector<Engine::Vector3> vertices, normals;
    std::vector<Engine::Vector4> tangents;
    std::vector<Vector2> uv;
    vertices.reserve(vertexTotal);
    for (const MeshCache& c : caches) {
        // The vertex count so far shifts this source's indices past those of the sources before
        // it.
        const int offset = static_cast<int>(vertices.size());
        for (int i : c.triangles) indices.push_back(i + offset);
        vertices.insert(vertices.end(), c.vertices.begin(), c.vertices.end());
        ZORVIK_MERGE_BUDGET();
        normals.insert(normals.end(), c.normals.begin(), c.normals.end());
        tangents.insert(tangents.end(), c.tangents.begin(), c.tangents.end());
        uv.insert(uv.end(), c.uv.begin(), c.uv.end());
        ZORVIK_MERGE_BUDGET();
    }
    Engine::MeshFilter* to = target.get();
    if (!to) throw std::runtime_error("MeshStitcher: the target mesh holder is gone");
    auto mesh = std::make_shared<Engine::Mesh>("Stitched MF");
    mesh->indexFormat = Engine::IndexFormat::UInt32;
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTangents(std::move(tangents));
    mesh->SetUVs(std::move(uv));
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles(std::move(indices), 0);
    mesh->RecalculateBounds();
    // The holder gets the new mesh only when it is complete; unlike the skinned form, nothing is
    // switched off.
    to->sharedMesh = mesh;
}

// The target and parent are wrapped in Refs only to fit the coroutine's signature; the work ends
// before this call returns.
void MeshStitcher::stitchSMRsNow(const std::vector<SkinnedMeshUVPair>& to_be_stitched,
                                 Engine::SkinnedMeshRenderer& target, Engine::Transform& parent) {
    RunToEnd(mergeSkinned(to_be_stitched, Engine::Ref<Engine::SkinnedMeshRenderer>(&target),
                          Engine::Ref<Engine::Transform>(&parent), nullptr));
}

void MeshStitcher::stitchMFsNow(const std::vector<MeshUVPair>& to_be_stitched, Engine::MeshFilter& target) {
    RunToEnd(mergeStatic(to_be_stitched, Engine::Ref<Engine::MeshFilter>(&target), nullptr));
}

Engine::Coroutine MeshStitcher::stitchSMRsStaggered(std::vector<SkinnedMeshUVPair> to_be_stitched,
                                                    Engine::Ref<Engine::SkinnedMeshRenderer> target,
                                                    Engine::Ref<Engine::Transform> parent) {
    // The slow-task starter may run this first step on a worker: touch nothing.
    co_await Engine::NextFrame();
    // Opens the budget after the wait, on the frame where the merging really starts, so that the
    // time spent waiting does not count against it.
    BodySources::NotifyStartWork();
    co_await mergeSkinned(std::move(to_be_stitched), std::move(target), std::move(parent),
                          [] { return BodySources::YieldForTargetFrametime(); });
}

// Unlike the skinned form, this one does not wait a frame first: its first step already reads the
// source meshes, so it must be started where engine objects may be used.
Engine::Coroutine MeshStitcher::stitchMFsStaggered(std::vector<MeshUVPair> to_be_stitched,
                                                   Engine::Ref<Engine::MeshFilter> target) {
    BodySources::NotifyStartWork();
    co_await mergeStatic(std::move(to_be_stitched), std::move(target),
                         [] { return BodySources::YieldForTargetFrametime(); });
}

}  // namespace Zorvik
