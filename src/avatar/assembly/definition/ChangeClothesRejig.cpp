// The rebuild steps of ChangeClothes, in the order doThaRejig runs them, and
// the primitives they share (mesh, bones, shaders, colours, blend search).
//
// Weights are 0 to 100; body-type values (0 to 1) are scaled by 100. The
// first blend shapes of garment and body meshes mean 0 male/female, 1 thin,
// 2 fat, 3 breasts; fitting shapes further on are found by name suffix.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ChinOffset.h"
#include "avatar/live/EyeOffset.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/DetectedDevice.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/Debug.h"
#include "platform/render/Texture2D.h"

namespace Zorvik {

namespace {

using Engine::SkinnedMeshRenderer;

const Engine::Color kBlack(0, 0, 0, 1);

// Returns null while no database exists, and callers differ in what they do then: rejigAge throws,
// rejigBodyType keeps the values it had, and rejigHair falls back to a null scalp texture.
AvatarCustomizationDatabase* Catalogue() {
    return AvatarCustomizationDatabase::exists() ? AvatarCustomizationDatabase::instance() : nullptr;
}

// t is not clamped, and a range may run downwards. For {0.75, 1.0} and t = 0.5 the result is
// 0.875; a t above 1 goes past range.y.
float Lerp(const Engine::Vector2& range, float t) { return range.x + t * (range.y - range.x); }

// The base of the null handling in these steps: a missing renderer and a renderer without a mesh
// both give null here, hence 0 blend shapes and an empty name below. The pointer is borrowed from
// the renderer and must not be kept across a mesh change.
Engine::Mesh* MeshOf(const SkinnedMeshRenderer* r) { return r ? r->sharedMesh().get() : nullptr; }
bool HasMesh(const SkinnedMeshRenderer* r) { return MeshOf(r) != nullptr; }
int BlendCount(const SkinnedMeshRenderer* r) { return MeshOf(r) ? MeshOf(r)->blendShapeCount() : 0; }
std::string MeshName(const SkinnedMeshRenderer* r) { return MeshOf(r) ? MeshOf(r)->name() : std::string(); }

// Guards only against a null renderer. The index goes through as given, so callers that depend on
// a shape being present compare BlendCount first.
void SetWeight(SkinnedMeshRenderer* r, int index, float weight) {
    if (r) r->SetBlendShapeWeight(index, weight);
}

// Weights from `from` to the last blend shape become 0.
void ClearWeightsFrom(SkinnedMeshRenderer* r, int from) {
    // BlendCount is 0 without a renderer or mesh, so the loop body never touches a null pointer. A
    // negative start counts as 0.
    for (int i = from < 0 ? 0 : from; i < BlendCount(r); ++i) r->SetBlendShapeWeight(i, 0);
}

// Sets 100 on the found index (-1: nothing).
void SetFound(SkinnedMeshRenderer* r, int index) {
    if (index != -1) SetWeight(r, index, 100);
}

// A renderer with fewer materials than a step expects gives null for the absent slot, which is why
// nearly every caller tests the result before setting colours.
Engine::Material* MaterialAt(SkinnedMeshRenderer* r, int index) {
    if (!r || index < 0) return nullptr;
    const auto& list = r->materials();
    return static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

// After its last '_' (the whole name without one).
std::string AfterLast(const std::string& name) {
    // "A_B_C" gives "C". A name that ends in '_' gives an empty string, which the suffix search
    // treats as no match.
    const auto p = name.rfind('_');
    return p == std::string::npos ? name : name.substr(p + 1);
}
// Cuts at the first '_' instead: "A_B_C" gives "B_C".
std::string AfterFirst(const std::string& name) {
    const auto p = name.find('_');
    return p == std::string::npos ? name : name.substr(p + 1);
}

// The garment shape shared by jacket, top, bottoms and footwear: 0 male/female, 1 thin, 2 fat.
struct Shape {
    float b = 0, thin = 0, fat = 0, breasts = 0;
};

// Reads what rejigBodyType derived, so that step has to come first in a rebuild that changes the
// body type. In other rebuilds the values of the last body type step are used again.
Shape ShapeOf(const ChangeClothes& c) {
    return {c.m_body_info.m_male_female * 100.0f, c.m_blend_thin, c.m_blend_fat, c.m_body_info.m_boobies * 100.0f};
}

// breasts is false for meshes whose shape at index 3 has another use, such as the bottoms, where
// index 3 can be the heel shape.
void ApplyShape(SkinnedMeshRenderer* r, const Shape& s, bool breasts) {
    SetWeight(r, 0, s.b);
    SetWeight(r, 1, s.thin);
    SetWeight(r, 2, s.fat);
    if (breasts) SetWeight(r, 3, s.breasts);
}

}  // namespace

// --- Order ---

void ChangeClothes::doThaRejig(std::uint32_t mask) {
    // The order carries data between steps. The body type fills the values ShapeOf reads, the age
    // writes head weight 24 that rejigEyes reads back, and the skin step sets m_skin_color for the
    // eyebrows. An exception from any step leaves all the later ones undone.
    if (mask & RejigMask::BodyType) rejigBodyType();
    if (mask & RejigMask::Age) rejigAge();
    if (mask & RejigMask::SkinColor) rejigSkinColor();
    if (mask & RejigMask::Ears) rejigBlendSet(m_ears);
    if (mask & RejigMask::Nose) rejigBlendSet(m_nose);
    if (mask & RejigMask::Cheeks) rejigBlendSet(m_cheeks);
    if (mask & RejigMask::Jaw) rejigBlendSet(m_jaw);
    if (mask & RejigMask::Eyes) rejigEyes();
    if (mask & RejigMask::Eyebrows) rejigEyebrows();
    if (mask & RejigMask::Lips) rejigLips();
    if (mask & RejigMask::FaceLength) rejigFaceLength();
    // Called without a test here because it checks its own bit, unlike the steps around it.
    rejigHeadwear(mask);
    if (mask & RejigMask::Glasses) rejigGlasses();
    if (mask & RejigMask::Jacket) rejigGarment(overTopRend.get(), m_overtop);
    if (mask & RejigMask::Top) rejigGarment(underTopRend.get(), m_undertop);
    if (mask & RejigMask::Neckwear) rejigNeckwear();
    if (mask & RejigMask::Bottoms) rejigGarment(bottomsRend.get(), m_bottoms);
    if (mask & RejigMask::Footwear) rejigGarment(footWearRend.get(), m_footwear);
    if (mask & RejigMask::FacialHair) rejigFacialHair();
    // Gets the whole mask because only its first part belongs to the Hair bit; the fitting that
    // follows also answers to headwear, facial hair and clothing bits.
    rejigHair(mask);
    rejigHairBand(mask, false);
    // Runs in every rebuild, after the meshes and before rejigBodyPieceBlends, which may switch
    // piece 2 off again and looks at whether piece 9 is active.
    rejigBodyHide();
    // From here on the steps fit meshes to each other by comparing mesh names with blend-shape
    // names, so every mesh change has to be finished above this line.
    if (mask & (RejigMask::Headwear | RejigMask::Hair)) rejigHeadwearBlends();
    if (mask & (RejigMask::Jacket | RejigMask::Footwear)) rejigJacketBlends();
    // One routine serves undertop and neckwear. The first number holds the bits that renew the
    // body shape, the second those that renew the fit to bottoms and jacket.
    rejigTopBlends(mask, underTopRend.get(), 0x48, 0x2C, false);
    rejigTopBlends(mask, neckwearRend.get(), 0x50, 0x34, true);
    rejigBottomsBlends(mask);
    rejigFootwearBlends(mask);
    // Copies weights from the head mesh to hair, glasses and others, so it must follow the face
    // steps that write those weights.
    if (mask & 0x7FF0A) rejigHeadShapeToMeshes();
    rejigBodyPieceBlends(mask);
    if (mask & RejigMask::BodyType) rejigEyeHeight();
    if (mask & (RejigMask::Top | RejigMask::Bottoms)) rejigCrossedLegs();
}

// --- Helpers ---

SkinnedMeshRenderer* ChangeClothes::piece(int n) const {
    // An index outside BodyRend gives null, so a template with fewer pieces simply skips the steps
    // for the absent ones.
    return n >= 0 && static_cast<std::size_t>(n) < BodyRend.size() ? BodyRend[static_cast<std::size_t>(n)].get() : nullptr;
}

float ChangeClothes::headWeight(int index) const {
    const SkinnedMeshRenderer* head = headRend.get();
    return head ? head->GetBlendShapeWeight(index) : 0.0f;
}

// Throws instead of returning a substitute colour, so a caller such as rejigFacialHair or
// rejigHair can end the rebuild when the index does not fit the set.
Engine::Color ChangeClothes::skinOptionColor() const {
    const ColorWheelColorSet* set = m_skin_color_set.get();
    if (!set || static_cast<std::size_t>(m_skin_color_index) >= set->m_color_options.size())
        throw std::out_of_range("Skin colour index " + std::to_string(m_skin_color_index) +
                                " is out of range of the skin colour set");
    return set->m_color_options[m_skin_color_index].m_color;
}

// --- Face and body ---

void ChangeClothes::rejigBodyType() {
    AvatarCustomizationDatabase* db = Catalogue();
    // An index beyond the list, or no database, leaves m_body_info as it was and the step carries
    // on with it, whereas rejigAge throws in the same situation.
    if (db && static_cast<std::size_t>(m_body_type_index) < db->m_body_types.size()) m_body_info = db->m_body_types[m_body_type_index];
    const float a = m_body_info.m_body_size * 100.0f;
    const float b = m_body_info.m_male_female * 100.0f;
    // Half size is neutral: a = 50 gives thin 0 and fat 0. With a = 20, thin is 60, or 45 when b
    // is above 50, and fat is 0. With a = 80, fat is 60 and thin is negative, -60 or -45; only fat
    // is held at 0 from below.
    m_blend_thin = (50.0f - a) * (b > 50.0f ? 1.5f : 2.0f);
    m_blend_fat = a > 50.0f ? (a - 50.0f) * 2.0f : 0.0f;
    if (Engine::Transform* head = m_head_bone.get()) {
        // The head grows by up to a tenth with body size: a = 50 gives 1.05 and a = 100 gives 1.1.
        const float s = 1.0f + a / 1000.0f;
        head->SetLocalScale(Engine::Vector3(s, s, s));
    }
    // Must be taken after the thin and fat weights are set above, because it copies them.
    const Shape shape = ShapeOf(*this);
    // Pieces 9, 10 and 11 take no body shape. The breasts weight is left out here since only
    // pieces 3, 6 and 8 use index 3 for it; on pieces 2, 4 and 7 that index belongs to the heel
    // and long-bottoms fitting.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12}) ApplyShape(piece(n), shape, false);
    // The head has fat before thin (25, then 26), the reverse of the garment and body meshes, so
    // ApplyShape cannot be used on it.
    SetWeight(headRend.get(), 25, m_blend_fat);
    SetWeight(headRend.get(), 26, m_blend_thin);
    SetWeight(headRend.get(), 47, b);
    for (int n : {3, 6, 8}) SetWeight(piece(n), 3, shape.breasts);
}

void ChangeClothes::rejigAge() {
    AvatarCustomizationDatabase* db = Catalogue();
    // The test comes before any write, so a bad index leaves head weight 24 unchanged. Valid
    // entries are used directly as the weight, without scaling.
    if (!db || static_cast<std::size_t>(m_age_index) >= db->m_age_list.size())
        throw std::out_of_range("Age index " + std::to_string(m_age_index) + " is out of range of the age list");
    SetWeight(headRend.get(), 24, static_cast<float>(db->m_age_list[m_age_index]));
}

void ChangeClothes::rejigSkinColor() {
    ColorWheelColorSet* set = m_skin_color_set.get();
    // getColor would fall back to the default: an index from a peer out of range is an error here.
    if (!set || m_skin_color_index >= std::max(ColorWheelColorSet::Count(set->m_base_size), 1) ||
        static_cast<std::size_t>(m_skin_color_index) >= set->m_color_options.size())
        throw std::out_of_range("Skin colour index " + std::to_string(m_skin_color_index) +
                                " is out of range of the skin colour set");
    // Kept in a member because rejigEyebrows needs it in rebuilds that do not include the skin
    // colour. After a throw above, it still holds the previous colour.
    m_skin_color = set->getColor(m_skin_color_index, 0).color();
    const Engine::Color skin = m_skin_color;
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12})
        if (Engine::Material* m = MaterialAt(piece(n), 0)) m->SetColor("_Color", skin);
    // Nine tenths of each channel, with alpha fixed at 1: a red of 0.8 becomes 0.72. It goes to
    // the second material of pieces 5 and 4, where there is one.
    const Engine::Color darker(skin.r * 0.9f, skin.g * 0.9f, skin.b * 0.9f, 1.0f);
    for (int n : {5, 4})
        if (Engine::Material* m = MaterialAt(piece(n), 1)) m->SetColor(darker);
    SkinnedMeshRenderer* head = headRend.get();
    // Each head material gets skin only in the slots no other step owns. The face's "_Colour3"
    // belongs to rejigFacialHair, the scalp's "_Colour2" to rejigHair, and the main colour and
    // "_Colour1" of the lips to rejigLips.
    if (Engine::Material* m = MaterialAt(head, 2))
        for (const char* p : {"_Color", "_Colour1", "_Colour2"}) m->SetColor(p, skin);
    if (Engine::Material* m = MaterialAt(head, 1))
        for (const char* p : {"_Color", "_Colour1", "_Colour3"}) m->SetColor(p, skin);
    if (Engine::Material* m = MaterialAt(head, 3))
        for (const char* p : {"_Colour2", "_Colour3"}) m->SetColor(p, skin);
}

// Writes the listed weights straight to the head mesh. A part without a set changes nothing, and
// shapes the set does not list keep their weight, so nothing is reset to 0 here. A blend_index of
// -1 marks a pair to skip.
void ChangeClothes::rejigBlendSet(const BlendShapeBased& part) {
    if (!part.m_blend_set) return;
    for (const auto& pair : part.m_blend_set->m_blend_list)
        if (pair.blend_index != -1) SetWeight(headRend.get(), pair.blend_index, pair.blend_value);
}

void ChangeClothes::rejigEyes() {
    rejigBlendSet(m_eyelids);
    // The entries of the eye set are not applied as blend shapes but read as parameters by
    // position: 0 is the eye shape, 2 the rotation, 3 the scale. The conditional yields a
    // temporary vector that the reference keeps alive to the end of the method.
    const auto& pairs = m_eyes.m_blend_set ? m_eyes.m_blend_set->m_blend_list : std::vector<BlendShapeSet::BlendIndexPair>();
    m_eye_shape_offset = 0.5f;
    m_eye_shape_y_offset = 0.5f;
    // Rotation and scale are read only from a set of exactly four entries. Otherwise both take the
    // middle of their range, which with the default ranges is a rotation of 0 and a scale of
    // 0.875.
    m_eye_shape_rotation = pairs.size() == 4 ? pairs[2].blend_value : 0.5f;
    m_eye_shape_scale = pairs.size() == 4 ? pairs[3].blend_value : 0.5f;
    const float off = Lerp(m_eye_shape_offset_range, m_eye_shape_offset);
    const float yOff = Lerp(m_eye_shape_y_offset_range, m_eye_shape_y_offset);
    const float rot = Lerp(m_eye_shape_rotation_range, m_eye_shape_rotation);
    const float scaler = Lerp(m_eye_shape_scale_range, m_eye_shape_scale);
    if (EyeOffset* left = m_Eye_L_Base.get()) {
        left->off = off;
        left->yOff = yOff;
        left->rot = rot;
        left->scaler = scaler;
        left->rejig();
    }
    if (EyeOffset* right = m_Eye_R_Base.get()) {
        right->off = off;
        // The vertical offset changes sign for the right eye, while the other three values are the
        // same on both sides.
        right->yOff = -yOff;
        right->rot = rot;
        right->scaler = scaler;
        right->rejig();
    }
    // The eyes have two colours: the first goes to the main colour, the second to "_Colour1".
    if (Engine::Material* m = MaterialAt(eyesRend.get(), 0)) {
        m->SetColor(m_eyes.m_color.color());
        m->SetColor("_Colour1", m_eyes.m_color2.color());
    }
    if (SkinnedMeshRenderer* lashes = lashesRend.get()) lashes->gameObject()->SetActive(m_has_lashes);
    SkinnedMeshRenderer* head = headRend.get();
    // The shape is carried by index 34 alone, so 32 and 33 are cleared. Entry values 0, 1 and 2
    // give weights 0, 33 and 66, and 3 starts again at 0.
    SetWeight(head, 32, 0);
    SetWeight(head, 33, 0);
    SetWeight(head, 34, pairs.empty() ? 0.0f : std::fmod(pairs[0].blend_value, 3.0f) * 33.0f);
    if (const Engine::Mesh* mesh = MeshOf(head)) {
        // Age and the "eyelids_Over" shape together may not exceed 150. With age at 100 and the
        // shape at 80, the shape is lowered to 50. This relies on the eyelid set having been
        // applied at the top of the method and the age step having run before.
        const int over = mesh->GetBlendShapeIndex("eyelids_Over");
        if (over != -1 && headWeight(24) + head->GetBlendShapeWeight(over) > 150.0f)
            head->SetBlendShapeWeight(over, 150.0f - headWeight(24));
    }
}

void ChangeClothes::rejigEyebrows() {
    // Applied before the material test, so the brow shape changes even when the head has no
    // eyebrow material.
    rejigBlendSet(m_brows);
    Engine::Material* m = MaterialAt(headRend.get(), 0);
    if (!m) return;
    std::shared_ptr<Engine::Texture2D> texture;
    if (!m_eyebrows.m_patterns.empty() && m_eyebrows.m_patterns[0]) texture = m_eyebrows.m_patterns[0]->getTexture();
    m->SetMainTexture(texture);
    const Engine::Color skin = m_skin_color;
    // The colour slots swap roles. With a pattern, "_Colour1" takes the brow colour and the rest
    // take skin; without one, "_Colour1" takes skin and the rest black. Setting only some of them
    // would leave colours of the other case behind.
    if (texture) {
        const Engine::Color brows = m_eyebrows.m_colors.empty() ? kBlack : m_eyebrows.m_colors[0].m_main.color();
        m->SetColor("_Color", skin);
        m->SetColor("_Colour1", brows);
        m->SetColor("_Colour2", skin);
        m->SetColor("_Colour3", skin);
    } else {
        m->SetColor("_Color", kBlack);
        m->SetColor("_Colour1", skin);
        m->SetColor("_Colour2", kBlack);
        m->SetColor("_Colour3", kBlack);
    }
}

void ChangeClothes::rejigLips() {
    rejigBlendSet(m_lips);
    SkinnedMeshRenderer* head = headRend.get();
    // The lip shape above is applied in any case; only the colours need the fourth material.
    if (!head || head->materialCount() < 4) return;
    Engine::Material* m = MaterialAt(head, 3);
    m->SetColor(m_lips.m_color.color());
    m->SetColor("_Colour1", m_lips.m_color.color());
}

void ChangeClothes::rejigFaceLength() {
    const std::int32_t p = m_face_length.m_preset;
    // The preset packs two settings. Its remainder by 5 picks the vertical step, 0 to 1 in
    // quarters: preset 7 gives 2, so 0.5, which is 0.0125 in the default range.
    const float vertical = static_cast<float>(p % 5) * 0.25f;
    // This is a float division, so the fraction counts: preset 7 gives 1.4, a depth of 0.7 and an
    // offset of 0.0175 in the default range. An integer division would change the face of existing
    // presets.
    const float depth = std::fmod(static_cast<float>(p) / 5.0f, 3.0f) * 0.5f;
    m_jaw_shape_yOffset1 = vertical;
    m_jaw_shape_zOffset1 = depth;
    m_jaw_shape_zOffset2 = std::fmod(static_cast<float>(p) / 15.0f, 3.0f) * 0.5f;
    if (ChinOffset* chin = m_JawOffset1.get()) {
        chin->yOff = Lerp(m_jaw_shape_yoffset1_range, vertical);
        chin->zOff = Lerp(m_jaw_shape_zoffset1_range, depth);
        chin->rejig();
    }
    // The second chin offset does not depend on the preset: y is the start of its range and z the
    // middle, 0 and 0.0125 with the default ranges.
    if (ChinOffset* chin = m_JawOffset2.get()) {
        chin->yOff = m_jaw_shape_yoffset2_range.x;
        chin->zOff = (m_jaw_shape_zoffset2_range.x + m_jaw_shape_zoffset2_range.y) * 0.5f;
        chin->rejig();
    }
}

// --- Garments ---

void ChangeClothes::rejigHeadwear(std::uint32_t mask) {
    if (!(mask & RejigMask::Headwear)) return;
    SkinnedMeshRenderer* rend = headWearRend.get();
    ChangeMesh(rend, m_headwear.getMeshBoneSet(0));
    // The mesh may have been cleared just above, yet the material is still updated; the test is
    // for a material, not for a mesh.
    if (MaterialAt(rend, 0)) {
        ChangeShaders(rend, m_headwear.getTexture(0), m_headwear.getDecal(0));
        ChangeColors(MaterialAt(rend, 0), m_headwear);
    }
    SkinnedMeshRenderer* add = headWearAddRend.get();
    if (m_headwear.m_show_addition) {
        ChangeMesh(add, m_headwear.getMeshBoneSet(1));
        if (MaterialAt(add, 0)) {
            ChangeShaders(add, m_headwear.getTexture(1), m_headwear.getDecal(1));
            ChangeColors(MaterialAt(add, 0), m_headwear);
        }
    } else {
        // Clears the addition, which would otherwise stay from the previous headwear.
        ChangeMesh(add, nullptr);
    }
    // IsLocal is also false while no local avatar exists, so the instance is tested separately;
    // without that test the shadow would be switched off before it is known whose avatar this is.
    // This step only ever turns the shadow off.
    if (DetectedDevice::isOculusRift && rend && NetBehaviourAvatar::localInstance() && !IsLocal() && m_head_visible)
        rend->shadowCastingMode = Engine::ShadowCastingMode::Off;
}

void ChangeClothes::rejigGlasses() {
    SkinnedMeshRenderer* rend = glassesRend.get();
    ChangeMesh(rend, m_glasses.getMeshBoneSet(0));
    if (Engine::Material* m = MaterialAt(rend, 0)) {
        m->SetMainTexture(m_glasses.getTexture(0));
        // Colour 2 reaches the frame only when the item has the "C3" flag. Colour 1 is not used
        // here because it tints the lenses further down.
        ChangeColors(m, m_glasses.getColor(0, 0), m_glasses.hasFlag(0, "C3") ? m_glasses.getColor(0, 2) : kBlack, kBlack);
    }
    SkinnedMeshRenderer* lenses = glassesAddRend.get();
    // Only the lens mesh is removed in this state; the frame set above remains.
    if (m_glasses.m_state == Glasses::GlassesState::None) {
        ChangeMesh(lenses, nullptr);
        return;
    }
    ChangeMesh(lenses, m_glasses.getMeshBoneSet(1));
    Engine::Color tint = m_glasses.getColor(0, 1);
    // The alpha of the chosen colour is replaced by the lens state: about 0.16 for transparent
    // lenses and about 0.82 for the other remaining states.
    tint.a = m_glasses.m_state == Glasses::GlassesState::Transparent ? 40.0f / 255.0f : 210.0f / 255.0f;
    if (Engine::Material* m = MaterialAt(lenses, 0)) ChangeColors(m, tint, kBlack, kBlack);
}

// Shared by jacket, undertop, bottoms and footwear, which differ only in renderer and part. Their
// blend shapes are left to the fitting steps, because those need the meshes of the other garments
// in place.
void ChangeClothes::rejigGarment(SkinnedMeshRenderer* rend, ItemCustomizable& part) {
    ChangeMesh(rend, part.getMeshBoneSet(0));
    if (!MaterialAt(rend, 0)) return;
    ChangeShaders(rend, part.getTexture(0), part.getDecal(0));
    ChangeColors(MaterialAt(rend, 0), part);
}

// The neckwear is not a part of its own but the second mesh of the undertop. It is coloured with
// the undertop's third colour, with black in the two other slots.
void ChangeClothes::rejigNeckwear() {
    SkinnedMeshRenderer* rend = neckwearRend.get();
    ChangeMesh(rend, m_undertop.getMeshBoneSet(1));
    if (!MaterialAt(rend, 0)) return;
    ChangeShaders(rend, m_undertop.getTexture(1), m_undertop.getDecal(1));
    ChangeColors(MaterialAt(rend, 0), m_undertop.getColor(0, 2), kBlack, kBlack);
}

void ChangeClothes::rejigFacialHair() {
    const Engine::Color main = m_facial_hair.getColor(0, 0);
    auto put = [&](SkinnedMeshRenderer* rend, int index) {
        // hasBeard and hasTache return an index into the item's meshes, or -1 for none. -1 clears
        // both mesh and texture, so a style that has only one of the two removes the other.
        ChangeMesh(rend, index == -1 ? nullptr : m_facial_hair.getMeshBoneSet(index));
        if (Engine::Material* m = MaterialAt(rend, 0)) {
            m->SetMainTexture(index == -1 ? nullptr : m_facial_hair.getTexture(index));
            m->SetColor(main);
            m->SetColor("_Colour1", main);
        }
    };
    put(facialHairRend.get(), m_facial_hair.hasBeard());
    put(facialTacheRend.get(), m_facial_hair.hasTache());
    // Stubble is drawn by the face material: its "_Colour3" takes the hair colour, or the skin
    // option colour to make it vanish. The second case can throw on a bad skin index.
    if (Engine::Material* face = MaterialAt(headRend.get(), 2))
        face->SetColor("_Colour3", m_facial_hair.m_show_stubble ? main : skinOptionColor());
}

void ChangeClothes::rejigHair(std::uint32_t mask) {
    SkinnedMeshRenderer* hair = hairRend.get();
    AvatarCustomizationDatabase* db = Catalogue();
    auto scalp = [db]() -> std::shared_ptr<Engine::Texture> {
        return db ? db->m_default_scalp_texture.get<Engine::Texture2D>() : nullptr;
    };
    if (mask & RejigMask::Hair) {
        ChangeMesh(hair, m_hair.getMeshBoneSet(0));
        Engine::Material* scalpMat = MaterialAt(headRend.get(), 1);
        if (m_hair.isBald()) {
            // Bald has two forms. An item with its own texture is painted on the scalp in the hair
            // colour; otherwise the scalp gets the default texture in skin colour, as it does
            // under a hair mesh.
            if (m_hair.m_item && m_hair.m_item->hasUniqueTexture(0)) {
                if (scalpMat) {
                    scalpMat->SetMainTexture(m_hair.m_item->getUniqueTexture(0));
                    scalpMat->SetColor("_Colour2", m_hair.getColor(0, 0));
                }
            } else if (scalpMat) {
                scalpMat->SetMainTexture(scalp());
                scalpMat->SetColor("_Colour2", skinOptionColor());
            }
        } else {
            if (Engine::Material* m = MaterialAt(hair, 0)) {
                m->SetMainTexture(m_hair.getTexture(0));
                m->SetColor(m_hair.getColor(0, 0));
                for (const char* p : {"_Colour1", "_Colour2", "_Colour3"}) m->SetColor(p, kBlack);
            }
            if (scalpMat) {
                scalpMat->SetMainTexture(scalp());
                scalpMat->SetColor("_Colour2", skinOptionColor());
            }
        }
    }
    // What follows fits hair to other meshes, so without a hair mesh there is nothing left to do,
    // and the beard and clothes are not touched either.
    if (!HasMesh(hair)) return;
    // Hair shape 0 is the form under headwear. It is 100 only when a headwear mesh is present that
    // is not small; small headwear is fitted to the hair instead, in rejigHeadwearBlends.
    if ((mask & (RejigMask::Headwear | RejigMask::Hair)) && BlendCount(hair) > 0)
        SetWeight(hair, 0, HasMesh(headWearRend.get()) && !m_headwear.isSmall() ? 100.0f : 0.0f);
    // Removes the fitting of the previous combination before the matching shapes are set below.
    // Indices 0 to 2 are kept.
    ClearWeightsFrom(hair, 3);

    SkinnedMeshRenderer* beard = facialHairRend.get();
    if ((mask & (RejigMask::Hair | RejigMask::FacialHair)) && HasMesh(beard)) {
        const std::string beardName = MeshName(beard), hairName = MeshName(hair);
        // Reads a shape name as own mesh name, key, other mesh name. For a beard mesh "B1", the
        // shape "B1_hair_H2" gets 100 when the hair mesh is "H2" and 0 otherwise. The search
        // starts at the last character of the own name, so a key inside that name is not taken for
        // the separator. False means the key is absent and ends the caller's loop.
        auto fit = [](SkinnedMeshRenderer* rend, int i, const std::string& own, const char* key, const std::string& other) {
            const std::string name = rend->sharedMesh()->GetBlendShapeName(i);
            const std::size_t from = own.empty() ? 0 : own.size() - 1;
            const std::size_t at = name.find(key, from);
            if (at == std::string::npos) return false;
            const std::string rest = name.substr(at + std::char_traits<char>::length(key));
            rend->SetBlendShapeWeight(i, rest == other ? 100.0f : 0.0f);
            return true;
        };
        // The beard's hair shapes are expected as one block at the end of the list, so the loop
        // runs backwards and stops at the first other shape.
        for (int i = BlendCount(beard) - 1; i >= 0; --i)
            if (!fit(beard, i, beardName, "_hair_", hairName)) break;
        // On the hair the beard shapes are expected from index 1 upwards without gaps; a shape of
        // another kind ends the search.
        for (int i = 1; i < BlendCount(hair); ++i)
            if (!fit(hair, i, hairName, "_beard_", beardName)) break;
    }

    // Long hair and clothing are fitted both ways: the garment gets its "_Hair" shape, and the
    // hair the shape named after the last part of the garment's mesh name. A jacket mesh "A_B_C"
    // looks for a hair shape ending in "C".
    if ((mask & 0x20C) && m_hair.isLong()) {
        SkinnedMeshRenderer* over = overTopRend.get();
        SkinnedMeshRenderer* under = underTopRend.get();
        if (HasMesh(over)) {
            SetFound(over, hasBlendShapeEndingWith(over, 3, "_Hair"));
            SetFound(hair, hasBlendShapeEndingWith(hair, 3, AfterLast(MeshName(over))));
        }
        if (HasMesh(under)) SetFound(hair, hasBlendShapeEndingWith(hair, 3, AfterLast(MeshName(under))));
        SetFound(under, hasBlendShapeEndingWith(under, 3, "_Hair"));
    }
}

void ChangeClothes::rejigHairBand(std::uint32_t mask, bool forced) {
    if (!forced && !(mask & (RejigMask::Headwear | RejigMask::Hair))) return;
    SkinnedMeshRenderer* band = hairBandRend.get();
    if (!band) return;
    const MeshBoneSet* hairMesh = m_hair.getMeshBoneSet(0);
    // The band is shown only with headwear that is a band, and a hair mesh can decline it by flag.
    // Hiding switches the object off and leaves its mesh, which is set anew when it is shown
    // again.
    if (!m_headwear.isBand() || (hairMesh && hairMesh->m_flagset.hasFlag(C_HAIR_BAND_NOT_NEEDED))) {
        band->gameObject()->SetActive(false);
        return;
    }
    band->gameObject()->SetActive(true);
    AvatarCustomizationDatabase* db = Catalogue();
    // The hair's own band item wins, then the database default. With neither, the null set clears
    // the mesh.
    std::shared_ptr<AvatarPackageItem> item = m_hair.m_band_item;
    if (!item && db) item = db->DefaultHairBandCover();
    ChangeMesh(band, item ? item->getMeshBoneSet(0) : nullptr);
    if (Engine::Material* m = MaterialAt(band, 0)) {
        // Takes texture and colours from the hair, not from the headwear, so the piece blends with
        // the hair around it.
        m->SetMainTexture(m_hair.getTexture(0));
        ChangeColors(m, m_hair);
    }
}

void ChangeClothes::rejigBodyHide() {
    // The hidden pieces are a bit set per item, and a part without an item hides nothing.
    auto hide = [](const ItemCustomizable& part) {
        return part.m_item ? static_cast<std::int32_t>(part.m_item->m_hide_type) : 0;
    };
    bodyHide = hide(m_headwear) | hide(m_footwear) | hide(m_undertop) | hide(m_overtop);
    // The bottoms add their bits only when none of the four other items has already set JEANS, so
    // they have to be merged last.
    if (!(bodyHide & static_cast<std::int32_t>(HideType::JEANS))) bodyHide |= hide(m_bottoms);
    // Bit n hides piece n: a value of 5 switches off pieces 0 and 2 and switches the rest of this
    // list on. Piece 12 is not in the list and keeps its state.
    for (int n : {0, 1, 2, 7, 3, 4, 5, 6, 8, 9, 10, 11})
        if (SkinnedMeshRenderer* p = piece(n)) p->gameObject()->SetActive(!(bodyHide & (1 << n)));
}

// --- Fitting ---

void ChangeClothes::rejigHeadwearBlends() {
    SkinnedMeshRenderer* rend = headWearRend.get();
    // Only small headwear adapts to the hair; for larger headwear the hair gives way through its
    // shape 0. All weights are cleared first, so without hair it keeps its plain form.
    if (!HasMesh(rend) || !m_headwear.isSmall()) return;
    ClearWeightsFrom(rend, 0);
    if (HasMesh(hairRend.get())) SetFound(rend, hasBlendShapeEndingWith(rend, 0, MeshName(hairRend.get())));
}

void ChangeClothes::rejigJacketBlends() {
    SkinnedMeshRenderer* rend = overTopRend.get();
    // Index 3 is written too, so the mesh must have at least four shapes.
    if (BlendCount(rend) > 3) ApplyShape(rend, ShapeOf(*this), true);
}

void ChangeClothes::rejigTopBlends(std::uint32_t mask, SkinnedMeshRenderer* rend, std::uint32_t shape_bits,
                                   std::uint32_t fit_bits, bool whole_jacket_name) {
    // The undertop's shape needs more than 3 blend shapes; the neckwear's only a mesh.
    if ((mask & shape_bits) && (whole_jacket_name ? HasMesh(rend) : BlendCount(rend) > 3))
        ApplyShape(rend, ShapeOf(*this), true);
    if (!(mask & fit_bits) || !HasMesh(rend)) return;
    SkinnedMeshRenderer* over = overTopRend.get();
    const bool jacket = HasMesh(over);
    // Indices 0 to 3 hold the body shape set above and must survive; from 4 on are the fitting
    // shapes.
    ClearWeightsFrom(rend, 4);
    int i = -1;
    // Tall bottoms take precedence over the jacket, and their shape is looked up from the end of
    // the list. The jacket is tried only if this finds nothing.
    if (m_bottoms.hasFlag(0, "TALL") && HasMesh(bottomsRend.get()))
        i = hasBlendShapeEndingWithReversed(rend, 5, MeshName(bottomsRend.get()));
    if (i == -1 && jacket) {
        const std::string name = MeshName(over);
        // The undertop's shapes name the jacket without its first part, the neckwear's with the
        // whole name: for "A_B_C" the one looks for "B_C", the other for "A_B_C".
        i = hasBlendShapeEndingWith(rend, 5, whole_jacket_name ? name : AfterFirst(name));
    }
    SetFound(rend, i);
    // Index 4 fits under sleeves and 5 under a sleeveless jacket. The other one was cleared above,
    // so changing the jacket type does not leave both set.
    const int sleeve = m_overtop.isSleeveless() ? 5 : 4;
    if (BlendCount(rend) > sleeve) SetWeight(rend, sleeve, jacket ? 100.0f : 0.0f);
}

void ChangeClothes::rejigBottomsBlends(std::uint32_t mask) {
    SkinnedMeshRenderer* rend = bottomsRend.get();
    const Shape shape = ShapeOf(*this);
    if ((mask & 0x60) && BlendCount(rend) > 2) ApplyShape(rend, shape, false);
    // First index the "_Jacket" search at the end may return. It moves up when the heel and boot
    // slots below are present, so they are not searched.
    int start = 3;
    if (mask & 0x60) {
        const bool heels = m_footwear.hasFlag(0, "HEELS");
        // Foot and calf pieces follow the heel of the footwear even when the bottoms are not long.
        for (int n : {4, 2}) SetWeight(piece(n), 3, heels ? 100.0f : 0.0f);
        ClearWeightsFrom(rend, 3);
        if (m_bottoms.hasFlag(0, "LONG")) {
            const int count = BlendCount(rend);
            int k = 3;
            // Shapes after the first three depend on the flags. Long bottoms have 3 heels, 4
            // boots, 5 onwards named after footwear. Long and tall ones have 3 breasts, 4 heels, 5
            // boots, 6 onwards footwear.
            if (m_bottoms.hasFlag(0, "TALL") && count > 3) {
                SetWeight(rend, 3, shape.breasts);
                k = 4;
            }
            SkinnedMeshRenderer* feet = footWearRend.get();
            const int f = HasMesh(feet) ? hasBlendShapeEndingWith(rend, k + 2, MeshName(feet)) : -1;
            start = k;
            if (k < count) {
                SetWeight(rend, k, heels ? 100.0f : 0.0f);
                start = k + 1;
            }
            if (start < count) {
                // The general boots shape is a fallback: it is set only when the mesh has no shape
                // for this very footwear, so the two are not added up.
                SetWeight(rend, start, f == -1 && m_footwear.hasFlag(0, "BOOTS") ? 100.0f : 0.0f);
                ++start;
            }
            SetFound(rend, f);
        }
    }
    if ((mask & 0x2C) && HasMesh(overTopRend.get())) SetFound(rend, hasBlendShapeEndingWith(rend, start, "_Jacket"));
}

void ChangeClothes::rejigFootwearBlends(std::uint32_t mask) {
    SkinnedMeshRenderer* rend = footWearRend.get();
    if ((mask & RejigMask::Footwear) && BlendCount(rend) > 2) ApplyShape(rend, ShapeOf(*this), false);
    // Footwear is fitted only to long bottoms, as the shapes looked up here are named after the
    // bottoms' mesh.
    if (!(mask & 0x68) || !m_bottoms.hasFlag(0, "LONG")) return;
    ClearWeightsFrom(rend, 3);
    SkinnedMeshRenderer* bottoms = bottomsRend.get();
    // A renderer that is switched off counts as no bottoms, so its mesh name is not used for
    // fitting.
    if (bottoms && bottoms->enabled && HasMesh(bottoms))
        SetFound(rend, hasBlendShapeEndingWith(rend, 3, MeshName(bottoms)));
}

void ChangeClothes::rejigHeadShapeToMeshes() {
    // The number is the first shape that may be matched. Hair skips 0, the form under headwear,
    // and the undertop skips 0 to 4, its body and sleeve shapes.
    const std::pair<SkinnedMeshRenderer*, int> targets[] = {
        {hairRend.get(), 1},    {facialHairRend.get(), 0}, {facialTacheRend.get(), 0}, {glassesRend.get(), 0},
        {glassesAddRend.get(), 0}, {lashesRend.get(), 0},  {underTopRend.get(), 5}};
    // The position in the name list doubles as the blend-shape index on the head, so the list must
    // stay in the order of the head mesh. Each weight is copied to the first shape with that name
    // ending on each target.
    for (std::size_t i = 0; i < m_head_blend_name_list.size(); ++i) {
        const std::string& name = m_head_blend_name_list[i];
        const float w = headWeight(static_cast<int>(i));
        for (const auto& [rend, from] : targets) {
            const int at = hasBlendShapeEndingWith(rend, from, name);
            if (at != -1) rend->SetBlendShapeWeight(at, w);
        }
    }
}

void ChangeClothes::rejigBodyPieceBlends(std::uint32_t mask) {
    if (mask & RejigMask::Jacket) {
        const bool jacket = HasMesh(overTopRend.get());
        const bool sleeveless = m_overtop.isSleeveless();
        // Sleeved jacket: x 100, y 100, z 0. Sleeveless: 100, 0, 100. No jacket: all 0. All three
        // are written each time, so a former jacket leaves nothing behind.
        const float x = jacket ? 100.0f : 0.0f;
        const float y = jacket && !sleeveless ? 100.0f : 0.0f;
        const float z = jacket && sleeveless ? 100.0f : 0.0f;
        SetWeight(piece(8), 4, y);
        SetWeight(piece(8), 5, z);
        SetWeight(piece(3), 4, x);
    }
    if (mask & RejigMask::Top) {
        SkinnedMeshRenderer* under = underTopRend.get();
        const std::string name = MeshName(under);
        // Starts at 5 because index 4 on this piece is the jacket weight set just above; the top
        // may change while the jacket stays.
        ClearWeightsFrom(piece(3), 5);
        if (HasMesh(under)) SetFound(piece(3), hasBlendShapeEndingWith(piece(3), 5, name));
        ClearWeightsFrom(piece(6), 4);
        ClearWeightsFrom(piece(0), 3);
        if (HasMesh(under)) {
            // Pieces 6 and 0 name the top by the last part of its mesh name only, whereas piece 3
            // uses the whole name.
            const std::string s = AfterLast(name);
            SetFound(piece(6), hasBlendShapeEndingWith(piece(6), 4, s));
            SetFound(piece(0), hasBlendShapeEndingWith(piece(0), 3, s));
        }
    }
    const bool longBottoms = m_bottoms.hasFlag(0, "LONG");
    if (mask & RejigMask::Bottoms) SetWeight(piece(7), 3, longBottoms ? 0.0f : 100.0f);
    if (mask & 0x60) {
        SkinnedMeshRenderer* calves = piece(2);
        SkinnedMeshRenderer* jeans = piece(9);
        // Boots over long bottoms hide the calves, but only while piece 9 is active to cover them.
        // There is no switching on here; rejigBodyHide does that at the start of a later rebuild.
        if (calves && longBottoms && m_footwear.hasFlag(0, "BOOTS") && jeans && jeans->gameObject()->activeSelf())
            calves->gameObject()->SetActive(false);
    }
    if (mask & RejigMask::Footwear) {
        SkinnedMeshRenderer* feet = piece(4);
        // Index 3 on this piece is the heel weight from rejigBottomsBlends, so clearing starts
        // behind it.
        ClearWeightsFrom(feet, 4);
        const std::string name = MeshName(footWearRend.get());
        const auto at = name.rfind('_');
        // Unlike AfterLast, the '_' stays in the suffix: "A_B" looks for "_B". A mesh name without
        // '_' gets no fitting.
        if (at != std::string::npos) SetFound(feet, hasBlendShapeEndingWith(feet, 4, name.substr(at)));
    }
}

void ChangeClothes::rejigEyeHeight() {
    if (NetBehaviourAvatar* net = gameObject()->GetComponentInParent<NetBehaviourAvatar>(true)) net->SetVerticalCameraOffset(0);
    if (AvatarAnimation* anim = m_avatar_animation.get()) anim->updateThinFatInfo();
}

void ChangeClothes::rejigCrossedLegs() {
    // Either garment is enough to set the flag. The member is written before the animation is
    // told, so CrossLegs() already gives the new answer during that call.
    m_cross_legs = m_bottoms.hasFlag(0, "LC") || m_undertop.hasFlag(0, "LC");
    if (AvatarAnimation* anim = m_avatar_animation.get()) anim->updateCrossedLegs();
}

// Not part of doThaRejig: it gives the listed extra clothing the current body shape, so it is of
// use only after rejigBodyType has run.
void ChangeClothes::updateSizeDependentClothing() {
    const Shape shape = ShapeOf(*this);
    for (const Rend& r : fatThinClothing)
        if (BlendCount(r.get()) > 2) ApplyShape(r.get(), shape, false);
}

// --- Primitives ---

void ChangeClothes::ChangeMesh(SkinnedMeshRenderer* skin, const MeshBoneSet* set) {
    if (!skin) return;
    if (!set) {
        skin->SetSharedMesh(nullptr);
        return;
    }
    // A resource that is not a mesh becomes null in the cast, and the overload then clears the
    // renderer. The mesh goes first because the custom blends are looked up on it, and the effect
    // is refreshed last because fillEmptySpace can replace the material list.
    ChangeMesh(skin, std::dynamic_pointer_cast<Engine::Mesh>(set->getMesh()), set->getAllBones());
    fillEmptySpace(skin, *set);
    resolveCustomBlends(skin, set->m_flagset);
    if (AvatarRezFx* fx = m_rez_fx.get()) fx->refreshMaterials();
}

void ChangeClothes::ChangeMesh(SkinnedMeshRenderer* skin, std::shared_ptr<Engine::Mesh> newMesh,
                               const std::vector<std::string>& sourceBones) {
    if (!skin) return;
    if (!newMesh) {
        skin->SetSharedMesh(nullptr);
        return;
    }
    // Emptied first so that a mesh without a bone list does not keep the bones of the one before.
    skin->bones.clear();
    skin->rootBone = nullptr;
    if (!sourceBones.empty()) {
        // The first name is the root bone and the others follow in the mesh's bone order: {"R",
        // "A", "B"} gives root R, with A at 0 and B at 1.
        skin->rootBone = Engine::Ref<Engine::Transform>(FindAChildBone(sourceBones[0]));
        skin->bones.resize(sourceBones.size() - 1);
        for (std::size_t i = 1; i < sourceBones.size(); ++i) {
            Engine::Transform* bone = FindAChildBone(sourceBones[i]);
            if (!bone) {
                Engine::Debug::LogError("Bone [" + std::to_string(i - 1) + "] at " + sourceBones[i] + " in " +
                                        newMesh->name() + " was not present on self " + gameObject()->name());
                // The slot stays empty instead of being removed; closing the gap would shift every
                // later bone to the wrong index.
                continue;
            }
            skin->bones[i - 1] = Engine::Ref<Engine::Transform>(bone);
        }
    }
    // Written to the mesh itself, so every renderer that shares this mesh gets the same bounds.
    newMesh->bounds = myBounds;
    skin->SetSharedMesh(newMesh);
    skin->sharedMesh()->bounds = myBounds;
    skin->localBounds = myBounds;
}

void ChangeClothes::fillEmptySpace(SkinnedMeshRenderer* rend, const MeshBoneSet& set) {
    if (!rend) return;
    std::vector<std::shared_ptr<Engine::Material>> mats = rend->materials();
    if (!set.m_flagset.hasFlag("FILL")) {
        // Without the flag one material is enough, so a filler left by an earlier mesh is dropped.
        if (mats.size() >= 2) rend->SetMaterials({mats.front()});
        return;
    }
    if (mats.empty()) return;
    const std::shared_ptr<Engine::Material> first = mats.front();
    // An existing second material is reused; a new one takes the first one's shader so that
    // "RezVal" can be copied and both show the same state of the effect.
    std::shared_ptr<Engine::Material> filler =
        mats.size() >= 2 ? mats[1] : std::make_shared<Engine::Material>(first->shader());
    if (auto rez = first->GetFloat("RezVal")) filler->SetFloat("RezVal", *rez);
    filler->SetColor("_Colour1", kBlack);
    filler->SetColor(kBlack);
    if (mats.size() == 1) rend->SetMaterials({first, filler});
}

void ChangeClothes::resolveCustomBlends(SkinnedMeshRenderer* rend, const FlagSet& flags) {
    const Engine::Mesh* mesh = MeshOf(rend);
    if (!mesh) return;
    // "B:Wide,40" sets the shape "Wide" to 40. "B:Wide", "B:Wide,4,0" and "B:Wide,40x" are skipped
    // without an error, and the remaining flags are still read.
    for (const std::string& flag : flags.getAllFlagsBeginningWith("B:")) {
        const std::string body = flag.substr(2);
        const auto comma = body.find(',');
        // Exactly two parts: a name and an integer weight.
        if (comma == std::string::npos || body.find(',', comma + 1) != std::string::npos) continue;
        const std::string name = body.substr(0, comma), number = body.substr(comma + 1);
        int weight = 0;
        try {
            std::size_t used = 0;
            weight = std::stoi(number, &used);
            if (used != number.size()) continue;
        } catch (const std::logic_error&) {
            // std::stoi reports both text that is not a number and a number that does not fit an
            // int with exceptions derived from logic_error, so this one handler covers them.
            continue;
        }
        const int index = mesh->GetBlendShapeIndex(name);
        if (index != -1) rend->SetBlendShapeWeight(index, static_cast<float>(weight));
    }
}

void ChangeClothes::ChangeShaders(SkinnedMeshRenderer* rend, const std::shared_ptr<Engine::Texture>& texture,
                                  const std::shared_ptr<Engine::Texture>& decal) {
    Engine::Material* mat = MaterialAt(rend, 0);
    if (!mat) return;
    // The clip variant is remembered only in the name of the shader in use, so the NoClip shaders
    // of the template must have "_NoClip" in their names, or the next change would pick the other
    // variant.
    const bool noClip = mat->shaderName().find("_NoClip") != std::string::npos;
    const std::shared_ptr<Engine::Shader>& chosen =
        decal ? (noClip ? shader_Decal_NoClip : shader_Decal) : (noClip ? shader_NoClip : shader);
    // A template without that shader keeps the material's own.
    if (chosen) mat->SetShader(chosen);
    if (decal) mat->SetTexture("_DecalTex", decal);
    // Set even when null, so an item without a texture does not show the one before it.
    mat->SetMainTexture(texture);
}

void ChangeClothes::ChangeColors(Engine::Material* mat, const Engine::Color& c1, const Engine::Color& c2,
                                 const Engine::Color& c3) {
    if (!mat) return;
    mat->SetColor(c1);
    mat->SetColor("_Colour1", c2);
    mat->SetColor("_Colour2", c3);
}

void ChangeClothes::ChangeColors(Engine::Material* mat, const ItemCustomizable& col_source) {
    ChangeColors(mat, col_source.getColor(0, 0), col_source.getColor(0, 1), col_source.getColor(0, 2));
}

int ChangeClothes::hasBlendShapeEndingWith(const SkinnedMeshRenderer* rend, int start, const std::string& suffix) {
    const Engine::Mesh* mesh = MeshOf(rend);
    // Every string ends with an empty one, so an empty suffix would match the first shape.
    // MeshName returns an empty name for a missing mesh, which makes this test necessary for the
    // callers.
    if (!mesh || suffix.empty()) return -1;
    for (int i = start < 0 ? 0 : start; i < mesh->blendShapeCount(); ++i)
        if (mesh->GetBlendShapeName(i).ends_with(suffix)) return i;
    return -1;
}

int ChangeClothes::hasBlendShapeEndingWithReversed(const SkinnedMeshRenderer* rend, int lowest, const std::string& suffix) {
    const Engine::Mesh* mesh = MeshOf(rend);
    if (!mesh || suffix.empty()) return -1;
    // Running from the end makes the last of several matches win, and a negative lowest counts as
    // 0.
    for (int i = mesh->blendShapeCount() - 1; i >= (lowest < 0 ? 0 : lowest); --i)
        if (mesh->GetBlendShapeName(i).ends_with(suffix)) return i;
    return -1;
}

}  // namespace Zorvik
