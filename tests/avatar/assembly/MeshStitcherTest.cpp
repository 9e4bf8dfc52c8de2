#include "avatar/assembly/stitching/MeshStitcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Zorvik::MeshStitcher;

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// A small skeleton under a root, and renderers whose meshes are built here.
class MeshMerge : public ::testing::Test {
protected:
    void SetUp() override {
        root = Engine::GameObject::Create("Root")->transform();
        for (const char* n : {"Hips", "Spine", "Head", "Hand"})
            bones.push_back(Engine::GameObject::Create(n, root)->transform());
        bones[1]->SetLocalPosition(Vector3(0, 1, 0));
        bones[3]->SetLocalPosition(Vector3(1, 0, 0));
    }

    // n vertices along x; triangles per sub-mesh; weights fully on `bone`
    // (index in the renderer's list); bind poses of the current pose.
    Engine::SkinnedMeshRenderer* Source(const std::string& name, std::vector<Engine::Transform*> rendBones, int n,
                                        std::vector<std::vector<int>> subs, int bone = 0) {
        auto* smr = Engine::GameObject::Create(name, root)->AddComponent<Engine::SkinnedMeshRenderer>();
        auto mesh = std::make_shared<Engine::Mesh>(name);
        mesh->indexFormat = Engine::IndexFormat::UInt32;
        std::vector<Vector3> v, nn;
        std::vector<Engine::Vector4> t;
        std::vector<Vector2> uv;
        std::vector<Engine::BoneWeight> w;
        for (int i = 0; i < n; ++i) {
            v.emplace_back(static_cast<float>(i), 0, 0);
            nn.emplace_back(0, 0, 1);
            t.emplace_back(1, 0, 0, 1);
            uv.emplace_back(0.5f, 0.25f);
            Engine::BoneWeight bw;
            bw.weight0 = 1;
            bw.boneIndex0 = bone;
            w.push_back(bw);
        }
        mesh->SetVertices(v);
        mesh->SetNormals(nn);
        mesh->SetTangents(t);
        mesh->SetUVs(uv);
        mesh->SetBoneWeights(w);
        mesh->SetSubMeshCount(static_cast<int>(subs.size()));
        for (std::size_t s = 0; s < subs.size(); ++s) mesh->SetTriangles(subs[s], static_cast<int>(s));
        std::vector<Engine::Matrix4x4> poses;
        for (auto* b : rendBones) {
            smr->bones.emplace_back(b);
            poses.push_back(b ? b->worldToLocalMatrix() : Engine::Matrix4x4::identity);
        }
        mesh->SetBindposes(poses);
        smr->SetSharedMesh(mesh);
        if (!rendBones.empty() && rendBones[0]) smr->rootBone = Engine::Ref<Engine::Transform>(rendBones[0]);
        return smr;
    }

    Engine::SkinnedMeshRenderer* Target() {
        return Engine::GameObject::Create("Merged", root)->AddComponent<Engine::SkinnedMeshRenderer>();
    }

    ZorvikTest::RuntimeHarness h;
    Engine::Transform* root = nullptr;
    std::vector<Engine::Transform*> bones;
};

TEST_F(MeshMerge, BakingAppliesBlendShapesThenFourInfluenceSkinning) {
    auto* smr = Source("Arm", {bones[0], bones[3]}, 2, {{0, 1, 1}});
    auto mesh = std::const_pointer_cast<Engine::Mesh>(smr->sharedMesh());
    mesh->AddBlendShapeFrame("lift", 100, {Vector3(0, 2, 0), Vector3(0, 0, 0)});
    auto w = mesh->boneWeights();
    w[1] = Engine::BoneWeight{0.5f, 0.5f, 0, 0, 0, 1, 0, 0};
    mesh->SetBoneWeights(w);
    smr->SetSharedMesh(mesh);
    smr->SetBlendShapeWeight(0, 50);
    bones[3]->SetLocalPosition(Vector3(1, 0, 4));  // the hand moves 4 along z after binding

    Engine::Mesh baked;
    smr->BakeMesh(baked);
    ExpectNear(baked.vertices()[0], Vector3(0, 1, 0), "half the lift, on the unmoved hips");
    ExpectNear(baked.vertices()[1], Vector3(1, 0, 2), "half on the hips, half on the moved hand");
    EXPECT_TRUE(baked.boneWeights().empty());
    EXPECT_EQ(baked.GetTriangles(0), (std::vector<int>{0, 1, 1}));

    // The merged mesh keeps the weights of the moment of the merge.
    auto* target = Target();
    MeshStitcher::stitchSMRsNow({MeshStitcher::SkinnedMeshUVPair(smr, std::nullopt)}, *target, *root);
    smr->SetBlendShapeWeight(0, 0);
    ExpectNear(target->sharedMesh()->vertices()[0], Vector3(0, 1, 0), "snapshot");
}

TEST_F(MeshMerge, BonesMergeByIdentityWithBindPosesTakenAtTheOrigin) {
    // A stray bone named like the hips stays a bone of its own.
    Engine::Transform* twin = Engine::GameObject::Create("Hips", root)->transform();
    auto* a = Source("A", {bones[0], bones[1]}, 3, {{0, 1, 2}}, 1);
    auto* b = Source("B", {bones[1], bones[0]}, 3, {{0, 1, 2}}, 0);
    auto* c = Source("C", {bones[0], twin, bones[2]}, 3, {{0, 1, 2}}, 2);
    root->SetPositionAndRotation(Vector3(5, 0, 0), Engine::Quaternion::Euler(0, 90, 0));
    const Engine::Matrix4x4 headAtOrigin = [&] {
        root->SetPositionAndRotation(Vector3::zero, Engine::Quaternion::identity);
        const auto m = bones[2]->worldToLocalMatrix();
        root->SetPositionAndRotation(Vector3(5, 0, 0), Engine::Quaternion::Euler(0, 90, 0));
        return m;
    }();
    auto* target = Target();
    MeshStitcher::stitchSMRsNow({{a}, {b}, {c}}, *target, *root);

    ASSERT_EQ(target->bones.size(), 4u);
    EXPECT_EQ(target->bones[0].get(), bones[0]);
    EXPECT_EQ(target->bones[1].get(), bones[1]);
    EXPECT_EQ(target->bones[2].get(), twin);
    EXPECT_EQ(target->bones[3].get(), bones[2]);
    const auto& mesh = *target->sharedMesh();
    EXPECT_EQ(mesh.name(), "Stitched SMR");
    ASSERT_EQ(mesh.bindposes().size(), 4u);
    EXPECT_EQ(mesh.bindposes()[3], headAtOrigin);
    ExpectNear(root->position(), Vector3(5, 0, 0), "the reference object is put back");
    // A's vertices on Spine (merged 1), B's on its own 0 = Spine, C's on Head (3).
    EXPECT_EQ(mesh.boneWeights()[0].boneIndex0, 1);
    EXPECT_EQ(mesh.boneWeights()[3].boneIndex0, 1);
    EXPECT_EQ(mesh.boneWeights()[6].boneIndex0, 3);
    EXPECT_EQ(mesh.GetTriangles(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(target->enabled);
}

TEST_F(MeshMerge, AMissingBoneFollowsTheSourcesRootInsteadOfMinusOne) {
    auto* first = Source("First", {bones[0]}, 3, {{0, 1, 2}});
    // The rebuild leaves an empty entry for a bone name the skeleton lacks.
    auto* gap = Source("Gap", {bones[1], nullptr}, 3, {{0, 1, 2}}, 1);
    auto* target = Target();
    MeshStitcher::stitchSMRsNow({{first}, {gap}}, *target, *root);
    h.ExpectLogged("Could not find bone '' when merging avatar SMRs! Shouldn't happen!");
    for (const auto& w : target->sharedMesh()->boneWeights()) {
        EXPECT_GE(w.boneIndex0, 0);
        EXPECT_GE(w.boneIndex1, 0);
        EXPECT_GE(w.boneIndex2, 0);
        EXPECT_GE(w.boneIndex3, 0);
    }
    EXPECT_EQ(target->sharedMesh()->boneWeights()[3].boneIndex0, 1);  // Gap's root, Spine
    EXPECT_EQ(MeshStitcher::getReMappedBoneIndex(target->bones, bones[3]), -1);
}

TEST_F(MeshMerge, RegionMapsMoveEachSubMeshIntoItsOwnRegion) {
    // Five sub-meshes; vertex 2 is used by sub-meshes 1 and 2; vertex 6 by none.
    auto* head = Source("Head", {bones[2]}, 7, {{0, 0, 0}, {1, 2, 1}, {2, 3, 2}, {4, 4, 4}, {5, 5, 5}});
    auto* plain = Source("Plain", {bones[2]}, 1, {{0, 0, 0}});
    auto tex = std::make_shared<Engine::Texture2D>(64, 128, Engine::TextureFormat::RGBA32, false);
    auto* collapsed = Source("NoTexture", {bones[2]}, 1, {{0, 0, 0}});
    std::vector<Vector2> corners;
    std::vector<Zorvik::ImageSize> sizes;
    for (int r = 0; r < 5; ++r) {
        corners.emplace_back(0.1f * static_cast<float>(r), 0.5f);
        sizes.push_back({256, 512});
    }
    auto* target = Target();
    MeshStitcher::stitchSMRsNow({{head, MeshStitcher::UVRemapper(corners, sizes)},
                                 {plain, std::nullopt},
                                 {collapsed, MeshStitcher::UVRemapper(Vector2(0.25f, 0.75f), nullptr)}},
                                *target, *root);
    const auto& uv = target->sharedMesh()->uv();
    ASSERT_EQ(uv.size(), 9u);
    // (256 / 512 * 0.25) = 0.125 wide, 0.25 high; the source is at (0.5, 0.25).
    auto in = [&](int region) { return Vector2(0.1f * static_cast<float>(region) + 0.0625f, 0.5f + 0.0625f); };
    EXPECT_EQ(uv[0], in(0));
    EXPECT_EQ(uv[1], in(1));
    EXPECT_EQ(uv[2], in(2)) << "a shared vertex ends in the last sub-mesh's region";
    EXPECT_EQ(uv[3], in(2));
    EXPECT_EQ(uv[5], in(4));
    EXPECT_EQ(uv[6], Vector2(0, 0)) << "a vertex of no sub-mesh";
    EXPECT_EQ(uv[7], Vector2(0.5f, 0.25f)) << "no map keeps the coordinates";
    EXPECT_EQ(uv[8], Vector2(0.25f, 0.75f)) << "a missing texture collapses onto the corner";
    EXPECT_FLOAT_EQ(MeshStitcher::UVRemapper::UVWidth(tex.get()), 64.0f / 2048.0f);
    EXPECT_FLOAT_EQ(MeshStitcher::UVRemapper::UVHeight(tex.get(), true), 128.0f / 4096.0f);

    MeshStitcher::UVRemapper bad(std::vector<Vector2>{Vector2(0, 0)}, std::vector<Zorvik::ImageSize>{});
    h.ExpectLogged("UVSet: coordinate corners and textures count must match!");
    EXPECT_FALSE(bad.m_sizes.has_value());
    EXPECT_EQ(bad.m_top_right, Vector2(0, 0));
    // Fewer regions than sub-meshes ends the merge.
    EXPECT_THROW(MeshStitcher::stitchSMRsNow({{head, MeshStitcher::UVRemapper({corners[0]}, {sizes[0]})}}, *Target(),
                                             *root),
                 std::out_of_range);
}

TEST_F(MeshMerge, MergesAbove65535VerticesKeepTheirTriangles) {
    auto* a = Source("Big", {bones[0]}, 40000, {{0, 39999, 1}});
    auto* b = Source("Big2", {bones[0]}, 40000, {{0, 39999, 2}});
    auto* target = Target();
    MeshStitcher::stitchSMRsNow({{a}, {b}}, *target, *root);
    EXPECT_EQ(target->sharedMesh()->indexFormat, Engine::IndexFormat::UInt32);
    EXPECT_EQ(target->sharedMesh()->GetTriangles(0), (std::vector<int>{0, 39999, 1, 40000, 79999, 40002}));
    // A 16-bit mesh refuses such an index instead of wrapping it.
    Engine::Mesh narrow;
    narrow.SetVertices(std::vector<Vector3>(70000));
    narrow.SetSubMeshCount(1);
    EXPECT_THROW(narrow.SetTriangles({0, 1, 69999}, 0), std::invalid_argument);
}

TEST_F(MeshMerge, AnEmptyListGivesAnEmptyDisabledMesh) {
    auto* target = Target();
    MeshStitcher::stitchSMRsNow({}, *target, *root);
    ASSERT_NE(target->sharedMesh(), nullptr);
    EXPECT_EQ(target->sharedMesh()->name(), "Stitched SMR");
    EXPECT_EQ(target->sharedMesh()->vertexCount(), 0);
    EXPECT_FALSE(target->enabled);
}

TEST_F(MeshMerge, StaticMeshesMergeIntoStitchedMF) {
    auto* mfA = Engine::GameObject::Create("MA", root)->AddComponent<Engine::MeshFilter>();
    auto* mfB = Engine::GameObject::Create("MB", root)->AddComponent<Engine::MeshFilter>();
    mfA->sharedMesh = std::const_pointer_cast<Engine::Mesh>(Source("SA", {bones[0]}, 3, {{0, 1, 2}})->sharedMesh());
    mfB->sharedMesh = std::const_pointer_cast<Engine::Mesh>(Source("SB", {bones[0]}, 2, {{0, 1, 1}})->sharedMesh());
    auto* target = Engine::GameObject::Create("T", root)->AddComponent<Engine::MeshFilter>();
    MeshStitcher::stitchMFsNow({{mfA}, {mfB, MeshStitcher::UVRemapper(Vector2(0, 0), Vector2(0.5f, 0.5f))}}, *target);
    ASSERT_NE(target->mesh(), nullptr);
    EXPECT_EQ(target->mesh()->name(), "Stitched MF");
    EXPECT_EQ(target->mesh()->GetTriangles(0), (std::vector<int>{0, 1, 2, 3, 4, 4}));
    EXPECT_EQ(target->mesh()->uv()[3], Vector2(0.25f, 0.125f));
    EXPECT_TRUE(target->mesh()->boneWeights().empty());
}

}  // namespace
