/*
 * Checks mesh data, skinning and material ownership on small hand-made objects whose results can
 * be worked out on paper. A mesh holds vertices, triangles, blend shapes and bone data that
 * several renderers may share, while weights, bones and material copies belong to one renderer.
 * The skinning test depends on its order: bind poses are taken with the bones at rest, then the
 * bones move, then the mesh is baked.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Material;
using Engine::Mesh;
using Engine::SkinnedMeshRenderer;

// Builds a shader in memory. A glossDefault below 0 leaves the property map empty, whereas 0 still
// declares _Gloss, with the default held in the vector's x.
std::shared_ptr<Engine::Shader> NamedShader(const char* name, float glossDefault = -1) {
    std::map<std::string, Engine::ShaderProperty, std::less<>> props;
    if (glossDefault >= 0) props["_Gloss"] = {Engine::ShaderPropertyType::Float, Engine::Vector4(glossDefault, 0, 0, 0)};
    return std::make_shared<Engine::Shader>(name, std::move(props));
}

TEST(Mesh, BlendShapesAreNamedByIndexAndSubMeshesHoldWholeTriangles) {
    Mesh mesh("Head");
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, -3}});
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles({0, 1, 2}, 0);
    mesh.SetTriangles({0, 2, 3, 1, 2, 3}, 1);
    EXPECT_EQ(mesh.GetTriangles(1).size(), 6u);
    EXPECT_TRUE(mesh.GetTriangles(2).empty());
    // Two indices do not make a triangle, index 4 is past the four vertices, and sub-mesh 2 is
    // past a count of two. Reading that same sub-mesh gives an empty list instead of throwing.
    EXPECT_THROW(mesh.SetTriangles({0, 1}, 0), std::invalid_argument);
    EXPECT_THROW(mesh.SetTriangles({0, 1, 4}, 0), std::invalid_argument);
    EXPECT_THROW(mesh.SetTriangles({0, 1, 2}, 2), std::out_of_range);
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds.min(), Engine::Vector3(0, 0, -3));
    EXPECT_EQ(mesh.bounds.max(), Engine::Vector3(1, 2, 0));

    mesh.AddBlendShape("age");
    mesh.AddBlendShape("fat");
    EXPECT_THROW(mesh.AddBlendShape("age"), std::invalid_argument);
    EXPECT_EQ(mesh.blendShapeCount(), 2);
    EXPECT_EQ(mesh.GetBlendShapeName(1), "fat");
    // Lookups do not throw: an index out of range gives an empty name, and a name that differs
    // even in case gives -1.
    EXPECT_EQ(mesh.GetBlendShapeName(2), "");
    EXPECT_EQ(mesh.GetBlendShapeName(-1), "");
    EXPECT_EQ(mesh.GetBlendShapeIndex("fat"), 1);
    EXPECT_EQ(mesh.GetBlendShapeIndex("Fat"), -1);
}

TEST(SkinnedMeshRenderer, WeightsBelongToTheRendererAndIgnoreIndicesTheMeshLacks) {
    ZorvikTest::RuntimeHarness h;
    auto mesh = std::make_shared<Mesh>("Body");
    mesh->AddBlendShape("thin");
    mesh->AddBlendShape("fat");
    auto* a = Engine::GameObject::Create("A")->AddComponent<SkinnedMeshRenderer>();
    auto* b = Engine::GameObject::Create("B")->AddComponent<SkinnedMeshRenderer>();
    a->SetBlendShapeWeight(0, 10);  // no mesh yet
    EXPECT_EQ(a->GetBlendShapeWeight(0), 0);
    a->SetSharedMesh(mesh);
    b->SetSharedMesh(mesh);
    a->SetBlendShapeWeight(1, 60);
    // Indices 2 and -1 are outside the mesh's two shapes, so both writes are dropped and 2 reads
    // as 0.
    a->SetBlendShapeWeight(2, 99);
    a->SetBlendShapeWeight(-1, 99);
    EXPECT_EQ(a->GetBlendShapeWeight(1), 60);
    EXPECT_EQ(a->GetBlendShapeWeight(2), 0);
    EXPECT_EQ(b->GetBlendShapeWeight(1), 0);
    // A blend shape added later can be weighted too.
    mesh->AddBlendShape("breasts");
    a->SetBlendShapeWeight(2, 30);
    EXPECT_EQ(a->GetBlendShapeWeight(2), 30);
    // A new mesh starts from 0.
    a->SetSharedMesh(mesh);
    // This is the same mesh object as before, so the call to SetSharedMesh itself clears the
    // weights, not a change of mesh.
    EXPECT_EQ(a->GetBlendShapeWeight(1), 0);
    a->SetSharedMesh(nullptr);
    EXPECT_EQ(a->GetBlendShapeWeight(1), 0);
}

// The posed bounds are those of the baked snapshot: blend shapes at their
// weights (between two frames, and past the first), then the bones, an
// influence naming a missing bone left out.
TEST(SkinnedMeshRenderer, BakedBoundsAreTheBakedMeshsBoundsWithBlendShapesAndBones) {
    ZorvikTest::RuntimeHarness h;
    auto mesh = std::make_shared<Mesh>("Arm");
    const std::vector<Engine::Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh->SetVertices(v);
    mesh->SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    mesh->AddBlendShape("long");
    // Frames hold offsets from the base vertex, not positions: here 2 and then 4 along x for
    // vertex 1.
    mesh->AddBlendShapeFrame("long", 50, {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    mesh->AddBlendShapeFrame("long", 100, {{0, 0, 0}, {4, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    mesh->AddBlendShape("tall");
    mesh->AddBlendShapeFrame("tall", 100, {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}, {0, 0, 0}});
    auto* bone = Engine::GameObject::Create("Bone")->transform();
    auto* other = Engine::GameObject::Create("Other")->transform();
    Engine::BoneWeight onBone, split, missing;
    onBone.weight0 = 1;
    split.boneIndex0 = 0;
    // Half of each bone's move: (0, 0, -3) and (0, 6, 0) blend to (0, 3, -1.5), which is added to
    // vertex 2.
    split.weight0 = 0.5f;
    split.boneIndex1 = 1;
    split.weight1 = 0.5f;
    missing.boneIndex0 = 7;  // no such bone: the vertex stays where the mesh has it
    missing.weight0 = 1;
    mesh->SetBoneWeights({onBone, onBone, split, missing});
    // Taken while the bones are still where they were created, so a bone's matrix times its bind
    // pose is later just the bone's move. Taken after SetPosition, the two would cancel and the
    // skin would stay at rest.
    mesh->SetBindposes({bone->worldToLocalMatrix(), other->worldToLocalMatrix()});
    auto* skin = Engine::GameObject::Create("Skin")->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMesh(mesh);
    // The order must match the bind poses, since a boneIndex counts into both lists.
    skin->bones = {Engine::Ref<Engine::Transform>(bone), Engine::Ref<Engine::Transform>(other)};
    skin->SetBlendShapeWeight(0, 75);  // halfway from 2 to 4: x of vertex 1 is 4
    skin->SetBlendShapeWeight(1, 50);  // half of 2: y of vertex 2 is 2
    bone->SetPosition({0, 0, -3});
    other->SetPosition({0, 6, 0});
    Mesh baked;
    skin->BakeMesh(baked);
    const Engine::Bounds b = skin->BakedBounds();
    EXPECT_EQ(b.min(), baked.bounds.min());
    EXPECT_EQ(b.max(), baked.bounds.max());
    // Vertex 1 at (4, 0, -3), vertex 2 at (0, 2 + 3, -1.5), vertex 3 unmoved at (0, 0, 1).
    EXPECT_EQ(b.min(), Engine::Vector3(0, 0, -3));
    // The maximum takes x from vertex 1, y from vertex 2 and z from vertex 3, so a lost blend
    // shape, bone or unmoved vertex shows up here.
    EXPECT_EQ(b.max(), Engine::Vector3(4, 5, 1));
    skin->SetSharedMesh(nullptr);
    EXPECT_EQ(skin->BakedBounds().size(), Engine::Vector3::zero) << "no mesh, no shape";
}

TEST(SkinnedMeshRenderer, MaterialsAreOwnCopiesOnceAskedFor) {
    ZorvikTest::RuntimeHarness h;
    auto shared = std::make_shared<Material>(NamedShader("Avatar/Clothing"));
    shared->SetColor(Engine::Color(1, 0, 0, 1));
    auto* a = Engine::GameObject::Create("A")->AddComponent<SkinnedMeshRenderer>();
    auto* b = Engine::GameObject::Create("B")->AddComponent<SkinnedMeshRenderer>();
    a->SetSharedMaterials({shared});
    b->SetSharedMaterials({shared});
    EXPECT_EQ(a->sharedMaterials()[0], shared);
    // The first material() call puts a copy in a's slot and returns it, so the green goes to the
    // copy. The shared material and b stay red, and a's sharedMaterials() now lists the copy.
    a->material()->SetColor(Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(shared->color(), Engine::Color(1, 0, 0, 1));
    EXPECT_EQ(b->sharedMaterials()[0]->color(), Engine::Color(1, 0, 0, 1));
    EXPECT_EQ(a->sharedMaterials()[0]->color(), Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(a->materials()[0].get(), a->material());  // copied once
    a->SetMaterials({a->materials()[0], std::make_shared<Material>()});
    EXPECT_EQ(a->materialCount(), 2);
    a->SetMaterials({});
    EXPECT_EQ(a->material(), nullptr);
}

TEST(Material, ChangingTheShaderKeepsSetValuesAndAddsMissingDefaults) {
    ZorvikTest::RuntimeHarness h;
    Material m(NamedShader("Avatar/Clothing", 0.2f));
    m.SetFloat("_Gloss", 0.7f);
    m.SetColor("_Colour1", Engine::Color(0, 0, 1, 1));
    m.SetShader(NamedShader("Avatar/Clothing_NoClip", 0.5f));
    EXPECT_EQ(m.shaderName(), "Avatar/Clothing_NoClip");
    EXPECT_NE(m.shaderName().find("_NoClip"), std::string::npos);
    // 0.7 was set on the material, so the new shader's default of 0.5 does not replace it; fresh,
    // with nothing set, takes its shader's 0.5 below.
    EXPECT_EQ(m.GetFloat("_Gloss"), 0.7f);
    EXPECT_EQ(m.GetColor("_Colour1"), Engine::Color(0, 0, 1, 1));
    Material fresh(std::shared_ptr<Engine::Shader>{});
    EXPECT_EQ(fresh.shaderName(), "");
    fresh.SetShader(NamedShader("Avatar/Skin", 0.5f));
    EXPECT_EQ(fresh.GetFloat("_Gloss"), 0.5f);
}

TEST(SkinnedMeshRenderer, TemplatesCarryItsSettingsAndBones) {
    ZorvikTest::RuntimeHarness h;
    auto tmpl = Engine::Template::FromJson(nlohmann::json::parse(R"({
        "name": "Avatar",
        "children": [
          {"name": "Hips"},
          {"name": "Hair", "components": [{"type": "Engine.SkinnedMeshRenderer", "fields": {
              "enabled": false, "shadowCastingMode": 3, "rootBone": {"ref": "/Avatar/Hips"}, "bones": [{"ref": "/Avatar/Hips"}, null]}}]}
        ]})"));
    auto* go = Engine::Instantiate(tmpl);
    ASSERT_NE(go, nullptr);
    auto* smr = go->GetComponentInChildren<SkinnedMeshRenderer>(true);
    ASSERT_NE(smr, nullptr);
    EXPECT_FALSE(smr->enabled);
    EXPECT_EQ(smr->shadowCastingMode, Engine::ShadowCastingMode::ShadowsOnly);
    ASSERT_TRUE(smr->rootBone);
    EXPECT_EQ(smr->rootBone->gameObject()->name(), "Hips");
    // The null entry keeps its place; dropping it would shift later bones away from the indices
    // that vertex weights use.
    ASSERT_EQ(smr->bones.size(), 2u);
    EXPECT_TRUE(smr->bones[0]);
    EXPECT_FALSE(smr->bones[1]);
}

}  // namespace
