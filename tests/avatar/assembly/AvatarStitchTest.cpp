/*
 * Checks how a dressed avatar's separate skinned meshes are merged onto one texture atlas, and how
 * the merged set is stored and highlighted. The fixture gives the body corners and head materials
 * small textures, each test dresses the avatar, and StitchNow then builds the merged renderers
 * that are read back through m_stitching. A local avatar ends up with a body and a head, a remote
 * one with a single mesh, and the glasses lenses stay a renderer of their own in both. Dressing
 * has to come before stitching, because the merge works from the meshes the avatar wears at that
 * moment.
 */
#include "avatar/assembly/stitching/AvatarStitcher.h"

#include <gtest/gtest.h>

#include "RejigFixture.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/LayerMask.h"

namespace {

using Zorvik::AvatarStitcher;
using P = AvatarStitcher::Point;

// The larger table is not the smaller one doubled. The lip patch sits 64 below the top edge in
// both (2048 - 1984 and 4096 - 4032), while its x goes from 704 to 1472, not 1408. Each size
// therefore needs its own expected corners.
TEST(AtlasTable, GoldenCornersForBothBlockSizes) {
    const auto t = AvatarStitcher::Table(false);
    EXPECT_EQ(t.A, 2048);
    EXPECT_EQ(t.lip, (P{704, 1984}));
    EXPECT_EQ(t.darkerSkin, (P{704, 1920}));
    EXPECT_EQ(t.eyeWhite, (P{640, 1792}));
    EXPECT_EQ(t.eyes, (P{672, 1824}));
    EXPECT_EQ(t.neckwear, (P{512, 1920}));
    EXPECT_EQ(t.cornerTR, (P{1536, 1536}));
    const auto hd = AvatarStitcher::Table(true);
    EXPECT_EQ(hd.A, 4096);
    EXPECT_EQ(hd.lip, (P{1472, 4032}));
    EXPECT_EQ(hd.cornerBL, (P{2048, 2048}));
    EXPECT_EQ(hd.bottoms, (P{3072, 0}));
}

// Counts the Stitched events and keeps the avatar of the latest one, so a test can tell a single
// report from a repeated one.
struct StitchedProbe {
    int count = 0;
    Zorvik::ZorvikAvatar* last = nullptr;
    void On(const void*, AvatarStitcher::Stitched& e) {
        ++count;
        last = e.m_avatar.get();
    }
};

class AvatarStitch : public AvatarTest::RejigTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the steps below already use db and rig.
        AvatarTest::RejigTest::SetUp();
        // Skin corners with a red mask at half strength.
        for (auto& corner : db->StitchingBodyCorners()) {
            auto tex = std::make_shared<Engine::Texture2D>(8, 8, Engine::TextureFormat::RGBA32, false);
            // 64 colours fill the 8 x 8 texture exactly.
            tex->SetPixels32(std::vector<Engine::Color32>(64, Engine::Color32(255, 0, 0, 128)));
            corner.m_resource = tex;
        }
        // Head textures: 0 brows, 1 scalp, 2 face, 4 extra.
        auto mats = rig["headRend"]->sharedMaterials();
        while (mats.size() < 5) mats.push_back(std::make_shared<Engine::Material>(*mats.front()));
        // Slot 3 is left out and keeps the texture it came with. The slots added above hold copies
        // of the first material rather than the same pointer, so giving one slot a texture does
        // not change another.
        for (int i : {0, 1, 2, 4})
            mats[static_cast<std::size_t>(i)]->SetMainTexture(
                std::make_shared<Engine::Texture2D>(16, 16, Engine::TextureFormat::RGBA32, false));
        // mats is a copy of the renderer's list, so the added slots only count once the list is
        // written back.
        rig["headRend"]->SetSharedMaterials(mats);
    }
    // Texture coordinates of the merged mesh's vertices of source i (in list order).
    static std::vector<Engine::Vector2> UVsOf(const Engine::SkinnedMeshRenderer& merged,
                                              const std::vector<Zorvik::MeshStitcher::SkinnedMeshUVPair>& list, std::size_t i) {
        // The merged mesh is read as its sources' vertices laid end to end. With counts 100, 50
        // and 30, source 2 starts at 150 and covers 150 to 179. The list must therefore have the
        // same order and members as the one that was stitched.
        std::size_t offset = 0;
        for (std::size_t k = 0; k < i; ++k) offset += static_cast<std::size_t>(list[k].m_smr->sharedMesh()->vertexCount());
        const auto& uv = merged.sharedMesh()->uv();
        const auto n = static_cast<std::size_t>(list[i].m_smr->sharedMesh()->vertexCount());
        return std::vector<Engine::Vector2>(uv.begin() + static_cast<long>(offset), uv.begin() + static_cast<long>(offset + n));
    }
};

TEST_F(AvatarStitch, TheLocalAvatarGetsABodyAndAHeadOnTheAtlas) {
    Dress();
    StitchedProbe probe;
    Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&probe, &StitchedProbe::On));
    const bool headVisible = clothes->isHeadVisible();
    const auto t = AvatarStitcher::Table();
    // The source list is rebuilt here with the same table and filter, to know the order and the
    // region of each piece. This happens before StitchNow, which swaps the separate renderers for
    // the merged ones.
    auto body = AvatarStitcher::BodyGroup(*clothes, t);
    AvatarStitcher::Filter(body);
    AvatarStitcher::StitchNow(*rig.avatar);

    ASSERT_TRUE(clothes->IsStitched());
    Engine::SkinnedMeshRenderer* merged = clothes->m_stitching.Body();
    EXPECT_EQ(merged->gameObject()->name(), "Body And Outfit Combined");
    // Each is placed first when made: the head, made second, ends before the body.
    EXPECT_EQ(clothes->transform()->GetChild(0), clothes->m_stitching.Head()->transform());
    EXPECT_EQ(clothes->transform()->GetChild(1), merged->transform());
    EXPECT_EQ(merged->gameObject()->layer(), Engine::LayerMask::NameToLayer("Local Avatar"));
    ASSERT_NE(clothes->m_stitching.Head(), nullptr);
    EXPECT_EQ(clothes->m_stitching.Head()->gameObject()->name(), "Head Combined");
    // The lenses slot holds the avatar's own renderer, not a merged copy.
    EXPECT_EQ(clothes->m_stitching.GlassesLenses(), rig["glassesAddRend"]);
    EXPECT_EQ(clothes->isHeadVisible(), headVisible);
    EXPECT_TRUE(merged->enabled);
    // Two renderers are made for the local avatar, yet one event covers the whole stitch.
    EXPECT_EQ(probe.count, 1);
    EXPECT_EQ(probe.last, rig.avatar);

    // Both merged renderers draw the one atlas, A x A and clamped.
    auto* mat = merged->sharedMaterials().front().get();
    EXPECT_EQ(mat->mainTexture(), clothes->m_stitching.Head()->sharedMaterials().front()->mainTexture());
    auto atlas = std::dynamic_pointer_cast<Engine::Texture2D>(mat->mainTexture());
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->width(), 2048);
    EXPECT_EQ(atlas->wrapMode, Engine::TextureWrapMode::Clamp);
    EXPECT_EQ(mat->GetFloat("RezVal"), 1.0f);

    // Every body source's coordinates lie in its region.
    ASSERT_FALSE(body.empty());
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto& map = *body[i].m_uv_remap_info;
        for (const auto& uv : UVsOf(*merged, body, i)) {
            // A remap with m_sizes keeps its corners in lists and the first entry is the region
            // checked here; otherwise the single pair of corners applies.
            const auto lo = map.m_sizes ? map.m_bottom_lefts.front() : map.m_bottom_left;
            const auto hi = map.m_sizes ? map.m_top_rights.front() : map.m_top_right;
            EXPECT_TRUE(uv.x >= lo.x && uv.x <= hi.x && uv.y >= lo.y && uv.y <= hi.y)
                << body[i].m_smr->gameObject()->name() << " at " << uv.x << ", " << uv.y;
        }
    }
    // The skin corner region is painted with alpha 0; the darker skin patch keeps alpha 255.
    const auto px = atlas->UploadedPixels32(0);
    // Pixels are stored row by row, so (x, y) is at x + y * 2048. This is (704, 1920), the
    // darkerSkin corner of the table.
    EXPECT_EQ(px[static_cast<std::size_t>(704 + 1920 * 2048)].a, 255);
    Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(&probe, &StitchedProbe::On));
}

// rig and clothes are replaced together, as the fixture keeps both and an old clothes would still
// point at the first avatar.
TEST_F(AvatarStitch, ARemoteAvatarGetsOneMeshAndTheLensesMoveUnderIt) {
    rig = AvatarRig::Build(false, "Remote");
    clothes = rig.clothes;
    Dress();
    AvatarStitcher::StitchNow(*rig.avatar);
    ASSERT_TRUE(clothes->IsStitched());
    Engine::SkinnedMeshRenderer* merged = clothes->m_stitching.Body();
    EXPECT_EQ(merged->gameObject()->name(), "Avatar Combined");
    EXPECT_EQ(clothes->m_stitching.Head(), nullptr);
    EXPECT_EQ(rig["glassesAddRend"]->transform()->parent(), merged->transform());
    EXPECT_EQ(merged->transform()->localPosition(), Engine::Vector3::zero);
    // Restitching replaces the set and frees the old objects.
    AvatarStitcher::StitchNow(*rig.avatar);
    // A frame passes before the count, so the check does not require the old object to vanish
    // inside StitchNow itself. A leftover would make the count 2.
    h.StepFrames(1);
    int combined = 0;
    for (int i = 0; i < clothes->transform()->childCount(); ++i)
        combined += clothes->transform()->GetChild(i)->gameObject()->name() == "Avatar Combined";
    EXPECT_EQ(combined, 1);
}

TEST_F(AvatarStitch, AHeadWithoutItsFirstTextureIsReportedAndStillStitched) {
    Dress();
    // The list is a copy but its entries are shared pointers, so clearing the texture reaches the
    // material itself.
    auto mats = rig["headRend"]->sharedMaterials();
    mats[0]->SetMainTexture(nullptr);
    rig["headRend"]->SetSharedMaterials(mats);
    AvatarStitcher::StitchNow(*rig.avatar);
    h.ExpectLogged("cc.headRend.materials[0].mainTexture is null");
    EXPECT_TRUE(clothes->IsStitched());
}

// A set has exactly three slots: body, head and lenses. Sizes 2 and 4 lie on either side of that,
// and after a refusal nothing may be stored.
TEST_F(AvatarStitch, ASetOfTheWrongSizeIsRefused) {
    Dress();
    for (std::size_t n : {2u, 4u}) {
        clothes->m_stitching.setNew(std::vector<Zorvik::ChangeClothes::Rend>(n));
        h.ExpectLogged("Couldn't assign stitched avatar, array is wrong size!");
        EXPECT_FALSE(clothes->m_stitching.All().has_value());
    }
}

}  // namespace

#include "avatar/assembly/catalogue/AvatarSetupBaseMaterials.h"

namespace {

TEST_F(AvatarStitch, HighlightAppendsTheBaseHighlightOnceAndRestores) {
    auto* base = Engine::GameObject::Create("Base")->AddComponent<Zorvik::AvatarSetupBaseMaterials>();
    base->AvatarHighlight = "Avatar/Highlight";
    // The frame lets the base component start and make its highlight material available before it
    // is asked for.
    h.StepFrames(1);
    Engine::SkinnedMeshRenderer* r = rig["headRend"];
    const auto before = r->sharedMaterials();
    rig.avatar->Highlight(true, r);
    // The repeated call must neither add a second highlight nor overwrite the remembered list with
    // one that already contains it.
    rig.avatar->Highlight(true, r);
    ASSERT_EQ(r->sharedMaterials().size(), before.size() + 1);
    EXPECT_EQ(r->sharedMaterials().back(), base->highlightMaterial());
    rig.avatar->Highlight(false, r);
    // The lists compare by pointer, so the very same material objects must come back, not equal
    // copies.
    EXPECT_EQ(r->sharedMaterials(), before);
    rig.avatar->Highlight(false, r);  // nothing remembered: nothing changes
    EXPECT_EQ(r->sharedMaterials(), before);
}

}  // namespace
