// The stock avatar package and the catalogue name their meshes and textures
// by resource path; every one is a shipped file that loads as what the
// assembly asks for, through the database's own prefetch.

#include <gtest/gtest.h>
#include "ResourcesDir.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationPackageItemList.h"
#include "avatar/assembly/catalogue/AvatarPackageItem.h"
#include "avatar/assembly/catalogue/MeshBoneSet.h"
#include "avatar/assembly/AvatarFixture.h"
#include "foundation/DynamicResource.h"
#include "platform/engine/Instantiate.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"

namespace {

namespace fs = std::filesystem;

// (path, sub-asset name) of every resource the shipped JSON names.
std::set<std::pair<std::string, std::string>> NamedResources() {
    // Starts with the catalogue and adds the package files. The order in which a directory is
    // listed is unspecified, but the result is a sorted set and does not depend on it.
    std::vector<fs::path> files = {fs::path(ZORVIK_RESOURCES_DIR) / "System/AvatarCustomizationDatabase.json"};
    for (const auto& e : fs::directory_iterator(fs::path(ZORVIK_RESOURCES_DIR) / "Avatar/Packages"))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::set<std::pair<std::string, std::string>> out;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            // Skips entries whose path is missing, empty or not a string. One path under two names
            // gives two pairs, while a repeated pair is kept once; a missing m_name counts as
            // empty.
            if (auto p = j.find("m_path"); p != j.end() && p->is_string() && !p->get<std::string>().empty())
                out.emplace(p->get<std::string>(), j.value("m_name", std::string()));
            // Goes on into the children even after a match, so resources nested inside other
            // entries are found too.
            for (const auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (const auto& v : j) walk(v);
        }
    };
    // A file that cannot be opened or parsed makes parse throw, which fails the test instead of
    // shortening the list.
    for (const auto& f : files) walk(nlohmann::json::parse(std::ifstream(f)));
    return out;
}

TEST(StockAvatarResources, EveryPathThePackagesAndCatalogueNameLoadsThroughThePrefetch) {
    ZorvikTest::RuntimeHarness h;
    auto* db = AvatarTest::PlaceDatabase(h);
    ASSERT_TRUE(db);
    // Lets the requests the database made at start-up finish, so that the later wait is for this
    // test's own.
    ASSERT_TRUE(h.RunUntil([&] { return db->prefetchQueueLength() == 0; }, 60));
    const auto named = NamedResources();
    EXPECT_GE(named.size(), 60u) << "43 paths, the mesh set by each of its item names";
    // The requests are filled in later through the references handed over below. Separate
    // allocations keep those addresses valid while the vector grows.
    std::vector<std::unique_ptr<Zorvik::DynamicResource>> resources;
    for (const auto& [path, name] : named) {
        auto& r = resources.emplace_back(std::make_unique<Zorvik::DynamicResource>(path));
        // Set before the request is made, because a mesh is picked out of its set by this name.
        r->m_name = name;
        // Item meshes are named sub-assets of their set; everything else is a texture.
        if (name.empty())
            db->prefetchResource<Engine::Texture2D>(*r);
        else
            db->prefetchResource<Engine::Mesh>(*r);
    }
    // Drops what start-up logged, so that the error check at the end judges these loads.
    h.ClearLog();
    // The limit grows with the work: 60 resources get 240 frames.
    ASSERT_TRUE(h.RunUntil([&] { return db->prefetchQueueLength() == 0; }, 4 * static_cast<int>(named.size())));
    for (const auto& r : resources) {
        SCOPED_TRACE(r->m_path + " " + r->m_name);
        // A null resource ends the test here, under the trace that names it, before the casts
        // below use it.
        ASSERT_TRUE(r->m_resource);
        if (r->m_name.empty())
            EXPECT_TRUE(std::dynamic_pointer_cast<Engine::Texture2D>(r->m_resource));
        else
            EXPECT_EQ(std::dynamic_pointer_cast<Engine::Mesh>(r->m_resource)->name(), r->m_name);
    }
    h.ExpectNoErrors();
}

// Each item's bone list is its root bone and then one bone per joint of its
// mesh's skin, all bones of the avatar template; its blend shapes start with
// the shapes the rebuild sets by index.
TEST(StockAvatarResources, ItemMeshesAgreeWithTheirBoneListsAndTheTemplatesBones) {
    ZorvikTest::RuntimeHarness h;
    auto* db = AvatarTest::PlaceDatabase(h);
    ASSERT_TRUE(db);
    std::set<std::string> bones;
    // Collects the bone names by walking the template's hierarchy; a node without children gives
    // an empty array and ends the recursion.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        bones.insert(j.value("name", std::string()));
        for (const auto& c : j.value("children", nlohmann::json::array())) walk(c);
    };
    walk(*Engine::Resources::LoadJson("System/NetAvatar"));
    // A null list is treated as empty. The conditional yields a copy of the item vector, but the
    // copied pointers still lead to the catalogue's own items, so a prefetch reaches the real mesh
    // sets.
    auto eachSet = [&](const std::function<void(Zorvik::MeshBoneSet&)>& f) {
        for (const auto& package : db->m_stock_packages)
            for (const auto& list : package->m_lists)
                for (const auto& item : list ? list->m_items : std::vector<std::shared_ptr<Zorvik::AvatarPackageItem>>{})
                    for (auto& set : item->m_mesh_list)
                        if (set.hasMesh()) f(set);
    };
    // The meshes are requested together and then waited for once, since the checks below need them
    // loaded.
    eachSet([](Zorvik::MeshBoneSet& set) { set.prefetch(nullptr); });
    ASSERT_TRUE(h.RunUntil([&] { return db->prefetchQueueLength() == 0; }, 400));
    // Counted so that an empty catalogue fails at the end instead of passing with nothing checked.
    int meshes = 0;
    for (const auto& package : db->m_stock_packages)
        for (const auto& list : package->m_lists)
            for (const auto& item : list ? list->m_items : std::vector<std::shared_ptr<Zorvik::AvatarPackageItem>>{})
                for (const auto& set : item->m_mesh_list) {
                    if (!set.hasMesh()) continue;
                    SCOPED_TRACE(set.m_mesh_res.m_name);
                    auto mesh = std::dynamic_pointer_cast<Engine::Mesh>(set.getMesh());
                    ASSERT_TRUE(mesh);
                    ++meshes;
                    // The root and at least one joint; with fewer, the comparisons below would say
                    // nothing about the skin.
                    ASSERT_GE(set.BonesCount(), 2);
                    EXPECT_EQ(set.getBoneName(0), "Hips");
                    // The root at index 0 has no bind pose of its own, so joint j of the mesh is
                    // bone j + 1 of the list. A list of 5 bones goes with 4 bind poses and joint
                    // indices 0 to 3.
                    EXPECT_EQ(static_cast<int>(mesh->bindposes().size()), set.BonesCount() - 1);
                    for (const auto& b : set.getAllBones()) EXPECT_TRUE(bones.count(b)) << b;
                    for (const auto& w : mesh->boneWeights()) EXPECT_LT(w.boneIndex0, set.BonesCount() - 1);
                    EXPECT_GT(mesh->vertexCount(), 0);
                    EXPECT_EQ(mesh->uv().size(), static_cast<std::size_t>(mesh->vertexCount()));
                }
    EXPECT_EQ(meshes, 18);
    h.ExpectNoErrors();
}

TEST(StockAvatarResources, AResourceThatDoesNotLoadLogsOneLineNamingIt) {
    ZorvikTest::RuntimeHarness h;
    auto* db = AvatarTest::PlaceDatabase(h);
    ASSERT_TRUE(db);
    ASSERT_TRUE(h.RunUntil([&] { return db->prefetchQueueLength() == 0; }, 60));
    // Start-up messages must go, because the error log is compared as a whole below.
    h.ClearLog();
    // Two ways to fail: a path with no file behind it, and an existing mesh set that has no mesh
    // of the given name.
    Zorvik::DynamicResource texture("Avatar/Patterns/NoSuchPattern"), mesh("Avatar/Meshes/Base");
    mesh.m_name = "NoSuchItem";
    db->prefetchResource<Engine::Texture2D>(texture);
    db->prefetchResource<Engine::Mesh>(mesh);
    // A failed load must leave the queue as well, or later requests would wait behind it.
    ASSERT_TRUE(h.RunUntil([&] { return db->prefetchQueueLength() == 0; }, 20));
    EXPECT_FALSE(texture.m_resource);
    EXPECT_FALSE(mesh.m_resource);
    // Compares the complete list, so an extra line, a repeated one or a changed order fails. The
    // name in brackets appears for the request that has one.
    EXPECT_EQ(h.Messages(Engine::LogType::Error),
              (std::vector<std::string>{"Avatar resource Avatar/Patterns/NoSuchPattern did not load",
                                        "Avatar resource Avatar/Meshes/Base (NoSuchItem) did not load"}));
}

// The app's avatar template gives the customisation component what its
// rebuild acts on: every renderer, the 13 body pieces in hide-type order with
// their shipped meshes, skinned to bones of the template, the four shaders,
// the head and neck bones and the eye and jaw offsets.
TEST(StockAvatarResources, TheAvatarTemplateWiresTheCustomisationComponent) {
    ZorvikTest::RuntimeHarness h;
    auto* db = AvatarTest::PlaceDatabase(h);
    ASSERT_TRUE(db);
    Engine::GameObject* avatar = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/NetAvatar"));
    ASSERT_TRUE(avatar);
    // The argument includes inactive objects in the search, so the component is found even if its
    // object is switched off.
    auto* c = avatar->GetComponentInChildren<Zorvik::ChangeClothes>(true);
    ASSERT_TRUE(c);
    for (const auto* r : {&c->lashesRend, &c->neckwearRend, &c->underTopRend, &c->overTopRend, &c->tieBeltRend,
                          &c->bottomsRend, &c->footWearRend, &c->hairRend, &c->hairBandRend, &c->facialHairRend,
                          &c->facialTacheRend, &c->glassesRend, &c->glassesAddRend, &c->headRend, &c->headWearRend,
                          &c->headWearAddRend, &c->eyesRend})
        EXPECT_TRUE(*r);
    // The position in this array is the meaning of the index: BodyRend[3] has to be Body_CHEST,
    // and swapping two entries would hide the wrong piece.
    static const char* kPieces[] = {"ARMS", "BUM", "CALVES", "CHEST", "FEET", "HANDS", "SHOULDERS",
                                    "THIGHS", "TORSO", "JEANS", "HAIR", "NECKWEAR", "CHESTFILL"};
    // Asserted first, because the loop indexes BodyRend up to 12.
    ASSERT_EQ(c->BodyRend.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(kPieces[i]);
        Engine::SkinnedMeshRenderer* piece = c->BodyRend[i].get();
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->gameObject()->name(), std::string("Body_") + kPieces[i]);
        ASSERT_TRUE(piece->sharedMesh());
        EXPECT_EQ(piece->sharedMesh()->GetBlendShapeName(0), "male_female");
        // Bones and bind poses are matched by index in skinning, so the two lists must have the
        // same length.
        EXPECT_EQ(piece->bones.size(), piece->sharedMesh()->bindposes().size());
        for (const auto& b : piece->bones) EXPECT_TRUE(b);
        // Each submesh is drawn with the material at its own index, so the counts have to agree.
        EXPECT_EQ(piece->sharedMesh()->subMeshCount(), piece->materialCount());
    }
    ASSERT_TRUE(c->headRend->sharedMesh());
    const auto& head = *c->headRend->sharedMesh();
    // With 50 shapes the valid indices are 0 to 49. The two names below pin positions inside that
    // range, as a shape inserted earlier would shift the later ones.
    EXPECT_EQ(head.blendShapeCount(), 50);
    EXPECT_EQ(head.GetBlendShapeName(24), "face_age");
    EXPECT_EQ(head.GetBlendShapeName(48), "eyelids_Over");
    EXPECT_EQ(c->headRend->materialCount(), 4);
    EXPECT_TRUE(c->eyesRend->sharedMesh());
    EXPECT_TRUE(c->lashesRend->sharedMesh());
    for (const auto* s : {&c->shader, &c->shader_NoClip, &c->shader_Decal, &c->shader_Decal_NoClip}) EXPECT_TRUE(*s);
    // The name tells the two variants apart, so a template with the clipping shader in this slot
    // fails here.
    EXPECT_NE(c->shader_NoClip->name().find("_NoClip"), std::string::npos);
    ASSERT_TRUE(c->m_head_bone);
    EXPECT_EQ(c->m_head_bone->gameObject()->name(), "Head");
    ASSERT_TRUE(c->m_neck_bone);
    EXPECT_EQ(c->m_neck_bone->gameObject()->name(), "Neck");
    EXPECT_TRUE(c->m_Eye_L_Base && c->m_Eye_R_Base && c->m_JawOffset1 && c->m_JawOffset2);
    EXPECT_TRUE(c->headGrp);
    EXPECT_EQ(c->m_head_blend_name_list.size(), 50u) << "read from the head mesh when the component woke";
}

}  // namespace
