// The customisation component around the rebuild: the pending mask, the
// subscribers, head visibility, hiding, lighting anchors and the switch
// between separate and stitched renderers.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RejigFixture.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Object.h"

namespace AvatarTest {
namespace {

using ItemType = Zorvik::AvatarCustomizationDatabase::ItemType;
using Zorvik::RejigMask;
using Mode = Engine::ShadowCastingMode;

// A subscriber recording what it saw; it may act inside the call.
struct Recorder : Zorvik::IRejiggable {
    // Several recorders write to one journal, so it shows the order of calls across them. It must
    // be set before the first call, as onRejig uses it unchecked.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    std::function<void(Zorvik::ChangeClothes&)> during;
    void onRejig(Zorvik::ChangeClothes& c) override {
        // The name is written before the action runs, so a recorder that throws still leaves its
        // entry.
        journal->push_back(name);
        if (during) during(c);
    }
};

// A subscriber that is a component: once destroyed it is no longer told.
class RejigWatcher : public Engine::Behaviour, public Zorvik::IRejiggable {
public:
    // Counted in the component itself, so it can be read only while the component lives.
    int calls = 0;
    void onRejig(Zorvik::ChangeClothes&) override { ++calls; }
};

// A rebuild may touch more than its mask names: footwear brings along the steps for body type, eye
// height and thin/fat, while other pieces stay as they are.
TEST_F(RejigTest, AFootwearOnlyMaskAlsoRedoesBodyTypeEyeHeightAndThinFat) {
    Dress();
    // The body size, camera offset and ThinFat value are altered after dressing. A dependent step
    // that failed to run would leave 0.3 or 0 behind and be noticed.
    db->m_body_types[3].m_body_size = 0.8f;
    rig.net->m_avatarVerticalCameraOffset = 0.3f;
    rig.animator->SetFloat("ThinFat", 0);
    clothes->m_footwear.m_item = Item(ItemType::Footwear, "Base_Package_Boots");
    // Changing the state is only data. The lenses stay on the renderer until a rebuild whose mask
    // includes Glasses.
    clothes->m_glasses.m_state = Zorvik::Glasses::GlassesState::None;
    clothes->DoRejig(RejigMask::Footwear);
    EXPECT_EQ(MeshName(rig["footWearRend"]), "Boots");
    EXPECT_FLOAT_EQ(rig.headBone->localScale().y, 1.08f);
    EXPECT_FLOAT_EQ(rig.net->m_avatarVerticalCameraOffset, 0);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("ThinFat"), 0.8f);
    EXPECT_TRUE(rig.ik->m_resync_to_wrists);
    // The wrist offset equals the new size of body type 3, so the changed catalogue entry was read
    // again during this rebuild.
    EXPECT_FLOAT_EQ(rig.ik->m_wrist_size_offset, 0.8f);
    // Glasses were not in the mask.
    EXPECT_EQ(MeshName(rig["glassesAddRend"]), "Lenses_Brains");
}

TEST_F(RejigTest, QueuedMasksAreRebuiltOnceAtTheNextUpdate) {
    Dress();
    std::vector<std::string> journal;
    Recorder r;
    r.journal = &journal;
    r.name = "r";
    clothes->addOnRejig(&r);
    clothes->addOnRejig(&r);  // once only

    // An empty mask is no request at all: queueing it leaves nothing pending, and calling DoRejig
    // with it directly does not reach the subscribers either.
    clothes->queueRejig(0);
    EXPECT_FALSE(clothes->rejig);
    clothes->DoRejig(0);
    h.StepFrames(2);
    EXPECT_TRUE(journal.empty());

    // The count so far is kept because dressing may already have rebuilt; only the difference
    // matters.
    const int before = clothes->rejigCount();
    clothes->m_glasses.m_state = Zorvik::Glasses::GlassesState::None;
    clothes->m_hair.m_item = Item(ItemType::Hair, "Base_Package_Hair_ShortPartR");
    clothes->queueRejig(RejigMask::Glasses);
    // The second request is added to the first instead of replacing it, so both bits are pending
    // and one rebuild serves both.
    clothes->queueRejig(RejigMask::Hair);
    EXPECT_TRUE(clothes->rejig);
    EXPECT_TRUE(clothes->hasMask(RejigMask::Glasses));
    EXPECT_TRUE(clothes->hasMask(RejigMask::Hair));
    EXPECT_FALSE(clothes->hasMask(RejigMask::Jacket));
    // Nothing changes at queueing time. The old hair mesh stays until the next update.
    EXPECT_EQ(MeshName(rig["hairRend"]), "Hair_FringeSweep");
    h.StepFrames(1);
    EXPECT_EQ(clothes->rejigCount(), before + 1);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(MeshName(rig["hairRend"]), "Hair_ShortPartR");
    EXPECT_EQ(MeshName(rig["glassesAddRend"]), "<none>");
    EXPECT_FALSE(clothes->rejig);
    // Asking for All after the rebuild shows that no bit is left over, which would otherwise cause
    // another rebuild on a later frame.
    EXPECT_FALSE(clothes->hasMask(RejigMask::All));
    h.StepFrames(2);
    EXPECT_EQ(journal.size(), 1u);

    // Cancelled: nothing at the next update.
    clothes->queueRejig(RejigMask::Hair);
    // Cancelling drops the pending mask, so the journal still holds the one entry from before.
    clothes->cancelRejig();
    h.StepFrames(1);
    EXPECT_EQ(journal.size(), 1u);
    clothes->removeOnRejig(&r);
    clothes->DoRejig(RejigMask::Hair);
    EXPECT_EQ(journal.size(), 1u);
}

// Subscribers are called in the order they were added, and neither one that leaves nor one that
// throws may cost a later one its call.
TEST_F(RejigTest, SubscribersMayLeaveDuringTheCallAndAThrowingOneIsLogged) {
    Dress();
    std::vector<std::string> journal;
    Recorder a, b, c;
    for (auto [rec, name] : {std::pair{&a, "a"}, std::pair{&b, "b"}, std::pair{&c, "c"}}) {
        rec->journal = &journal;
        rec->name = name;
    }
    // This changes the subscriber list while it is being walked. If the walk used the live list by
    // position, removing a would make it skip b.
    a.during = [&a](Zorvik::ChangeClothes& cc) { cc.removeOnRejig(&a); };
    // The exception must be caught around each call, not around the whole loop, or c would not be
    // reached.
    b.during = [](Zorvik::ChangeClothes&) { throw std::runtime_error("broken subscriber"); };
    for (Recorder* r : {&a, &b, &c}) clothes->addOnRejig(r);
    clothes->DoRejig(RejigMask::Glasses);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
    h.ExpectLogged("Exception caught in OnRejig call:\nbroken subscriber", Engine::LogType::Error);
    journal.clear();
    clothes->DoRejig(RejigMask::Glasses);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "c"}));

    // A destroyed component subscriber is skipped.
    auto* watcher = Engine::GameObject::Create("Watcher")->AddComponent<RejigWatcher>();
    clothes->addOnRejig(watcher);
    clothes->DoRejig(RejigMask::Glasses);
    EXPECT_EQ(watcher->calls, 1);
    // The subscriber is destroyed without unsubscribing, so its entry is still in the list and has
    // to be recognised as dead before it is called.
    Engine::Object::DestroyImmediate(watcher->gameObject());
    clothes->DoRejig(RejigMask::Glasses);
    // Three rebuilds since the journal was cleared, with b and c told each time, make 6.
    EXPECT_EQ(journal.size(), 6u);
}

TEST_F(RejigTest, HeadVisibilityCastsShadowsOnlyWhileTheHeadIsNotShown) {
    Dress();
    // The renderers are collected anew on each call, inactive ones included, so the result
    // reflects the present state.
    auto headModes = [&] {
        std::vector<Mode> modes;
        for (auto* r : rig.headGrp->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true)) modes.push_back(r->shadowCastingMode);
        return modes;
    };
    auto allAre = [&](Mode m) {
        for (Mode x : headModes())
            if (x != m) return false;
        // An empty list counts as a failure; otherwise the check would pass without having looked
        // at any renderer.
        return !headModes().empty();
    };
    // These behaviours move the eyes, chin and look. They follow the head's visibility, so all six
    // must agree.
    auto facesEnabled = [&](bool on) {
        return rig.eyeL->enabled() == on && rig.eyeR->enabled() == on && rig.chin1->enabled() == on &&
               rig.chin2->enabled() == on && rig.eyeMovement->enabled() == on && rig.look->enabled() == on;
    };
    EXPECT_TRUE(clothes->isHeadVisible());
    clothes->setHeadVisible(true);  // unchanged: nothing
    EXPECT_TRUE(allAre(Mode::On));

    // With ShadowsOnly the head is not drawn but still casts its shadow. That is why the head
    // group stays active: deactivating it would remove the shadow too.
    clothes->setHeadVisible(false);
    EXPECT_FALSE(clothes->isHeadVisible());
    EXPECT_TRUE(allAre(Mode::ShadowsOnly));
    EXPECT_TRUE(facesEnabled(false));
    EXPECT_TRUE(rig.headGrp->activeSelf());
    // The body is not the head: its pieces keep their shadows.
    EXPECT_EQ(rig.pieces[5]->shadowCastingMode, Mode::On);

    // Shown needs not hidden too.
    clothes->setHidden(true, false);
    // The head is drawn only when it is visible and the avatar is not hidden. Asking for visible
    // while hidden therefore leaves the shadow mode and the stopped behaviours in place.
    clothes->setHeadVisible(true);
    EXPECT_TRUE(allAre(Mode::ShadowsOnly));
    EXPECT_TRUE(facesEnabled(false));
    clothes->setHidden(false, false);
    // Setting an unchanged value does nothing, so the flag is switched off and on again to make
    // the setter do its work.
    clothes->setHeadVisible(false);
    clothes->setHeadVisible(true);
    EXPECT_TRUE(allAre(Mode::On));
    EXPECT_TRUE(facesEnabled(true));

    // The forced band step runs with the visibility change: a band headwear shows the band.
    clothes->m_headwear.m_item = Item(ItemType::Headwear, "Base_Package_Headband");
    clothes->m_hair.m_item = Item(ItemType::Hair, "Base_Package_Hair_ShortPartR");
    // The items are swapped without a rebuild, so only the stored band information is renewed and
    // the band renderer is still inactive. The visibility change then has to bring it up by
    // itself.
    clothes->m_hair.refreshBandInformation();
    EXPECT_FALSE(rig["hairBandRend"]->gameObject()->activeSelf());
    clothes->setHeadVisible(false);
    EXPECT_TRUE(rig["hairBandRend"]->gameObject()->activeSelf());
    EXPECT_EQ(MeshName(rig["hairBandRend"]), "Hair_ShortPartR_Band");
}

TEST_F(RejigTest, HidingDoesItsWorkOnceUnlessForced) {
    Dress();
    // Collected once, inactive renderers included, so both counts are measured against the same
    // total.
    auto all = clothes->gameObject()->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true);
    auto count = [&](bool enabled) {
        int n = 0;
        for (auto* r : all) n += r->enabled == enabled;
        return n;
    };
    clothes->setHidden(true, false);
    EXPECT_TRUE(clothes->isHidden());
    EXPECT_EQ(count(false), static_cast<int>(all.size()));
    // One renderer is switched on by hand as a marker. If it stays on, setHidden returned early;
    // if it goes off, the work was done again.
    rig["hairRend"]->enabled = true;
    clothes->setHidden(true, false);  // same state: nothing done
    EXPECT_TRUE(rig["hairRend"]->enabled);
    clothes->setHidden(true, true);  // forced: done again
    EXPECT_FALSE(rig["hairRend"]->enabled);
    clothes->setHidden(false, false);
    EXPECT_EQ(count(true), static_cast<int>(all.size()));
}

TEST_F(RejigTest, LightingAnchorReachesEverySkinnedMeshIncludingInactiveOnes) {
    Dress();
    auto* anchor = Engine::GameObject::Create("Anchor")->transform();
    clothes->SetLightingAnchor(anchor);
    // Makes sure the avatar really has an inactive piece, as the loop would otherwise say nothing
    // about that case.
    ASSERT_FALSE(rig.pieces[2]->gameObject()->activeSelf());
    for (auto* r : clothes->gameObject()->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
        EXPECT_EQ(r->probeAnchor.get(), anchor) << r->gameObject()->name();
}

// One kind of avatar to run the stitching test on. The name also becomes the last part of the
// test's name, so it may hold only characters that are valid there.
struct StitchCase {
    const char* name;
    bool local;
};

class StitchingTest : public RejigTest, public ::testing::WithParamInterface<StitchCase> {};

// Hands the component a stitched set made by hand, without AvatarStitcher, and follows it through
// assignment, hiding, a refused rebuild and clearing. This keeps the switching of renderers apart
// from the merging of meshes.
TEST_P(StitchingTest, StitchedRenderersReplaceTheSeparateOnesUntilCleared) {
    const bool local = GetParam().local;
    if (!local) {
        // Another member's avatar beside the local one.
        AvatarRig::Build(true, "Me");
        rig = AvatarRig::Build(false, "Other");
        clothes = rig.clothes;
    }
    Dress();
    // The lenses are moved when the set is assigned. Their first parent is kept to check that
    // clearing puts them back.
    Engine::Transform* lensParent = rig["glassesAddRend"]->transform()->parent();
    // A Ref turns false once its object is destroyed, which a plain pointer could not show. It is
    // tested after the set has been cleared.
    const Engine::Ref<Engine::SkinnedMeshRenderer> lenses(rig["glassesAddRend"]);
    auto make = [&](const char* n) {
        auto* go = Engine::GameObject::Create(n, clothes->transform());
        // The object starts inactive and its renderer disabled, so the later checks prove that
        // assigning the set turned both on.
        go->SetActive(false);
        auto* smr = go->AddComponent<Engine::SkinnedMeshRenderer>();
        smr->enabled = false;
        return smr;
    };
    auto* body = make(local ? "Body And Outfit Combined" : "Avatar Combined");
    // A remote avatar has no separate head mesh. Its slot stays in the set but is empty, so the
    // lenses remain the third entry.
    auto* head = local ? make("Head Combined") : nullptr;
    using Rend = Zorvik::ChangeClothes::Rend;

    // Two entries are refused outright and the avatar stays unstitched, although both of them
    // could have been used.
    clothes->setStitching({Rend(body), Rend(head)});
    h.ExpectLogged("Couldn't assign stitched avatar, array is wrong size!", Engine::LogType::Error);
    EXPECT_FALSE(clothes->IsStitched());

    clothes->setStitching({Rend(body), Rend(head), Rend(rig["glassesAddRend"])});
    ASSERT_TRUE(clothes->IsStitched());
    EXPECT_TRUE(body->gameObject()->activeSelf());
    EXPECT_TRUE(body->enabled);
    // The lenses go under the merged head if there is one and otherwise under the merged body, so
    // that they move with the face.
    EXPECT_EQ(rig["glassesAddRend"]->transform()->parent(), (head ? head : body)->transform());
    // The separate pieces are put away through their parent groups, not one by one. The active
    // state of each piece is kept for when the set is cleared.
    EXPECT_FALSE(rig.pieces[0]->transform()->parent()->gameObject()->activeSelf());
    EXPECT_FALSE(rig["overTopRend"]->transform()->parent()->gameObject()->activeSelf());
    EXPECT_FALSE(rig.headGrp->activeSelf());

    // Hiding and head visibility act on the stitched renderers; a remote avatar's head slot is empty.
    clothes->setHidden(true, false);
    EXPECT_FALSE(body->enabled);
    EXPECT_FALSE(rig["glassesAddRend"]->enabled);
    clothes->setHidden(false, false);
    EXPECT_TRUE(body->enabled);
    clothes->setHeadVisible(false);
    // The lenses follow the head renderer. With an empty head slot nothing in the set is switched
    // to shadows only, so on a remote avatar they stay On.
    EXPECT_EQ(rig["glassesAddRend"]->shadowCastingMode, local ? Mode::ShadowsOnly : Mode::On);
    if (head) {
        EXPECT_EQ(head->shadowCastingMode, Mode::ShadowsOnly);
    }
    // Eye movement stops in both cases, even for the remote avatar that has no head renderer to
    // change.
    EXPECT_FALSE(rig.eyeL->enabled());
    clothes->setHeadVisible(true);

    h.ClearLog();
    // A rebuild works on the separate renderers, which are out of sight now, so the component
    // warns. To change a stitched avatar visibly, the set must be cleared first.
    clothes->DoRejig(RejigMask::Glasses);
    h.ExpectLogged("Rejigging on a stitched avatar, this will have no effect!", Engine::LogType::Warning);

    // Clearing undoes the switch: the groups become active again and the lenses return to their
    // old parent. They must leave the merged objects before those are destroyed, or they would be
    // destroyed along with them.
    clothes->clearStitching();
    EXPECT_FALSE(clothes->IsStitched());
    EXPECT_EQ(rig["glassesAddRend"]->transform()->parent(), lensParent);
    EXPECT_TRUE(rig.pieces[0]->transform()->parent()->gameObject()->activeSelf());
    EXPECT_TRUE(rig.headGrp->activeSelf());
    // The merged objects are looked for only after a frame, which gives their destruction time to
    // take effect.
    h.StepFrames(1);
    EXPECT_TRUE(lenses);  // never destroyed with the set
    EXPECT_EQ(clothes->transform()->Find(local ? "Body And Outfit Combined" : "Avatar Combined"), nullptr);
    h.ClearLog();
    clothes->DoRejig(RejigMask::Glasses);
    h.ExpectNotLogged("Rejigging on a stitched avatar, this will have no effect!");
}

// Runs the test once for each kind of avatar, with the case name in place of a number.
INSTANTIATE_TEST_SUITE_P(Avatars, StitchingTest, ::testing::Values(StitchCase{"Local", true}, StitchCase{"Remote", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RejigTest, TheComponentWakesWithTheHeadNamesAndLinksOfItsAvatar) {
    // The names are stored by blend shape index, so the position in the list is the index to use
    // on the head mesh.
    ASSERT_EQ(clothes->m_head_blend_name_list.size(), static_cast<std::size_t>(AvatarRig::kHeadBlendShapes));
    EXPECT_EQ(clothes->m_head_blend_name_list[24], "face_age");
    EXPECT_EQ(clothes->m_head_blend_name_list[AvatarRig::kEyelidsOver], "eyelids_Over");
    EXPECT_EQ(clothes->m_avatar_animation.get(), rig.animation);
    EXPECT_EQ(clothes->m_eye_movement.get(), rig.eyeMovement);
    EXPECT_EQ(clothes->m_rez_fx.get(), rig.rez);
    EXPECT_EQ(clothes->bodyHide, 4063);
    // Dressed as the default avatar, without a rebuild yet.
    EXPECT_EQ(clothes->m_undertop.m_item->m_id, db->m_default_top);
    EXPECT_EQ(MeshName(rig["underTopRend"]), "<none>");
    // The eye and chin offsets hold their wake values.
    EXPECT_FLOAT_EQ(rig.eyeL->off, 0.0386f);
    EXPECT_FLOAT_EQ(rig.eyeL->yOff, -0.05f);
    EXPECT_FLOAT_EQ(rig.chin1->yOff, 0.0104f);
    EXPECT_FLOAT_EQ(rig.chin1->zOff, 0.0f);
    // After a mesh change the rez effect holds every renderer's materials, inactive ones too.
    Dress();
    // The expected total is summed over the whole avatar from the root. A renderer left out of the
    // rez effect's list would make the two numbers differ.
    std::size_t materials = 0;
    for (auto* r : rig.root->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true)) materials += r->materials().size();
    EXPECT_EQ(rig.rez->m_allMaterials.size(), materials);
}

// The pose number combines two conditions: crossed legs add 1 and floating feet add 2. That gives
// 0 for neither, 1 for crossed legs, 3 for both and 2 for floating feet alone.
TEST_F(RejigTest, CrossedLegsAndFloatingFeetSetTheSeatedPose) {
    Dress();
    EXPECT_FALSE(clothes->CrossLegs());
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("SittingType"), 0);
    auto jeans = Item(ItemType::Bottoms, "Base_Package_Jeans_Base");
    // The "LC" flag is put on the catalogue item that the avatar already wears, so no new item is
    // needed. A Bottoms rebuild is enough to pick it up.
    jeans->m_mesh_list[0].m_flagset.m_flags.push_back("LC");
    clothes->DoRejig(RejigMask::Bottoms);
    EXPECT_TRUE(clothes->CrossLegs());
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("SittingType"), 1);
    // The experience registry tells the avatar whether the current place lets feet float.
    auto* library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    auto* place = Engine::GameObject::Create("Place")->AddComponent<Zorvik::Experience>();
    place->floatingFeet = true;
    library->currentExperience = place;
    // The place changed but no clothing did. A rebuild for Top alone is enough to read it again,
    // so the pose is not tied to the Bottoms bit.
    clothes->DoRejig(RejigMask::Top);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("SittingType"), 3);
    // With the flag gone and the place unchanged, only the floating feet remain, so 3 becomes 2.
    jeans->m_mesh_list[0].m_flagset.m_flags.pop_back();
    clothes->DoRejig(RejigMask::Bottoms);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("SittingType"), 2);
}

TEST_F(RejigTest, EyeAndChinOffsetsHoldTheirPlaceLateInEveryFrame) {
    Dress();
    // A chin keeps the local z it had at its last rejig, whatever animation did since.
    const float chinZ = rig.chin1->transform()->localPosition().z;
    // The positions are thrown far off, as an animation might do, so each axis shows whether it is
    // written back or left alone.
    rig.eyeL->transform()->SetLocalPosition(Engine::Vector3(9, 0.5f, 9));
    rig.chin1->transform()->SetLocalPosition(Engine::Vector3(9, 9, 0.25f));
    h.StepFrames(1);
    // The field names do not match the axes: on an eye yOff sets local x and off sets local z,
    // while y is left to the animation and keeps its 0.5.
    EXPECT_FLOAT_EQ(rig.eyeL->transform()->localPosition().x, rig.eyeL->yOff);
    EXPECT_FLOAT_EQ(rig.eyeL->transform()->localPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(rig.eyeL->transform()->localPosition().z, rig.eyeL->off);
    EXPECT_FLOAT_EQ(rig.eyeL->transform()->localScale().x, rig.eyeL->scaler);
    // On a chin yOff sets x and zOff sets y. The z is neither the 0.25 set above nor an offset,
    // but the value remembered from the last rebuild.
    EXPECT_FLOAT_EQ(rig.chin1->transform()->localPosition().x, rig.chin1->yOff);
    EXPECT_FLOAT_EQ(rig.chin1->transform()->localPosition().y, rig.chin1->zOff);
    EXPECT_FLOAT_EQ(rig.chin1->transform()->localPosition().z, chinZ);
}

}  // namespace
}  // namespace AvatarTest

namespace AvatarTest {
namespace {

// References are given as paths from the template's root and must lead to the components of the
// new instance, whatever the depth or order of the objects.
TEST(CustomisationTemplate, AvatarTemplatesSetTheRenderersOffsetsAndRanges) {
    ZorvikTest::RuntimeHarness h;
    auto tmpl = Engine::Template::FromJson(nlohmann::json::parse(R"({
        "name": "Avatar",
        "components": [{"type": "Zorvik.ZorvikAvatar"}],
        "children": [{"name": "Body", "components": [{"type": "Zorvik.ChangeClothes", "fields": {
            "headRend": {"ref": "/Avatar/Body/Head"},
            "BodyRend": [{"ref": "/Avatar/Body/Arms"}, null],
            "m_Eye_L_Base": {"ref": "/Avatar/Body/Eye_L"},
            "m_eye_shape_offset_range": [0.1, 0.2],
            "headGrp": {"ref": "/Avatar/Body"}}}],
          "children": [
            {"name": "Head", "components": [{"type": "Engine.SkinnedMeshRenderer", "fields": {"shadowCastingMode": 1}}]},
            {"name": "Arms", "components": [{"type": "Engine.SkinnedMeshRenderer"}]},
            {"name": "Eye_L", "components": [{"type": "Zorvik.EyeOffset"}]}]}]})"));
    auto* go = Engine::Instantiate(tmpl);
    ASSERT_NE(go, nullptr);
    auto* clothes = go->GetComponentInChildren<Zorvik::ChangeClothes>(true);
    ASSERT_NE(clothes, nullptr);
    EXPECT_EQ(clothes->headRend.get(), go->transform()->Find("Body/Head")->gameObject()->GetComponent<Engine::SkinnedMeshRenderer>());
    // The null entry keeps its place in the list, so later entries hold their index. Code that
    // walks BodyRend has to expect empty references.
    ASSERT_EQ(clothes->BodyRend.size(), 2u);
    EXPECT_TRUE(clothes->BodyRend[0]);
    EXPECT_FALSE(clothes->BodyRend[1]);
    EXPECT_TRUE(clothes->m_Eye_L_Base);
    // A two-number array fills x and then y, so the 0.1 arrives in x.
    EXPECT_FLOAT_EQ(clothes->m_eye_shape_offset_range.x, 0.1f);
    EXPECT_FLOAT_EQ(clothes->m_eye_shape_scale_range.x, 0.75f);  // construction value kept
    // The template sets no owner. The component finds the avatar on its parent object by itself.
    EXPECT_EQ(clothes->m_owner.get(), go->GetComponent<Zorvik::ZorvikAvatar>());
}

}  // namespace
}  // namespace AvatarTest
