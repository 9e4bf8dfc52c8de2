/*
 * Runs the staggered stitch frame by frame and compares it with the one-frame stitch, then covers
 * its early ends, repeated stitches, prefetching, separate runtimes and the out-of-bounds
 * highlight. A test dresses an avatar, starts a stitch, steps the harness until the returned wait
 * is done and inspects the merged renderers under the customisation component. Avatars in one
 * runtime share the turn flag s_is_stitching, so tests read it to learn whether a stitch is
 * running or the turn is free again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "StitchFixture.h"
#include "avatar/assembly/catalogue/AvatarSetupBaseMaterials.h"
#include "avatar/assembly/stitching/MeshStitcher.h"
#include "devtools/RuntimePerformanceMonitor.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Object.h"
#include "xr/tracking/OutOfBoundsHandler.h"
#include "xr/tracking/OutOfBoundsMonitor.h"
#include "xr/tracking/PositionalTrackingSupport.h"

namespace {

using Zorvik::AvatarStitcher;

// Notes the avatars in the order their Stitched events arrive, which is how the test sees whose
// stitch ended first. The pointers are kept for comparison and not followed.
struct StitchedOrder {
    std::vector<Zorvik::ZorvikAvatar*> avatars;
    void On(const void*, AvatarStitcher::Stitched& e) { avatars.push_back(e.m_avatar.get()); }
};

// Queued work on the workers, and the same work on the main thread when
// the pool has no threads: both give the one-frame stitch's bytes.
class StaggeredStitch : public AvatarTest::StitchTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter decides whether a worker pool is created; with false the rest of the set-up is
    // the same.
    void SetUp() override { SetUpWith(GetParam()); }
};

TEST_P(StaggeredStitch, TwoAvatarsTakeTurnsAndMatchTheOneFrameStitchByteForByte) {
    Dress();
    AvatarRig::Rig remote = Remote();
    StitchedOrder order;
    Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&order, &StitchedOrder::On));
    // The order of these two calls is the order of the turns: the local avatar is expected first
    // in the event list.
    const auto local = Start(rig);
    const auto other = Start(remote);
    bool sawTurns = false;
    // The cap turns a stitch that hangs into a failure at the assertion after the loop.
    for (int frame = 0; frame < 3000 && !(local->done && other->done); ++frame) {
        h.StepFrames(1);
        // The second waits for its turn: nothing of it exists before the first is installed.
        if (Child(*remote.clothes, "Avatar Combined")) {
            EXPECT_TRUE(clothes->IsStitched()) << "frame " << frame;
        }
        if (!clothes->IsStitched()) {
            // Until then the avatar is drawn by its own renderers.
            EXPECT_TRUE(rig["overTopRend"]->transform()->parent()->gameObject()->activeSelf());
            // Latches once the flag has been seen while the local avatar is still unstitched. A
            // stitch that finished within the first frame would leave it false and fail, since it
            // would not have been staggered at all.
            sawTurns = sawTurns || AvatarStitcher::s_is_stitching();
        }
    }
    ASSERT_TRUE(local->done && other->done);
    EXPECT_TRUE(sawTurns);
    EXPECT_FALSE(AvatarStitcher::s_is_stitching());
    ASSERT_EQ(order.avatars.size(), 2u);
    EXPECT_EQ(order.avatars[0], rig.avatar);
    EXPECT_EQ(order.avatars[1], remote.avatar);
    h.ExpectNoErrors();

    // The staggered body has its own name, layer and play-bounds monitor.
    Engine::SkinnedMeshRenderer* body = clothes->m_stitching.Body();
    EXPECT_EQ(body->gameObject()->name(), "Body and Outfit Combined");
    EXPECT_EQ(body->gameObject()->layer(), Engine::LayerMask::NameToLayer("Local Avatar"));
    EXPECT_NE(body->gameObject()->GetComponent<Zorvik::OutOfBoundsMonitor>(), nullptr);
    // The local avatar keeps its head as a mesh of its own, while the remote one is merged into a
    // single renderer, hence the null Head() below.
    EXPECT_EQ(clothes->m_stitching.Head()->gameObject()->name(), "Head Combined");
    EXPECT_EQ(remote.clothes->m_stitching.Body()->gameObject()->name(), "Avatar Combined");
    EXPECT_EQ(remote.clothes->m_stitching.Body()->gameObject()->GetComponent<Zorvik::OutOfBoundsMonitor>(), nullptr);
    EXPECT_EQ(remote.clothes->m_stitching.Head(), nullptr);

    for (AvatarRig::Rig* r : {&rig, &remote}) {
        // The bytes have to be copied out before StitchNow, which stitches the same avatar again
        // and replaces this result.
        const auto staggered = AvatarTest::StitchBytes::Of(*r->clothes);
        AvatarStitcher::StitchNow(*r->avatar);
        const auto now = AvatarTest::StitchBytes::Of(*r->clothes);
        // The atlas is left empty when there is no body or no 2D texture, and two empty ones would
        // compare equal. The fixed size of 4,194,304 pixels rules that out, and the equal sizes
        // keep memcmp inside both buffers.
        ASSERT_EQ(staggered.atlas.size(), 2048u * 2048u);
        ASSERT_EQ(staggered.atlas.size(), now.atlas.size());
        EXPECT_EQ(std::memcmp(staggered.atlas.data(), now.atlas.data(), now.atlas.size() * sizeof(Engine::Color32)), 0)
            << r->root->name();
        // Asserted before the loop, which uses one index for both lists.
        ASSERT_EQ(staggered.meshes.size(), now.meshes.size());
        for (std::size_t i = 0; i < now.meshes.size(); ++i)
            EXPECT_EQ(staggered.meshes[i], now.meshes[i]) << staggered.names[i];
    }
    // The handler points at the local variable order, so it has to be gone before the test
    // returns.
    Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(&order, &StitchedOrder::On));
}

// The suite runs once with the pool and once without, and the generated names tell which of the
// two failed.
INSTANTIATE_TEST_SUITE_P(Workers, StaggeredStitch, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Queued" : "MainThread"; });

// Uses the inherited SetUp, so these tests run with the worker pool present.
class StitchTurns : public AvatarTest::StitchTest {};

// The staggered merge checks the budget after every unit of work: with a
// budget that is always spent, each frame does exactly one unit.
TEST_F(StitchTurns, AStaggeredMergeDoesOneUnitPerFrameWhenTheBudgetIsSpent) {
    Dress();
    auto* monitor = Engine::GameObject::Create("Monitor")->AddComponent<Zorvik::RuntimePerformanceMonitor>();
    double clock = 0;
    // Each reading moves the clock on by 1.0, so the measured time depends on how often it is read
    // and not on the speed of the machine. That is what makes an exact frame count possible.
    monitor->SetClock([&clock] { return clock += 1.0; });
    const auto t = AvatarStitcher::Table();
    auto list = AvatarStitcher::HeadGroup(*clothes, t);
    for (auto& p : AvatarStitcher::BodyGroup(*clothes, t)) list.push_back(std::move(p));
    // Filtering comes before the count is taken, because n has to be the number of parts the merge
    // really works on.
    AvatarStitcher::Filter(list);
    ASSERT_GT(list.size(), 10u);

    const int n = static_cast<int>(list.size());
    // The four terms add up to 5n. With 12 parts they are 11 + 12 + 12 + 25 = 60 units.
    int units = (n - 1) + n + n + (2 * n + 1);  // snapshots, counts, bones, concatenation
    int weights = 0;
    for (const auto& p : list) {
        // A part with remap info costs one more unit, and one per submesh if it has sizes too:
        // with sizes and 3 submeshes it adds 4.
        if (p.m_uv_remap_info) units += 1 + (p.m_uv_remap_info->m_sizes ? p.m_smr->sharedMesh()->subMeshCount() : 0);
        weights += p.m_smr->sharedMesh()->vertexCount();
    }
    // The vertices are summed over the parts before the division, so a remainder carries from one
    // part to the next and is dropped just once. With 12 parts and 6,250 vertices this adds 12 +
    // 12 + 1 = 25 units.
    units += weights / 500 + n + 1;

    Engine::Transform* root = rig.root->transform();
    auto* staggered = Engine::GameObject::Create("Staggered", root)->AddComponent<Engine::SkinnedMeshRenderer>();
    // The list is passed without being moved from, since the one-frame merge below needs the same
    // parts in the same order.
    rig.avatar->StartCoroutine(Zorvik::MeshStitcher::stitchSMRsStaggered(
        list, Engine::Ref<Engine::SkinnedMeshRenderer>(staggered), Engine::Ref<Engine::Transform>(root)));
    int frames = 0;
    // The mesh showing up on the renderer is the sign that the merge has ended. The generous limit
    // lets a wrong unit count show as a plain mismatch below, and still stops a merge that does
    // not end.
    while (!staggered->sharedMesh() && frames < 10 * units) {
        h.StepFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, units + 1);  // one more for the first step, which only yields

    // The same list merged in one go under the same root is the reference for the staggered
    // result.
    auto* now = Engine::GameObject::Create("Now", root)->AddComponent<Engine::SkinnedMeshRenderer>();
    Zorvik::MeshStitcher::stitchSMRsNow(list, *now, *root);
    ASSERT_NE(staggered->sharedMesh(), nullptr);
    EXPECT_EQ(staggered->sharedMesh()->vertexCount(), now->sharedMesh()->vertexCount());
    // Both buffers are filled in the same order, UVs and then bone weights, so one comparison
    // covers the two arrays.
    std::vector<unsigned char> a, b;
    AvatarTest::StitchBytes::Append(a, staggered->sharedMesh()->uv());
    AvatarTest::StitchBytes::Append(a, staggered->sharedMesh()->boneWeights());
    AvatarTest::StitchBytes::Append(b, now->sharedMesh()->uv());
    AvatarTest::StitchBytes::Append(b, now->sharedMesh()->boneWeights());
    EXPECT_EQ(a, b);
}

// However a stitch ends early, it says why, frees what it made and the
// next one runs to its end.
struct EarlyEnd {
    // Selects the case as well as naming it: the test body compares this text, so a changed name
    // must be changed there too.
    const char* name;
    // The log text this ending has to produce, counted exactly once.
    const char* logged;
};

class EarlyEnds : public AvatarTest::StitchTest, public ::testing::WithParamInterface<EarlyEnd> {
protected:
    // The initialisers read the live counters at construction, so declaring a Counts takes a
    // snapshot at that point.
    struct Counts {
        long meshes = Engine::Mesh::LiveInstances();
        long textures = Engine::Texture::LiveInstances();
        long materials = Engine::Material::LiveInstances();
    };
};

TEST_P(EarlyEnds, TheTurnIsFreedAndTheNextStitchRuns) {
    const std::string c = GetParam().name;
    Dress();
    AvatarRig::Rig remote = Remote();
    // A separate object to run the first stitch, so that the stitch outlives the avatar it works
    // on when that avatar is destroyed.
    auto* starter = Engine::GameObject::Create("Starter")->AddComponent<Zorvik::TextureLoader>();
    h.StepFrames(2);
    // Taken after both avatars are built and dressed, so their own meshes, textures and materials
    // are part of the baseline.
    const Counts before;
    // A reference into the database: changing it changes what the stitcher finds. The original
    // texture is held so that it can be put back for the second stitch.
    auto& corner = db->StitchingBodyCorners()[1];
    const auto cornerTexture = corner.m_resource;
    // A resource of the wrong type counts as present and makes the stitch throw. A null one, in
    // the next case, makes it wait until its 30 s are over.
    if (c == "throws") corner.m_resource = std::make_shared<Engine::Mesh>("not a texture");
    if (c == "corner never loads") corner.m_resource = nullptr;

    // With a null owner the avatar runs its own stitch, so destroying the avatar stops the
    // coroutine itself. In the other cases the starter keeps it running, and the stitch has to
    // notice the loss of the avatar.
    const auto first = Start(rig, c == "avatar stopped" ? nullptr : static_cast<Engine::Behaviour*>(starter));
    const auto second = Start(remote);
    // Waits until the first stitch holds the turn and has created its body object, so that it ends
    // midway with something to free.
    ASSERT_TRUE(h.RunUntil([&] { return AvatarStitcher::s_is_stitching() && Child(*clothes, "Body and Outfit Combined"); }));
    const bool lost = c == "avatar lost" || c == "avatar stopped";
    if (lost) {
        h.StepFrames(5);
        Engine::Object::Destroy(rig.root);
    }
    // 4000 frames of 0.05 s are 200 simulated seconds, well beyond the 30 s the stitch waits for a
    // corner.
    ASSERT_TRUE(Finish(first, 4000, 0.05));
    EXPECT_EQ(h.LogCount(GetParam().logged), 1) << c;
    // When the avatar is lost, clothes went with it and must not be touched; those cases did not
    // alter the corner either.
    if (!lost) {
        EXPECT_FALSE(clothes->IsStitched());
        // Put back before the second stitch is run to its end, since it reads the same corner.
        corner.m_resource = cornerTexture;
    }
    ASSERT_TRUE(Finish(second, 4000, 0.05));
    EXPECT_TRUE(remote.clothes->IsStitched());
    EXPECT_FALSE(AvatarStitcher::s_is_stitching());

    if (!lost) {
        // The abandoned stitch left nothing behind: only the second's set is new.
        EXPECT_EQ(Child(*clothes, "Body and Outfit Combined"), nullptr);
        EXPECT_EQ(Child(*clothes, "Head Combined"), nullptr);
        // The second avatar's merged set is taken away too, so that the counts should return
        // exactly to the snapshot. Refreshing the rez effect lets go of merged materials it may
        // still list.
        remote.clothes->clearStitching();
        if (remote.rez) remote.rez->refreshMaterials();
        h.StepFrames(2);
        const Counts after;
        EXPECT_EQ(after.meshes, before.meshes);
        EXPECT_EQ(after.textures, before.textures);
        EXPECT_EQ(after.materials, before.materials);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stitch, EarlyEnds,
    ::testing::Values(EarlyEnd{"throws", "AvatarStitcher: the staggered stitch failed: AvatarStitcher: no skin corner "
                                         "Avatar_2_0_Textures/AvatarBody_TR"},
                      EarlyEnd{"corner never loads", "AvatarStitcher: skin corner Avatar_2_0_Textures/AvatarBody_TR not "
                                                     "loaded after 30 s; stitch abandoned"},
                      EarlyEnd{"avatar lost", "AvatarStitcher: the avatar went away during its staggered stitch"},
                      EarlyEnd{"avatar stopped", "AvatarStitcher: a staggered stitch was stopped before its end"}),
    [](const ::testing::TestParamInfo<EarlyEnd>& i) {
        // GoogleTest does not accept spaces in parameter names, so "avatar lost" becomes
        // "avatar_lost".
        std::string s = i.param.name;
        for (char& ch : s)
            if (ch == ' ') ch = '_';
        return s;
    });

TEST_F(StitchTurns, TenRestitchesLeaveNoMeshTextureOrMaterialBehind) {
    Dress();
    auto restitch = [&] {
        // A failed assertion leaves just this lambda, which therefore has to return void; the test
        // is still marked as failed.
        ASSERT_TRUE(Finish(Start(rig)));
        // Gives the replaced objects time to be destroyed before anything is counted.
        h.StepFrames(2);
    };
    // The first stitch belongs to the baseline: the counts then include one merged set, and ten
    // more stitches must each replace it without adding to it.
    restitch();
    const long meshes = Engine::Mesh::LiveInstances();
    const long textures = Engine::Texture::LiveInstances();
    const long materials = Engine::Material::LiveInstances();
    for (int i = 0; i < 10; ++i) restitch();
    EXPECT_EQ(Engine::Mesh::LiveInstances(), meshes);
    EXPECT_EQ(Engine::Texture::LiveInstances(), textures);
    EXPECT_EQ(Engine::Material::LiveInstances(), materials);
    // Equal counts alone would not show a stale body object left among the children, so these are
    // counted by name.
    int bodies = 0;
    for (int i = 0; i < clothes->transform()->childCount(); ++i)
        bodies += clothes->transform()->GetChild(i)->gameObject()->name() == "Body and Outfit Combined";
    EXPECT_EQ(bodies, 1);
    h.ExpectNoErrors();
}

// A pooled avatar's stitching is cleared and the avatar kept: its merged
// material and 16 MiB atlas must not stay behind in the rez effect's list.
TEST_F(StitchTurns, ClearingTheStitchingLetsGoOfItsAtlas) {
    Dress();
    ASSERT_TRUE(Finish(Start(rig)));
    h.StepFrames(2);
    Engine::SkinnedMeshRenderer* merged = clothes->m_stitching.Body() ? clothes->m_stitching.Body() : clothes->m_stitching.Head();
    ASSERT_NE(merged, nullptr);
    // Weak pointers let the test watch the material and atlas without keeping them alive.
    std::weak_ptr<Engine::Material> held;
    std::weak_ptr<Engine::Texture> atlas;
    {
        // This strong reference must end with the block; if it lasted until the checks, the
        // material could not expire.
        const std::shared_ptr<Engine::Material> material = merged->sharedMaterials().front();
        held = material;
        atlas = material->mainTexture();
        // Shows that the effect did list the merged material, without which its release would
        // prove nothing about that list.
        const auto& rezMaterials = rig.rez->GetAllMaterials();
        ASSERT_NE(std::find(rezMaterials.begin(), rezMaterials.end(), material), rezMaterials.end());
    }
    // The block's own reference is gone here, so the atlas is still being held by the avatar's
    // side.
    ASSERT_FALSE(atlas.expired());

    clothes->clearStitching();
    h.StepFrames(1);
    EXPECT_TRUE(held.expired());
    EXPECT_TRUE(atlas.expired());
    // The avatar's own parts are still the rez effect's to fade.
    EXPECT_FALSE(rig.rez->GetAllMaterials().empty());
    h.ExpectNoErrors();
}

TEST_F(StitchTurns, PrefetchAndStitchStitchesOnlyLiveAvatarsThenCallsBack) {
    Dress();
    for (auto type : {Zorvik::ZorvikAvatar::Type::Live, Zorvik::ZorvikAvatar::Type::NonLive}) {
        // The live pass leaves the avatar stitched, so without this the second pass would find it
        // stitched before it began.
        clothes->clearStitching();
        rig.avatar->_m_type = type;
        int calls = 0;
        bool stitchedAtCall = false;
        rig.avatar->StartCoroutine(AvatarStitcher::PrefetchAndStitchStaggered(*rig.avatar, [&] {
            ++calls;
            // Read inside the callback, because the point is that the stitch is already complete
            // when the call comes.
            stitchedAtCall = clothes->IsStitched();
        }));
        ASSERT_TRUE(h.RunUntil([&] { return calls > 0; }, 3000));
        EXPECT_EQ(calls, 1);
        // The avatar that is not live still gets its callback, but without a stitch.
        EXPECT_EQ(stitchedAtCall, type == Zorvik::ZorvikAvatar::Type::Live);
    }
    // The prefetch of parts already loaded (whose files the catalogue's own
    // loads do not find) never takes them away again.
    h.ExpectNotLogged("AvatarStitcher: some parts were not prefetched within 60 s; rebuilding anyway");
}

TEST_F(StitchTurns, APartThatNeverLoadsDelaysTheRebuildOnlyUntilTheTimeOut) {
    Dress();
    // These point at the resources themselves, so editing the first one changes the request that
    // the prefetch will wait for.
    std::vector<Zorvik::DynamicResource*> requests;
    clothes->prefetchDefinition(requests);
    ASSERT_FALSE(requests.empty());
    // A part whose file is not among the resources.
    requests.front()->m_resource = nullptr;
    requests.front()->m_path = "Avatar/NoSuchFolder/NoSuchPart";
    int calls = 0;
    rig.avatar->StartCoroutine(AvatarStitcher::PrefetchAndStitchStaggered(*rig.avatar, [&] { ++calls; }));
    // Stops one second short of the limit: with the 60 s named in the log line that is 59 s in 236
    // steps of 0.25 s, and the callback must not have come yet.
    h.StepSeconds(AvatarStitcher::kPrefetchTimeout_s - 1, 0.25);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(h.RunUntil([&] { return calls > 0; }, 3000));
    h.ExpectLogged("AvatarStitcher: some parts were not prefetched within 60 s; rebuilding anyway");
}

// Each runtime (app instance) takes its own turns.
TEST_F(StitchTurns, TwoRuntimesStitchIndependently) {
    Dress();
    // Left unfinished on purpose, so that the first runtime holds its turn while the second does a
    // whole stitch.
    const auto held = Start(rig);
    ASSERT_TRUE(h.RunUntil([] { return AvatarStitcher::s_is_stitching(); }));

    ZorvikTest::HarnessOptions options;
    options.name = "other";
    // Creating the second harness makes its runtime the current one, which is why the flag reads
    // false on the next line.
    ZorvikTest::RuntimeHarness other(options);
    EXPECT_FALSE(AvatarStitcher::s_is_stitching());
    auto* otherDb = AvatarTest::PlaceDatabase(other);
    ASSERT_NE(otherDb, nullptr);
    AvatarRig::SupplyAssets(*otherDb);
    // Objects made from here on belong to the second runtime, which needs a pool and a loader of
    // its own.
    Engine::GameObject::Create("Pool")->AddComponent<Zorvik::BackgroundTasks>();
    Engine::GameObject::Create("Loader")->AddComponent<Zorvik::TextureLoader>();
    ASSERT_TRUE(other.RunUntil([&] {
        for (auto& corner : otherDb->StitchingBodyCorners())
            if (!corner.loaded()) return false;
        return true;
    }));
    AvatarRig::Rig second = AvatarRig::Build(false, "Elsewhere");
    Textured(second);
    second.clothes->setDefinition(AvatarTest::TestAvatarV4(), Zorvik::SetDefinitionType::WithRejig, false);
    const auto done = Start(second);
    // Finish steps the first harness, so the second one is stepped directly here.
    ASSERT_TRUE(other.RunUntil([&] { return done->done; }, 3000));
    EXPECT_TRUE(second.clothes->IsStitched());

    // Makes the first runtime current again for as long as scope lives; the flag and the stitch
    // below are then the first one's.
    const auto scope = h.Enter();
    EXPECT_TRUE(AvatarStitcher::s_is_stitching()) << "the first runtime's stitch still holds its own turn";
    ASSERT_TRUE(Finish(held));
    EXPECT_TRUE(clothes->IsStitched());
}

// The body's rim highlight follows the play bounds of the tracked head.
TEST_F(StitchTurns, TheBodyIsHighlightedWhileItsUserIsOutOfBounds) {
    auto* base = Engine::GameObject::Create("Base")->AddComponent<Zorvik::AvatarSetupBaseMaterials>();
    base->AvatarHighlight = "Avatar/Highlight";
    auto* support = Engine::GameObject::Create("Tracking")->AddComponent<Zorvik::PositionalTrackingSupport>();
    auto* bounds = Engine::GameObject::Create("Bounds")->AddComponent<Zorvik::OutOfBoundsHandler>();
    // Connects the handler to the tracking support, so that the state set by this test is the one
    // the body follows.
    support->m_outBoundsHandle = Engine::Ref<Zorvik::OutOfBoundsHandler>(bounds);
    // The test sets the state; the handler's own checks (no headset here) stay off.
    bounds->SetEnabled(false);
    bounds->State = Zorvik::OutOfBoundsHandler::TrackingState::Tracked;
    Dress();
    ASSERT_TRUE(Finish(Start(rig)));
    h.StepFrames(1);
    Engine::SkinnedMeshRenderer* body = clothes->m_stitching.Body();
    // A copy of the list, needed later to compare with what comes back once the highlight is
    // removed.
    const auto own = body->sharedMaterials();
    ASSERT_EQ(own.size(), 1u);

    bounds->State = Zorvik::OutOfBoundsHandler::TrackingState::OutOfBounds;
    h.StepFrames(1);
    // The highlight is appended behind the body's own material, so it is the last of two.
    ASSERT_EQ(body->sharedMaterials().size(), 2u);
    EXPECT_EQ(body->sharedMaterials().back(), base->highlightMaterial());
    bounds->State = Zorvik::OutOfBoundsHandler::TrackingState::Tracked;
    h.StepFrames(1);
    EXPECT_EQ(body->sharedMaterials(), own);

    // Restitched while out of bounds: coming back must not hand the new body
    // the materials remembered from the body it replaced.
    bounds->State = Zorvik::OutOfBoundsHandler::TrackingState::TrackingLost;
    h.StepFrames(1);
    ASSERT_EQ(body->sharedMaterials().size(), 2u);
    ASSERT_TRUE(Finish(Start(rig)));
    Engine::SkinnedMeshRenderer* fresh = clothes->m_stitching.Body();
    // The old body has been replaced by now, so just its address is compared.
    ASSERT_NE(fresh, body);
    // Taken while tracking is still lost; the same list has to stand after the return to the play
    // area.
    const auto freshOwn = fresh->sharedMaterials();
    bounds->State = Zorvik::OutOfBoundsHandler::TrackingState::Tracked;
    h.StepFrames(1);
    EXPECT_EQ(fresh->sharedMaterials(), freshOwn);

    // Nothing for an avatar that is not the local user's.
    AvatarRig::Rig remote = Remote();
    Engine::SkinnedMeshRenderer* r = remote["headRend"];
    const auto before = r->sharedMaterials();
    // Called directly on a renderer of the remote avatar, whose material list must come back
    // unchanged.
    AvatarStitcher::AddFresnel(remote.avatar, r);
    EXPECT_EQ(r->sharedMaterials(), before);
}

}  // namespace
