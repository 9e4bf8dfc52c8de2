// The rebuild's effect on the avatar's renderers: meshes on bones, colours,
// textures, weights and hidden body pieces, as recorded state.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RejigFixture.h"
#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "platform/render/Texture2D.h"

namespace AvatarTest {
namespace {

using ItemType = Zorvik::AvatarCustomizationDatabase::ItemType;
using Zorvik::RejigMask;

// Dress() runs once and everything after it only reads state, so these values are the baseline of
// a full build. The other tests change one part from this outfit and look at what moves, so a
// changed default in the outfit shows up here first.
TEST_F(RejigTest, TheTestAvatarIsDressedShapedAndColouredOnItsRenderers) {
    Dress();
    h.ExpectNoErrors();
    struct Expect {
        const char* rend;
        const char* mesh;
        // Rows without a mesh leave the bone fields at their defaults; the loop skips those checks
        // for them, so the empty name and the zero are never compared.
        const char* firstBone = "";
        std::size_t bones = 0;
    };
    for (const Expect& e : std::vector<Expect>{{"underTopRend", "Tshirt_Base", "Chest", 3},
                                               {"neckwearRend", "Tshirt_Neck", "Neck", 1},
                                               {"overTopRend", "<none>"},
                                               {"bottomsRend", "Jeans_Base", "Hips", 5},
                                               {"footWearRend", "TrainersSocks", "L_Leg", 2},
                                               {"glassesRend", "Glasses_Brains", "Head", 1},
                                               {"glassesAddRend", "Lenses_Brains", "Head", 1},
                                               {"hairRend", "Hair_FringeSweep", "Head", 1},
                                               {"facialHairRend", "Beard_shortBoxed", "Head", 1},
                                               {"facialTacheRend", "Tache_shortBoxed", "Head", 1},
                                               {"headWearRend", "<none>"},
                                               {"headWearAddRend", "<none>"}}) {
        SCOPED_TRACE(e.rend);
        Engine::SkinnedMeshRenderer* r = rig[e.rend];
        EXPECT_EQ(MeshName(r), e.mesh);
        // An empty slot has no bones or bounds to compare, but its name check above has already
        // proved that it really is empty.
        if (!r->sharedMesh()) continue;
        // Bones by name: the root is the first name, then one entry per further name.
        ASSERT_TRUE(r->rootBone);
        EXPECT_EQ(r->rootBone->gameObject()->name(), "Hips");
        // The count leaves out the root. ASSERT is needed rather than EXPECT, because the next
        // lines index bones[0], which must exist and be non-null.
        ASSERT_EQ(r->bones.size(), e.bones);
        ASSERT_TRUE(r->bones[0]);
        EXPECT_EQ(r->bones[0]->gameObject()->name(), e.firstBone);
        EXPECT_EQ(r->localBounds.size(), Engine::Vector3(3, 3, 3));
        // Both the renderer's local bounds and the mesh's own bounds are expected at 3 x 3 x 3, so
        // changing only one of them fails here.
        EXPECT_EQ(r->sharedMesh()->bounds.size(), Engine::Vector3(3, 3, 3));
    }

    // Garments: the pattern texture and the decoded colours on the first material.
    for (auto [rend, part] : std::vector<std::pair<const char*, Zorvik::ItemCustomizable*>>{
             {"underTopRend", &clothes->m_undertop}, {"bottomsRend", &clothes->m_bottoms}, {"footWearRend", &clothes->m_footwear}}) {
        SCOPED_TRACE(rend);
        Engine::Material* m = Mat(rend);
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->mainTexture(), nullptr);
        // The texture must be the very one the part returns for material 0, not merely one with
        // the same name. The three colours are the part's entries 0, 1 and 2 for that material.
        EXPECT_EQ(m->mainTexture(), part->getTexture(0));
        EXPECT_EQ(m->color(), part->getColor(0, 0));
        EXPECT_EQ(m->GetColor("_Colour1"), part->getColor(0, 1));
        EXPECT_EQ(m->GetColor("_Colour2"), part->getColor(0, 2));
    }
    EXPECT_EQ(Mat("underTopRend")->mainTexture()->name(), "Zorvik");
    EXPECT_EQ(Mat("bottomsRend")->mainTexture()->name(), "Style_1");
    // No decal: the plain shader, and the bottoms keep their clip-free choice.
    EXPECT_EQ(Mat("underTopRend")->shaderName(), "Avatar/Clothing");
    EXPECT_EQ(Mat("bottomsRend")->shaderName(), "Avatar/Clothing_NoClip");
    // Eyebrows on head material 0, with their main colour between skin colours.
    Engine::Material* brows = Mat("headRend", 0);
    ASSERT_NE(brows->mainTexture(), nullptr);
    EXPECT_EQ(brows->mainTexture()->name(), "Heavy");
    EXPECT_EQ(brows->GetColor("_Colour1"), clothes->m_eyebrows.m_colors[0].m_main.color());
    EXPECT_EQ(brows->GetColor("_Color"), clothes->m_skin_color);
    // Skin: option 4 of "SkinColors" on the face and on every body piece.
    EXPECT_EQ(clothes->m_skin_color, clothes->m_skin_color_set->getColor(4, 0).color());
    // The head carries the skin colour in two places: "_Color" of the eyebrow material 0, checked
    // above, and "_Colour2" of material 2. A change to skin colouring has to reach both.
    EXPECT_EQ(Mat("headRend", 2)->GetColor("_Colour2"), clothes->m_skin_color);
    EXPECT_EQ(rig.pieces[0]->materials()[0]->color(), clothes->m_skin_color);
    const Engine::Color skin = clothes->m_skin_color;
    // The second material of piece 5 is a darker skin: each channel is multiplied by 0.9 while
    // alpha stays 1. A skin red of 0.8, for example, would give 0.72.
    EXPECT_EQ(rig.pieces[5]->materials()[1]->color(), Engine::Color(skin.r * 0.9f, skin.g * 0.9f, skin.b * 0.9f, 1));
    // Eyes.
    EXPECT_EQ(Mat("eyesRend")->color(), clothes->m_eyes.m_color.color());
    EXPECT_EQ(Mat("eyesRend")->GetColor("_Colour1"), clothes->m_eyes.m_color2.color());
    EXPECT_FALSE(rig["lashesRend"]->gameObject()->activeSelf());
    // The eyes' set has one pair: rotation and scale in the middle of their ranges.
    EXPECT_FLOAT_EQ(rig.eyeL->off, 0.2125f);
    // The two eyes mirror each other in yOff, with equal size and opposite sign.
    EXPECT_FLOAT_EQ(rig.eyeL->yOff, -0.05020976f);
    EXPECT_FLOAT_EQ(rig.eyeR->yOff, 0.05020976f);
    EXPECT_FLOAT_EQ(rig.eyeL->rot, 0.0f);
    EXPECT_FLOAT_EQ(rig.eyeL->scaler, 0.875f);
    // The offset has to arrive on the transform as well as in the field: off ends up as the local
    // z position.
    EXPECT_FLOAT_EQ(rig.eyeL->transform()->localPosition().z, 0.2125f);

    // Hidden pieces: headwear 0 | footwear FEET | top ARMS.. | no jeans bit, so the bottoms' too.
    EXPECT_EQ(clothes->bodyHide, 16 | 328 | 134);
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(AvatarRig::kPieceNames[static_cast<std::size_t>(n)]);
        // Bit n of the mask hides piece n, so the order of the pieces array is part of the
        // contract: reordering it would hide the wrong body parts.
        EXPECT_EQ(rig.pieces[static_cast<std::size_t>(n)]->gameObject()->activeSelf(), !(clothes->bodyHide & (1 << n)));
    }
    // Piece 12 lies beyond the twelve bits tested above and is expected to stay visible in this
    // outfit.
    EXPECT_TRUE(rig.pieces[12]->gameObject()->activeSelf());
    // No band headwear: no band.
    EXPECT_FALSE(rig["hairBandRend"]->gameObject()->activeSelf());

    // Fitting: the beard fits the hair, the hair the beard, the long hair the T-shirt.
    EXPECT_EQ(Weight(rig["facialHairRend"], "Beard_shortBoxed_hair_Hair_FringeSweep"), 100);
    EXPECT_EQ(Weight(rig["facialHairRend"], "Beard_shortBoxed_hair_Hair_ShortPartR"), 0);
    EXPECT_EQ(Weight(rig["hairRend"], "Hair_FringeSweep_beard_Beard_shortBoxed"), 100);
    EXPECT_EQ(Weight(rig["hairRend"], "Hair_FringeSweep_beard_Beard_Stubble"), 0);
    EXPECT_EQ(Weight(rig["hairRend"], "Hair_FringeSweep_Base"), 100);
    EXPECT_EQ(Weight(rig["underTopRend"], "sleeve_jacket"), 0);
    // Long bottoms with trainers: the bottoms fit the trainers, the trainers the jeans.
    EXPECT_EQ(Weight(rig["bottomsRend"], "Jeans_TrainersSocks"), 100);
    EXPECT_EQ(Weight(rig["footWearRend"], "TrainersSocks_Jeans_Base"), 100);
    EXPECT_EQ(Weight(rig.pieces[7], "short_bottoms"), 0);
    // The top shapes the chest, shoulders and arms pieces.
    EXPECT_EQ(Weight(rig.pieces[3], "Body_CHEST_Tshirt_Base"), 100);
    EXPECT_EQ(Weight(rig.pieces[6], "Body_SHOULDERS_Base"), 100);
    EXPECT_EQ(Weight(rig.pieces[0], "Body_ARMS_Base"), 100);
}

struct BodyCase {
    const char* name;
    float size, male_female;
    float thin, fat, head_scale;
};

// One body type entry is edited in place and rebuilt three times on the same avatar. The order
// matters: the large case leaves thin at -60 and fat at 60, and the middle case then proves that
// both return to 0.
TEST_F(RejigTest, BodyShapeFollowsSizeAndMaleFemale) {
    Dress();
    // The head scale in these rows is 1 + size / 10, so size 0.8 gives 1.08 and 0.2 gives 1.02.
    // Above the middle size, thin goes negative as fat rises (-60 and 60); below it, only thin
    // moves (45 and 0).
    for (const BodyCase& c : {BodyCase{"large, male", 0.8f, 0.3f, -60, 60, 1.08f}, BodyCase{"middle, female", 0.5f, 0.6f, 0, 0, 1.05f},
                              BodyCase{"thin, female", 0.2f, 0.6f, 45, 0, 1.02f}}) {
        SCOPED_TRACE(c.name);
        db->m_body_types[0].m_body_size = c.size;
        db->m_body_types[0].m_male_female = c.male_female;
        db->m_body_types[0].m_boobies = 0.25f;
        // The edited entry 0 has to be the selected one, otherwise the rebuild would read another
        // body type and ignore the values set above.
        clothes->m_body_type_index = 0;
        clothes->DoRejig(RejigMask::BodyType);
        EXPECT_FLOAT_EQ(clothes->m_blend_thin, c.thin);
        EXPECT_FLOAT_EQ(clothes->m_blend_fat, c.fat);
        EXPECT_FLOAT_EQ(rig.headBone->localScale().x, c.head_scale);
        EXPECT_FLOAT_EQ(rig.headBone->localScale().z, c.head_scale);
        EXPECT_FLOAT_EQ(Weight(rig["headRend"], "face_fat"), c.fat);
        EXPECT_FLOAT_EQ(Weight(rig["headRend"], "face_thin"), c.thin);
        EXPECT_FLOAT_EQ(Weight(rig["headRend"], "face_male_female"), c.male_female * 100);
        // Three pieces stand in for the set. They are read by index, so shapes 0, 1 and 2 must
        // remain male/female, thin and fat in that order on the body meshes.
        for (int n : {0, 8, 12}) {
            EXPECT_FLOAT_EQ(rig.pieces[static_cast<std::size_t>(n)]->GetBlendShapeWeight(0), c.male_female * 100);
            EXPECT_FLOAT_EQ(rig.pieces[static_cast<std::size_t>(n)]->GetBlendShapeWeight(1), c.thin);
            EXPECT_FLOAT_EQ(rig.pieces[static_cast<std::size_t>(n)]->GetBlendShapeWeight(2), c.fat);
        }
        // The fraction 0.25 becomes a weight of 25, the same factor of 100 as for male/female.
        EXPECT_FLOAT_EQ(Weight(rig.pieces[3], "breasts"), 25);
        // The footwear bit is the body-type bit: the footwear is shaped and put on again.
        EXPECT_FLOAT_EQ(rig["footWearRend"]->GetBlendShapeWeight(1), c.thin);
        // The animator receives the raw size from 0.2 to 0.8, not the thin or fat weight derived
        // from it.
        EXPECT_FLOAT_EQ(rig.animator->GetFloat("ThinFat"), c.size);
    }
}

// Calls the face length step directly instead of going through a mask, so the jaw values and chin
// offsets come from that step alone.
TEST_F(RejigTest, FaceLengthPresetPlacesTheChinBones) {
    Dress();
    struct Case {
        int preset;
        float vertical, depth;
    };
    // In these four rows the vertical value equals (preset % 5) / 4: preset 7 gives 2 / 4 = 0.5,
    // preset 4 gives 1.0 and preset 16 gives 0.25. The presets are not visited in rising order, so
    // each result must replace the previous one instead of adding to it.
    for (const Case& c : {Case{7, 0.5f, 0.7f}, Case{0, 0, 0}, Case{4, 1.0f, 0.4f}, Case{16, 0.25f, 0.1f}}) {
        SCOPED_TRACE(c.preset);
        clothes->m_face_length.m_preset = c.preset;
        clothes->rejigFaceLength();
        EXPECT_FLOAT_EQ(clothes->m_jaw_shape_yOffset1, c.vertical);
        EXPECT_NEAR(clothes->m_jaw_shape_zOffset1, c.depth, 1e-6);
        EXPECT_FLOAT_EQ(rig.chin1->yOff, 0.025f * c.vertical);
        EXPECT_NEAR(rig.chin1->zOff, 0.025f * c.depth, 1e-7);
        // The vertical offset moves the bone along its local x axis. With preset 7 that is 0.025 *
        // 0.5 = 0.0125.
        EXPECT_FLOAT_EQ(rig.chin1->transform()->localPosition().x, 0.025f * c.vertical);
        // The second chin bone is the control: its offsets are the same for every preset in the
        // table.
        EXPECT_FLOAT_EQ(rig.chin2->yOff, 0);
        EXPECT_FLOAT_EQ(rig.chin2->zOff, 0.0125f);
    }
}

TEST_F(RejigTest, LensesFollowTheGlassesState) {
    Dress();
    using State = Zorvik::Glasses::GlassesState;
    struct Case {
        State state;
        const char* mesh;
        float alpha;
    };
    // The state decides both whether a lens mesh is worn and how opaque it is: 40 / 255 is about
    // 0.16 and 210 / 255 about 0.82. The alpha of -1 marks the row without lenses, where there is
    // no tint to check.
    for (const Case& c : {Case{State::Transparent, "Lenses_Brains", 40.0f / 255.0f}, Case{State::Shades, "Lenses_Brains", 210.0f / 255.0f},
                          Case{State::None, "<none>", -1}}) {
        SCOPED_TRACE(c.mesh);
        clothes->m_glasses.m_state = c.state;
        clothes->DoRejig(RejigMask::Glasses);
        EXPECT_EQ(MeshName(rig["glassesAddRend"]), c.mesh);
        if (c.alpha < 0) continue;
        const Engine::Color tint = Mat("glassesAddRend")->color();
        const Engine::Color accent = clothes->m_glasses.getColor(0, 1);
        EXPECT_FLOAT_EQ(tint.a, c.alpha);
        // Only the alpha depends on the state; the red channel still comes from the glasses'
        // accent 1.
        EXPECT_FLOAT_EQ(tint.r, accent.r);
        EXPECT_EQ(Mat("glassesAddRend")->GetColor("_Colour1"), Engine::Color(0, 0, 0, 1));
    }
    // Glasses flagged "C3" take accent 2 as their second colour.
    EXPECT_EQ(Mat("glassesRend")->GetColor("_Colour1"), clothes->m_glasses.getColor(0, 2));
}

TEST_F(RejigTest, HairBandShowsOnlyUnderBandHeadwearForHairThatNeedsIt) {
    Dress();
    struct Case {
        const char* headwear;
        const char* hair;
        bool shown;
        const char* band_mesh;
    };
    // Both conditions are needed: a headband over a bald head shows nothing, and neither does a
    // beanie over hair that has a band mesh. The last row follows the one row that shows the band,
    // so it also proves that the band is taken off again.
    for (const Case& c : {Case{"Base_Package_Headband", "Base_Package_Hair_Bald", false, ""},
                          Case{"Base_Package_Beanie", "Base_Package_Hair_Bald", false, ""},
                          Case{"Base_Package_Headband", "Base_Package_Hair_ShortPartR", true, "Hair_ShortPartR_Band"},
                          Case{"Base_Package_Beanie", "Base_Package_Hair_ShortPartR", false, ""}}) {
        SCOPED_TRACE(std::string(c.headwear) + " over " + c.hair);
        clothes->m_headwear.m_item = Item(ItemType::Headwear, c.headwear);
        clothes->m_hair.m_item = Item(ItemType::Hair, c.hair);
        // The hair's band information is refreshed after the item is swapped and before the
        // rebuild, so that the rebuild decides from the new hair and not from the previous one.
        clothes->m_hair.refreshBandInformation();
        clothes->DoRejig(RejigMask::Headwear | RejigMask::Hair);
        EXPECT_EQ(rig["hairBandRend"]->gameObject()->activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(MeshName(rig["hairBandRend"]), c.band_mesh);
        }
    }
}

// The calves are piece 2 (bit 4) and the jeans piece is piece 9 (bit 512). With these boots the
// calves disappear only if the bottoms are long and piece 9 is visible; shorts, or a hidden piece
// 9, leave them showing.
TEST_F(RejigTest, LongBottomsOverBootsHideTheCalvesOnlyWithTheJeansPieceShown) {
    Dress();
    auto boots = Item(ItemType::Footwear, "Base_Package_Boots");
    // Boots that hide only the feet, so the calves' state comes from the boots rule alone.
    boots->m_hide_type = Zorvik::HideType::FEET;
    struct Case {
        const char* bottoms;
        bool jeans_hidden;
        bool calves;
    };
    for (const Case& c : {Case{"Base_Package_Jeans_Base", false, false}, Case{"Base_Package_Shorts", false, true},
                          Case{"Base_Package_Jeans_Base", true, true}}) {
        SCOPED_TRACE(std::string(c.bottoms) + (c.jeans_hidden ? ", jeans piece hidden" : ""));
        auto bottoms = Item(ItemType::Bottoms, c.bottoms);
        // The hide type is saved because the item is edited in place and the jeans appear in two
        // rows. Without the restore after the rebuild, the third row would start from the stripped
        // value and save that as the original.
        const Zorvik::HideType kept = bottoms->m_hide_type;
        // The calves stay out of the bottoms' hide type to see the boots rule.
        bottoms->m_hide_type = static_cast<Zorvik::HideType>(static_cast<int>(kept) & ~4);
        clothes->m_bottoms.m_item = bottoms;
        clothes->m_footwear.m_item = boots;
        // 16 | 512 hides the feet and the jeans piece together. The boots carry the extra bit
        // here, so the bottoms' own hide type need not differ between the two jeans rows.
        boots->m_hide_type = c.jeans_hidden ? static_cast<Zorvik::HideType>(16 | 512) : Zorvik::HideType::FEET;
        clothes->DoRejig(RejigMask::Bottoms | RejigMask::Footwear);
        bottoms->m_hide_type = kept;
        EXPECT_EQ(rig.pieces[9]->gameObject()->activeSelf(), !c.jeans_hidden);
        EXPECT_EQ(rig.pieces[2]->gameObject()->activeSelf(), c.calves);
        EXPECT_EQ(MeshName(rig["footWearRend"]), "Boots");
    }
    // Long bottoms over boots: the boots shape on the bottoms, the bottoms' fit on the boots.
    clothes->m_bottoms.m_item = Item(ItemType::Bottoms, "Base_Package_Jeans_Base");
    clothes->DoRejig(RejigMask::Bottoms | RejigMask::Footwear);
    EXPECT_EQ(Weight(rig["bottomsRend"], "Jeans_Boots"), 100);
    // The shape made for this pair of meshes is used, and the general "boots" shape stays at 0, so
    // the two do not add up on the same trousers.
    EXPECT_EQ(Weight(rig["bottomsRend"], "boots"), 0);
    EXPECT_EQ(Weight(rig["footWearRend"], "Boots_Jeans_Base"), 100);
}

// Only the Jacket bit is requested, yet the T-shirt, bottoms, hair and body pieces change too. The
// jacket step therefore has to refresh its neighbours itself.
TEST_F(RejigTest, AJacketReshapesTopBottomsAndTorso) {
    Dress();
    clothes->m_overtop.m_item = Item(ItemType::Overtop, "Base_Package_Hoodie");
    clothes->DoRejig(RejigMask::Jacket);
    EXPECT_EQ(MeshName(rig["overTopRend"]), "Hoodie");
    EXPECT_EQ(Weight(rig["underTopRend"], "sleeve_jacket"), 100);
    EXPECT_EQ(Weight(rig["underTopRend"], "Tshirt_Hoodie"), 100);
    EXPECT_EQ(Weight(rig["bottomsRend"], "Jeans_Jacket"), 100);
    EXPECT_EQ(Weight(rig["overTopRend"], "Hoodie_Hair"), 100);
    EXPECT_EQ(Weight(rig["hairRend"], "Hair_FringeSweep_Hoodie"), 100);
    // The two sleeve shapes of piece 8 are checked as a pair: setting one to 100 must leave the
    // other at 0.
    EXPECT_EQ(Weight(rig.pieces[8], "sleeves"), 100);
    EXPECT_EQ(Weight(rig.pieces[8], "sleeveless"), 0);
    EXPECT_EQ(Weight(rig.pieces[3], "jacket"), 100);
    // Off again: the sleeve and torso shapes follow.
    clothes->m_overtop.m_item = Item(ItemType::Overtop, "NO_OVERTOP");
    clothes->DoRejig(RejigMask::Jacket);
    EXPECT_EQ(MeshName(rig["overTopRend"]), "<none>");
    EXPECT_EQ(Weight(rig["underTopRend"], "sleeve_jacket"), 0);
    EXPECT_EQ(Weight(rig["underTopRend"], "Tshirt_Hoodie"), 0);
    EXPECT_EQ(Weight(rig.pieces[3], "jacket"), 0);
}

TEST_F(RejigTest, HeadShapesCarryOverToMeshesWithMatchingBlendShapes) {
    Dress();
    auto set = std::make_shared<Zorvik::BlendShapeSet>();
    // Each entry pairs a head blend shape index with a weight. Index 1 is valid, while 99 and -1
    // test both ends of the range and must be skipped without an error.
    set->m_blend_list = {{1, 70.0f}, {99, 50.0f}, {-1, 10.0f}};
    clothes->m_nose.m_blend_set = set;
    clothes->DoRejig(RejigMask::Nose);
    EXPECT_EQ(rig["headRend"]->GetBlendShapeWeight(1), 70);
    // Index 99 is past the head's blend shapes: nothing changes, nothing fails.
    h.ExpectNoErrors();
    for (const char* r : {"hairRend", "facialHairRend", "glassesRend", "glassesAddRend", "lashesRend"}) {
        SCOPED_TRACE(r);
        // Anything worn on the face must move with it, or it would cut into the changed head. The
        // matching shape is found by name, the mesh name plus "_face_1", and takes the head's
        // weight of 70.
        EXPECT_EQ(Weight(rig[r], MeshName(rig[r]) + "_face_1"), 70);
    }
    // The T-shirt's shape is named without the "_Base" ending of its mesh, so this checks a second
    // way of forming the name.
    EXPECT_EQ(Weight(rig["underTopRend"], "Tshirt_face_1"), 70);
}

TEST_F(RejigTest, EyeShapeSetsRotateAndScaleTheEyes) {
    Dress();
    auto set = std::make_shared<Zorvik::BlendShapeSet>();
    set->m_blend_list = {{12, 4.5f}, {13, 0}, {14, 0.25f}, {15, 1.0f}};
    clothes->m_eyes.m_blend_set = set;
    // The eyelid weight is set before the rebuild because the eyes step reads the value already on
    // the head and limits it.
    rig["headRend"]->SetBlendShapeWeight(AvatarRig::kEyelidsOver, 140);
    clothes->DoRejig(RejigMask::Eyes);
    // Together with the dressed avatar's middle values of 0 and 0.875, these results fit a
    // rotation range of -5 to 5, where 0.25 lands on -2.5, and a scale range of 0.75 to 1, where
    // 1.0 lands on the top.
    EXPECT_FLOAT_EQ(rig.eyeL->rot, -2.5f);
    EXPECT_FLOAT_EQ(rig.eyeL->scaler, 1.0f);
    EXPECT_FLOAT_EQ(rig.eyeR->rot, -2.5f);
    // The shape value wraps at 3: 4.5 leaves 1.5, and 1.5 * 33 gives a weight of 49.5.
    EXPECT_FLOAT_EQ(Weight(rig["headRend"], "face_eye_c"), std::fmod(4.5f, 3.0f) * 33);
    EXPECT_FLOAT_EQ(Weight(rig["headRend"], "face_eye_a"), 0);
    // Age 0 plus 140 stays under 150; with age 50 it is cut to 100.
    EXPECT_FLOAT_EQ(rig["headRend"]->GetBlendShapeWeight(AvatarRig::kEyelidsOver), 140);
    // Shape 24 holds the age weight. 50 + 140 = 190 is over the limit of 150, so the eyelids get
    // 150 - 50 = 100.
    rig["headRend"]->SetBlendShapeWeight(24, 50);
    clothes->rejigEyes();
    EXPECT_FLOAT_EQ(rig["headRend"]->GetBlendShapeWeight(AvatarRig::kEyelidsOver), 100);
}

TEST_F(RejigTest, FillFlagsAndDecalsChooseMaterialsAndShaders) {
    Dress();
    auto hair = Item(ItemType::Hair, "Base_Package_Hair_FringeSweep");
    // The worn hair is not assigned again: Item() gives the same object the avatar already wears,
    // so editing its flags is enough for the next rebuild to see them.
    hair->m_mesh_list[0].m_flagset.m_flags = {"LONG", "FILL"};
    clothes->DoRejig(RejigMask::Hair);
    // "FILL": a second, black material beside the first, with its rez value.
    ASSERT_EQ(rig["hairRend"]->materialCount(), 2);
    EXPECT_EQ(Mat("hairRend", 1)->color(), Engine::Color(0, 0, 0, 1));
    EXPECT_EQ(Mat("hairRend", 1)->GetColor("_Colour1"), Engine::Color(0, 0, 0, 1));
    EXPECT_EQ(Mat("hairRend", 1)->GetFloat("RezVal"), 1.0f);
    EXPECT_EQ(Mat("hairRend", 1)->shader(), Mat("hairRend", 0)->shader());
    // Without it the renderer is back to one material.
    hair->m_mesh_list[0].m_flagset.m_flags = {"LONG"};
    clothes->DoRejig(RejigMask::Hair);
    // The extra material must be removed, not just left unused, so switching the flag on and off
    // does not pile up materials.
    EXPECT_EQ(rig["hairRend"]->materialCount(), 1);

    // A decal picks the decal shader, keeping the material's clip-free choice.
    clothes->m_bottoms.m_patterns[0]->m_decal_res.m_path = "Avatar/Decals/Star";
    // The texture is put into the resource by hand next to its path, so the rebuild finds a decal
    // that is already loaded.
    clothes->m_bottoms.m_patterns[0]->m_decal_res.m_resource = AvatarRig::TextureFor(clothes->m_bottoms.m_patterns[0]->m_decal_res);
    clothes->DoRejig(RejigMask::Bottoms);
    EXPECT_EQ(Mat("bottomsRend")->shaderName(), "Avatar/Clothing_Decal_NoClip");
    ASSERT_NE(Mat("bottomsRend")->GetTexture("_DecalTex"), nullptr);
    EXPECT_EQ(Mat("bottomsRend")->GetTexture("_DecalTex")->name(), "Star");
    // The decal belongs to the bottoms' pattern alone; rebuilding the top must still choose the
    // plain shader.
    clothes->DoRejig(RejigMask::Top);
    EXPECT_EQ(Mat("underTopRend")->shaderName(), "Avatar/Clothing");
}

TEST_F(RejigTest, CustomBlendFlagsSetNamedWeights) {
    Dress();
    auto glasses = Item(ItemType::Glasses, "Base_Package_Glasses_Brains");
    struct Case {
        std::vector<std::string> flags;
        float tilt;
    };
    // A flag has the form "B:shape,weight". An unknown shape, a missing weight, a weight that is
    // not a number and an extra field are all ignored without an error. A negative weight passes
    // unclamped. The second row also proves that the 35 from the first does not survive the
    // rebuild.
    for (const Case& c : {Case{{"C3", "B:Glasses_Brains_tilt,35"}, 35}, Case{{"C3", "B:NoSuch,20"}, 0},
                          Case{{"C3", "B:Glasses_Brains_tilt"}, 0}, Case{{"C3", "B:Glasses_Brains_tilt,x"}, 0},
                          Case{{"C3", "B:Glasses_Brains_tilt,1,2"}, 0}, Case{{"C3", "B:Glasses_Brains_tilt,-7"}, -7}}) {
        SCOPED_TRACE(c.flags.back());
        glasses->m_mesh_list[0].m_flagset.m_flags = c.flags;
        clothes->DoRejig(RejigMask::Glasses);
        EXPECT_EQ(Weight(rig["glassesRend"], "Glasses_Brains_tilt"), c.tilt);
    }
    h.ExpectNoErrors();
}

TEST_F(RejigTest, AMissingBoneIsLoggedAndLeftEmptyWhileTheMeshGoesOn) {
    auto tshirt = Item(ItemType::Undertop, "Base_Package_Tshirt_Base");
    // The bone list is changed before Dress(), so the very first build meets the missing name.
    // "Hips" is the root, which makes "NoSuchBone" entry 0 of the bones, the index given in the
    // log message.
    tshirt->m_mesh_list[0].m_bone_list = {"Hips", "NoSuchBone", "Spine"};
    // A second "Spine" later in the hierarchy: the first found depth-first wins.
    Engine::GameObject::Create("Spine", rig["underTopRend"]->transform());
    Dress();
    h.ExpectLogged("Bone [0] at NoSuchBone in Tshirt_Base was not present on self Body", Engine::LogType::Error);
    Engine::SkinnedMeshRenderer* r = rig["underTopRend"];
    EXPECT_EQ(MeshName(r), "Tshirt_Base");
    ASSERT_EQ(r->bones.size(), 2u);
    // The missing bone keeps an empty slot. Dropping it would move "Spine" to index 0, and the
    // mesh's vertices, which refer to bones by index, would follow the wrong bone.
    EXPECT_FALSE(r->bones[0]);
    ASSERT_TRUE(r->bones[1]);
    // The parent tells the two "Spine" objects apart: the real one hangs under "Hips", the added
    // one under the T-shirt's renderer.
    EXPECT_EQ(r->bones[1]->parent()->gameObject()->name(), "Hips");
    EXPECT_EQ(clothes->FindAChildBone("NoSuchBone"), nullptr);
    EXPECT_TRUE(h.LogContains("Can't find NoSuchBone"));
}

TEST_F(RejigTest, AnOutOfRangeAgeOrSkinStopsTheRebuildAfterTheStepsBefore) {
    Dress();
    struct Case {
        const char* name;
        std::function<void(Zorvik::ChangeClothes&)> spoil;
        const char* error;
    };
    // Each row spoils exactly one index after both have been set to valid values, so the logged
    // error can only come from that one.
    for (const Case& c : {Case{"age", [](Zorvik::ChangeClothes& cc) { cc.m_age_index = 9; }, "Age index 9 is out of range"},
                          Case{"skin", [](Zorvik::ChangeClothes& cc) { cc.m_skin_color_index = 200; },
                               "Skin colour index 200 is out of range"}}) {
        SCOPED_TRACE(c.name);
        // The glasses are put on again for every row, since the row before ends without them.
        // Clearing the log afterwards lets the count of 1 below cover the spoiled rebuild alone.
        clothes->m_glasses.m_item = Item(ItemType::Glasses, "Base_Package_Glasses_Brains");
        clothes->DoRejig(RejigMask::Glasses);
        h.ClearLog();
        clothes->m_age_index = 1;
        clothes->m_skin_color_index = 4;
        clothes->m_glasses.m_item = Item(ItemType::Glasses, "NO_GLASSES");
        // Entry 3 is the body type the dressed avatar uses. Size 0.9 gives a head scale of 1 + 0.9
        // / 10 = 1.09, which proves that the body step ran before the stop.
        db->m_body_types[3].m_body_size = 0.9f;
        c.spoil(*clothes);
        clothes->DoRejig(RejigMask::All);
        EXPECT_EQ(Logged(c.error), 1);
        // The body type (step 1) was done; the glasses (step 13) were not.
        EXPECT_FLOAT_EQ(rig.headBone->localScale().x, 1.09f);
        EXPECT_EQ(MeshName(rig["glassesRend"]), "Glasses_Brains");
        // The request must not stay pending after a stopped rebuild. The valid rebuild that
        // follows then removes the glasses, so the failure leaves nothing stuck.
        EXPECT_FALSE(clothes->hasMask(RejigMask::All));
        db->m_body_types[3].m_body_size = 0.25f;
        clothes->m_age_index = 0;
        clothes->m_skin_color_index = 4;
        clothes->DoRejig(RejigMask::All);
        EXPECT_EQ(MeshName(rig["glassesRend"]), "<none>");
    }
}

TEST_F(RejigTest, AHeadWithFewerMaterialsAndNoMeshIsTolerated) {
    // Elsewhere the head's materials are used up to index 2; with a single one, and none at all on
    // the hair, the build has to check the count before it colours anything.
    rig["headRend"]->SetSharedMaterials({std::make_shared<Engine::Material>()});
    rig["hairRend"]->SetSharedMaterials({});
    Dress();
    h.ExpectNoErrors();
    EXPECT_EQ(MeshName(rig["hairRend"]), "Hair_FringeSweep");
    // The mesh is removed only after a normal build, so the full rebuild has to cope with a head
    // that has lost its blend shapes.
    rig["headRend"]->SetSharedMesh(nullptr);
    clothes->DoRejig(RejigMask::All);
    h.ExpectNoErrors();
}

TEST_F(RejigTest, SizeDependentClothingFollowsTheBodyShape) {
    Dress();
    db->m_body_types[3].m_body_size = 0.8f;
    db->m_body_types[3].m_male_female = 0.3f;
    // The shape is computed before the extra renderers exist, so their weights below can come only
    // from updateSizeDependentClothing().
    clothes->DoRejig(RejigMask::BodyType);
    auto* extra = Engine::GameObject::Create("Scarf", clothes->transform())->AddComponent<Engine::SkinnedMeshRenderer>();
    extra->SetSharedMesh(AvatarRig::MakeMesh("Scarf", {"male_female", "thin", "fat"}));
    auto* flat = Engine::GameObject::Create("Badge", clothes->transform())->AddComponent<Engine::SkinnedMeshRenderer>();
    flat->SetSharedMesh(AvatarRig::MakeMesh("Badge", {"male_female", "thin"}));
    // The list mixes a mesh with all three shapes, one with only two, and a null entry. The
    // two-shape mesh is left untouched and the null is passed over.
    clothes->fatThinClothing = {Zorvik::ChangeClothes::Rend(extra), Zorvik::ChangeClothes::Rend(flat), nullptr};
    clothes->updateSizeDependentClothing();
    // Size 0.8 and male/female 0.3 give the same -60 and 60 as the large body case, and 0.3 * 100
    // = 30. The weights are written by index, in the order male/female, thin, fat.
    EXPECT_FLOAT_EQ(extra->GetBlendShapeWeight(0), 30);
    EXPECT_FLOAT_EQ(extra->GetBlendShapeWeight(1), -60);
    EXPECT_FLOAT_EQ(extra->GetBlendShapeWeight(2), 60);
    EXPECT_FLOAT_EQ(flat->GetBlendShapeWeight(0), 0);
}

}  // namespace
}  // namespace AvatarTest
