/*
 * Builds a whole avatar out of live engine objects and gives the customization database small
 * in-memory meshes and textures in place of loaded ones. Build creates the object tree, adds the
 * components, wires their references and switches the body on, then returns a Rig of pointers into
 * that tree. SupplyAssets walks the database handed to it and fills the resources that are still
 * unloaded, picking each mesh by name through StockMesh. Both paths make their meshes with
 * MakeMesh, where the order of the names given is the order of the blend shapes, so a list must
 * not be reordered where shapes are addressed by index.
 */
#pragma once
// A complete avatar built in code (no binary assets), as the avatar's
// object template would give it:
//
//   Avatar   ZorvikAvatar, AvatarRezFx, NetBehaviourAvatar, AvatarAnimation,
//            Animator ("SittingType", "ThinFat"), AvatarEyeMovement
//   └ Body   ChangeClothes, AvatarIK
//     ├ Hips/Spine/Chest/Neck/Head/{Eye_L (EyeOffset; EyeLook: HandleLooking), Eye_R (EyeOffset),
//     │                             Jaw/{Chin_1, Chin_2 (ChinOffset)}}
//     │  and legs and arms: every bone name unique
//     ├ BodyPieces   13 body pieces in HideType order ("Body_ARMS" ...)
//     ├ Outfit       neckwear, undertop, overtop, tie belt, bottoms, footwear
//     └ HeadGrp      head (4 materials, 50 blend shapes), eyes, lashes, hair,
//                    hair band, beard, moustache, glasses, lenses, headwear, addition
//
// SupplyAssets gives the stock catalogue's items their meshes and its
// patterns their textures, as loaded resources: every mesh has the blend
// shapes the fitting steps look for (first shapes 0 male/female, 1 thin,
// 2 fat, 3 breasts on garments and body pieces; fitting shapes named by
// suffix). Head blend shapes sit at the indices the rebuild addresses: 24
// age, 25 fat, 26 thin, 32 to 34 eye shape, 47 male/female, 48 "eyelids_Over".

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/catalogue/AvatarCustomizationPackage.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/AvatarIK.h"
#include "platform/ik/IKAimSolver.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/ik/IKLimbSolver.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ChinOffset.h"
#include "avatar/live/EyeOffset.h"
#include "avatar/live/HandleLooking.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"

namespace AvatarRig {

// The names of the renderer objects, as the rebuild's fields name them.
inline const std::array<const char*, 17> kRendNames = {
    "lashesRend", "neckwearRend", "underTopRend", "overTopRend", "tieBeltRend",    "bottomsRend",
    "footWearRend", "hairRend",   "hairBandRend", "facialHairRend", "facialTacheRend", "glassesRend",
    "glassesAddRend", "headRend", "headWearRend", "headWearAddRend", "eyesRend"};
// The position in this array is the piece number used everywhere below: PieceBlends switches on
// it, Build picks the material count by it, and BodyRend is filled in the same order. Moving a
// name means changing all three, for example 4 is FEET, 7 is THIGHS and 8 is TORSO.
inline const std::array<const char*, 13> kPieceNames = {"ARMS", "BUM",   "CALVES", "CHEST", "FEET", "HANDS",    "SHOULDERS",
                                                        "THIGHS", "TORSO", "JEANS", "HAIR", "NECKWEAR", "CHESTFILL"};
// HeadMesh names shapes 0 to 49 from this count, so it must stay above the highest index that
// HeadBlendName treats specially, which is 48.
constexpr int kHeadBlendShapes = 50;
constexpr int kEyelidsOver = 48;

// Makes a mesh of one small triangle carrying the named blend shapes, added in list order, so the
// first name is shape 0. The shapes are added by name alone: they are there to be found and
// weighted, not to show a visible change.
inline std::shared_ptr<Engine::Mesh> MakeMesh(const std::string& name, const std::vector<std::string>& blends,
                                              int sub_meshes = 1) {
    auto mesh = std::make_shared<Engine::Mesh>(name);
    mesh->SetVertices({Engine::Vector3(0, 0, 0), Engine::Vector3(0.1f, 0, 0), Engine::Vector3(0, 0.1f, 0)});
    mesh->SetSubMeshCount(sub_meshes);
    // The sub-mesh count is set first because each index from 0 to sub_meshes - 1 must exist
    // before it gets triangles. They all reuse the same three vertices.
    for (int i = 0; i < sub_meshes; ++i) mesh->SetTriangles({0, 1, 2}, i);
    mesh->RecalculateBounds();
    for (const auto& b : blends) mesh->AddBlendShape(b);
    return mesh;
}

// The name of head blend shape i (the face steps address some by index).
inline std::string HeadBlendName(int i) {
    // Index 24 gives "face_age", while an index with no case of its own gives its number, so 7
    // becomes "face_7". Each of the 50 shapes therefore has a distinct name.
    switch (i) {
        case 24: return "face_age";
        case 25: return "face_fat";
        case 26: return "face_thin";
        case 32: return "face_eye_a";
        case 33: return "face_eye_b";
        case 34: return "face_eye_c";
        case 47: return "face_male_female";
        case kEyelidsOver: return "eyelids_Over";
        default: return "face_" + std::to_string(i);
    }
}

inline std::shared_ptr<Engine::Mesh> HeadMesh() {
    std::vector<std::string> names;
    // Pushing the names in index order is what puts "face_age" at 24 and "eyelids_Over" at 48,
    // where steps that address shapes by number expect them.
    for (int i = 0; i < kHeadBlendShapes; ++i) names.push_back(HeadBlendName(i));
    return MakeMesh("Head", names, 5);
}

// The garment shape shapes, then the given fitting shapes.
inline std::vector<std::string> Garment(std::vector<std::string> fitting) {
    // The four common shapes take indices 0 to 3, so the first fitting shape lands at 4: for
    // "Hoodie", "Hoodie_Hair" is shape 4. Fitting shapes must go after these, or the shapes
    // addressed by index would shift.
    std::vector<std::string> out = {"male_female", "thin", "fat", "breasts"};
    out.insert(out.end(), fitting.begin(), fitting.end());
    return out;
}

// Meshes of the stock items by mesh name.
inline std::shared_ptr<Engine::Mesh> StockMesh(const std::string& name) {
    // Each call returns a new mesh, even for a name asked for before, so two mesh sets with the
    // same mesh name do not share one. The name decides the shapes, and a name that matches no
    // test below still gets a mesh.
    if (name == "Tshirt_Base" || name == "Tshirt_Logo")
        return MakeMesh(name, Garment({"sleeve_jacket", "sleeve_sls", "Tshirt_Hoodie", "Tshirt_Jeans_Base", "Tshirt_Hair",
                                       "Tshirt_face_1"}));
    if (name == "Tshirt_Neck") return MakeMesh(name, Garment({"neck_jacket", "neck_sls", "Neck_Hoodie"}));
    if (name == "Hoodie") return MakeMesh(name, Garment({"Hoodie_Hair"}));
    if (name == "Jeans_Base")
        // Long bottoms: 3 heels and 4 boots (a tall pair would have breasts at 3 first).
        return MakeMesh(name, {"male_female", "thin", "fat", "heels", "boots", "Jeans_TrainersSocks", "Jeans_Boots", "Jeans_Jacket"});
    // Shorts skip Garment because they have no breasts shape: their fitting shape follows directly
    // at index 3, where the long bottoms have "heels".
    if (name == "Shorts") return MakeMesh(name, {"male_female", "thin", "fat", "Shorts_Jacket"});
    // The fitting shapes are built from the footwear's own name and the bottoms it meets, so
    // "Boots" gets "Boots_Jeans_Base" and "Boots_Shorts".
    if (name == "TrainersSocks" || name == "Boots")
        return MakeMesh(name, {"male_female", "thin", "fat", name + "_Jeans_Base", name + "_Shorts"});
    // rfind with position 0 tests for a prefix. A name such as "Hair_X_Band" is kept out here and
    // falls through to the plain mesh at the end, so a hair band gets none of the hair's fitting
    // shapes.
    if (name.rfind("Hair_", 0) == 0 && name.find("_Band") == std::string::npos)
        return MakeMesh(name, {name + "_Hat", name + "_beard_Beard_shortBoxed", name + "_beard_Beard_Stubble",
                               name + "_Hoodie", name + "_Base", name + "_face_1"});
    // Beards carry one shape for a face and one for each of two hair styles, so "Beard_Stubble"
    // gets "Beard_Stubble_hair_Hair_ShortPartR" among others. The hair meshes above hold the
    // matching shapes for the other direction.
    if (name.rfind("Beard_", 0) == 0)
        return MakeMesh(name, {name + "_face_1", name + "_hair_Hair_ShortPartR", name + "_hair_Hair_FringeSweep"});
    if (name == "Beanie") return MakeMesh(name, {"Beanie_Hair_FringeSweep", "Beanie_Hair_ShortPartR"});
    if (name == "Glasses_Brains" || name == "Lenses_Brains") return MakeMesh(name, {name + "_face_1", name + "_tilt"});
    // An unlisted name gives a mesh with no blend shapes rather than null, so an item added to the
    // catalogue still loads, but a fitting step will find nothing to weight on it until its shapes
    // are listed above.
    return MakeMesh(name, {});
}

// Builds the shape names of body piece n: three body shapes, one shape at index 3 that depends on
// the piece, then its fitting shapes from index 4. Pieces without a case in the switch, such as 1
// or 9, keep just the first four.
inline std::vector<std::string> PieceBlends(int n) {
    const std::string p = std::string("Body_") + kPieceNames[static_cast<std::size_t>(n)];
    // Feet (4) and calves (2) react to heels at index 3. The others start with "breasts" there,
    // which the thighs replace below.
    std::vector<std::string> b = {"male_female", "thin", "fat", n == 4 || n == 2 ? "heels" : "breasts"};
    switch (n) {
        case 0: b.push_back(p + "_Base"); break;                                   // arms: after the top's last '_'
        // The chest ends up with seven shapes: "jacket" at 4, "Body_CHEST_Tshirt_Base" at 5 and
        // "Body_CHEST_Tshirt_Logo" at 6.
        case 3: b.insert(b.end(), {"jacket", p + "_Tshirt_Base", p + "_Tshirt_Logo"}); break;
        case 4: b.push_back(p + "_Socks"); break;
        case 6: b.push_back(p + "_Base"); break;
        // Overwrites the last entry instead of adding one, so the thighs have "short_bottoms" at
        // index 3 and four shapes in all.
        case 7: b.back() = "short_bottoms"; break;
        case 8: b.insert(b.end(), {"sleeves", "sleeveless"}); break;
        default: break;
    }
    return b;
}

// Plain pointers into the objects Build made. The Rig owns none of them and destroys nothing when
// it goes, and a copy points at the same avatar, so a pointer must not be used once its object has
// been destroyed.
struct Rig {
    Engine::GameObject* root = nullptr;
    Zorvik::ZorvikAvatar* avatar = nullptr;
    Zorvik::ChangeClothes* clothes = nullptr;
    Zorvik::AvatarRezFx* rez = nullptr;
    Zorvik::NetBehaviourAvatar* net = nullptr;
    Zorvik::AvatarAnimation* animation = nullptr;
    Engine::Animator* animator = nullptr;
    Zorvik::AvatarEyeMovement* eyeMovement = nullptr;
    Zorvik::EyeOffset* eyeL = nullptr;
    Zorvik::EyeOffset* eyeR = nullptr;
    Zorvik::ChinOffset* chin1 = nullptr;
    Zorvik::ChinOffset* chin2 = nullptr;
    Zorvik::HandleLooking* look = nullptr;
    Zorvik::AvatarIK* ik = nullptr;
    Engine::Transform* headBone = nullptr;
    Engine::GameObject* headGrp = nullptr;
    // Keyed by the names in kRendNames.
    std::map<std::string, Engine::SkinnedMeshRenderer*> rends;
    // Indexed by piece number, in the order of kPieceNames.
    std::array<Engine::SkinnedMeshRenderer*, 13> pieces{};

    // Uses at(), so a misspelled name throws std::out_of_range instead of quietly adding a null
    // renderer to the map.
    Engine::SkinnedMeshRenderer* operator[](const std::string& name) const { return rends.at(name); }
};

inline std::shared_ptr<Engine::Material> MaterialOn(const std::shared_ptr<Engine::Shader>& shader, const std::string& name) {
    auto m = std::make_shared<Engine::Material>(shader);
    (void)name;
    // Every material starts with "RezVal" at 1. Each call makes a separate material, so changing
    // the value on one renderer leaves the others as they were.
    m->SetFloat("RezVal", 1);
    return m;
}

// Shaders the component picks from; a name with "_NoClip" keeps its clip choice.
struct Shaders {
    // The shaders differ by name and have no declared properties. The default argument of Build
    // makes a new set on each call, so a test that compares shader pointers across two rigs must
    // pass both the same Shaders.
    std::shared_ptr<Engine::Shader> plain = std::make_shared<Engine::Shader>("Avatar/Clothing", std::map<std::string, Engine::ShaderProperty, std::less<>>{});
    std::shared_ptr<Engine::Shader> noClip = std::make_shared<Engine::Shader>("Avatar/Clothing_NoClip", std::map<std::string, Engine::ShaderProperty, std::less<>>{});
    std::shared_ptr<Engine::Shader> decal = std::make_shared<Engine::Shader>("Avatar/Clothing_Decal", std::map<std::string, Engine::ShaderProperty, std::less<>>{});
    std::shared_ptr<Engine::Shader> decalNoClip = std::make_shared<Engine::Shader>("Avatar/Clothing_Decal_NoClip", std::map<std::string, Engine::ShaderProperty, std::less<>>{});
    std::shared_ptr<Engine::Shader> skin = std::make_shared<Engine::Shader>("Avatar/Skin", std::map<std::string, Engine::ShaderProperty, std::less<>>{});
};

// Builds the avatar; the local user's when local is set. The component
// wakes with every reference in place (the body is built inactive and
// switched on last, as a template instantiates).
inline Rig Build(bool local, const std::string& name = "Avatar", const Shaders& shaders = Shaders()) {
    Rig r;
    r.root = Engine::GameObject::Create(name);
    r.rez = r.root->AddComponent<Zorvik::AvatarRezFx>();
    r.net = r.root->AddComponent<Zorvik::NetBehaviourAvatar>();
    r.avatar = r.root->AddComponent<Zorvik::ZorvikAvatar>();
    // The avatar's links to its sibling components are set by hand here, since no template exists
    // to carry them.
    r.avatar->m_rez_fx = Engine::Ref<Zorvik::AvatarRezFx>(r.rez);
    r.avatar->m_net_behaviour_avatar = Engine::Ref<Zorvik::NetBehaviourAvatar>(r.net);
    r.animator = r.root->AddComponent<Engine::Animator>();
    // The parameters are added before AvatarAnimation, so they are already there whenever that
    // component first looks them up.
    r.animator->AddParameter(Zorvik::AvatarAnimation::kSittingType);
    r.animator->AddParameter(Zorvik::AvatarAnimation::kThinFat);
    r.animation = r.root->AddComponent<Zorvik::AvatarAnimation>();
    r.eyeMovement = r.root->AddComponent<Zorvik::AvatarEyeMovement>();
    // Done before the body is switched on, so anything that asks for the local avatar as the body
    // wakes gets this one. With local false, an instance set earlier stays in place.
    if (local) Zorvik::NetBehaviourAvatar::SetLocalInstance(r.net);

    Engine::GameObject* body = Engine::GameObject::Create("Body", r.root->transform());
    // Must come before any child or component is added. From here to the SetActive(true) at the
    // end, nothing under the body wakes, so references may be filled in any order.
    body->SetActive(false);
    auto child = [](const char* n, Engine::Transform* parent) { return Engine::GameObject::Create(n, parent)->transform(); };

    Engine::Transform* hips = child("Hips", body->transform());
    Engine::Transform* spine = child("Spine", hips);
    Engine::Transform* chest = child("Chest", spine);
    Engine::Transform* neck = child("Neck", chest);
    r.headBone = child("Head", neck);
    std::vector<Engine::Transform*> armBones;
    // Limb bones named as the avatar template names them.
    for (const char* side : {"L", "R"}) {
        // For "L" this makes L_UpLeg and L_Leg under the hips, and L_Clavicle, L_UpperArm,
        // L_Forearm and Wrist_L under the chest. The wrist puts the side last, unlike the others.
        const std::string s = side;
        Engine::Transform* up = child((s + "_UpLeg").c_str(), hips);
        child((s + "_Leg").c_str(), up);
        Engine::Transform* arm = child((s + "_UpperArm").c_str(), child((s + "_Clavicle").c_str(), chest));
        Engine::Transform* fore = child((s + "_Forearm").c_str(), arm);
        // Three entries a side, left first: 0 to 2 are the left upper arm, forearm and wrist, 3 to
        // 5 the right. The solver wiring below relies on these positions. The clavicle is not
        // kept, so the arm solvers start at the upper arm.
        armBones.insert(armBones.end(), {arm, fore, child(("Wrist_" + s).c_str(), fore)});
    }
    Engine::Transform* eyeL = child("Eye_L", r.headBone);
    Engine::Transform* eyeR = child("Eye_R", r.headBone);
    r.eyeL = eyeL->gameObject()->AddComponent<Zorvik::EyeOffset>();
    r.eyeR = eyeR->gameObject()->AddComponent<Zorvik::EyeOffset>();
    r.look = child("EyeLook", eyeL)->gameObject()->AddComponent<Zorvik::HandleLooking>();
    Engine::Transform* jaw = child("Jaw", r.headBone);
    r.chin1 = child("Chin_1", jaw)->gameObject()->AddComponent<Zorvik::ChinOffset>();
    r.chin2 = child("Chin_2", jaw)->gameObject()->AddComponent<Zorvik::ChinOffset>();

    // Creates a renderer on an object of its own with the given number of separate materials, all
    // on one shader. It sets no mesh, so a caller that needs one must assign it.
    auto rend = [&](const std::string& n, Engine::Transform* parent, int materials,
                    const std::shared_ptr<Engine::Shader>& shader) {
        auto* smr = Engine::GameObject::Create(n, parent)->AddComponent<Engine::SkinnedMeshRenderer>();
        std::vector<std::shared_ptr<Engine::Material>> mats;
        for (int i = 0; i < materials; ++i) mats.push_back(MaterialOn(shader, n + "_" + std::to_string(i)));
        smr->SetSharedMaterials(std::move(mats));
        return smr;
    };
    Engine::Transform* pieces = child("BodyPieces", body->transform());
    for (int n = 0; n < 13; ++n) {
        // Feet (4) and hands (5) get two materials, every other piece one.
        auto* p = rend(std::string("Body_") + kPieceNames[static_cast<std::size_t>(n)], pieces, n == 4 || n == 5 ? 2 : 1,
                       shaders.skin);
        p->SetSharedMesh(MakeMesh(p->gameObject()->name(), PieceBlends(n)));
        r.pieces[static_cast<std::size_t>(n)] = p;
    }
    Engine::Transform* outfit = child("Outfit", body->transform());
    Engine::Transform* headGrp = child("HeadGrp", body->transform());
    r.headGrp = headGrp->gameObject();
    for (const char* n : kRendNames) {
        const std::string s = n;
        // Sorts the renderers between the two groups. A name not listed here goes under Outfit, so
        // a new head item must be added to this test as well as to kRendNames.
        const bool onHead = s == "lashesRend" || s == "hairRend" || s == "hairBandRend" || s == "facialHairRend" ||
                            s == "facialTacheRend" || s == "glassesRend" || s == "glassesAddRend" || s == "headRend" ||
                            s == "headWearRend" || s == "headWearAddRend" || s == "eyesRend";
        // The bottoms wear a clip-free shader from the start.
        const auto& shader = s == "headRend" ? shaders.skin : s == "bottomsRend" ? shaders.noClip : shaders.plain;
        r.rends[s] = rend(s, onHead ? headGrp : outfit, s == "headRend" ? 4 : 1, shader);
    }
    // Only the head, eyes and lashes get a mesh here. The other named renderers start without one,
    // as the bare avatar wears nothing yet.
    r["headRend"]->SetSharedMesh(HeadMesh());
    r["eyesRend"]->SetSharedMesh(MakeMesh("Eyes", {}));
    r["lashesRend"]->SetSharedMesh(MakeMesh("Lashes", {"Lashes_face_1"}));

    // Added while the body is still inactive, so the solvers assigned below are in place when it
    // wakes.
    r.ik = body->AddComponent<Zorvik::AvatarIK>();
    {
        // The IK's solvers on the rig's bones, untuned: the body wakes with them.
        auto chain = [](Engine::Transform* on, std::initializer_list<Engine::Transform*> bones) {
            // The solver sits on the object of the chain's first bone, and the bones are listed
            // from the root outwards.
            auto* c = on->gameObject()->AddComponent<Engine::IKChainSolver>();
            for (Engine::Transform* b : bones) c->bones.emplace_back(b);
            return Engine::Ref<Engine::IKChainSolver>(c);
        };
        auto limb = [](Engine::Transform* upper, Engine::Transform* fore, Engine::Transform* hand) {
            auto* l = upper->gameObject()->AddComponent<Engine::IKLimbSolver>();
            l->bone1 = Engine::Ref<Engine::Transform>(upper);
            l->bone2 = Engine::Ref<Engine::Transform>(fore);
            l->bone3 = Engine::Ref<Engine::Transform>(hand);
            return Engine::Ref<Engine::IKLimbSolver>(l);
        };
        auto aim = [](Engine::Transform* on) {
            return Engine::Ref<Engine::IKAimSolver>(on->gameObject()->AddComponent<Engine::IKAimSolver>());
        };
        // The neck belongs to both chains: it ends the spine's and starts the neck's.
        r.ik->m_neck_chain = chain(neck, {neck, r.headBone});
        r.ik->m_spine_chain = chain(spine, {spine, chest, neck});
        r.ik->m_chest_hint = aim(chest);
        r.ik->m_l_arm_chain = chain(armBones[0], {armBones[0], armBones[1], armBones[2]});
        r.ik->m_r_arm_chain = chain(armBones[3], {armBones[3], armBones[4], armBones[5]});
        // Each upper arm carries two solvers, a chain and a limb, over the same three bones.
        r.ik->m_l_arm_limb = limb(armBones[0], armBones[1], armBones[2]);
        r.ik->m_r_arm_limb = limb(armBones[3], armBones[4], armBones[5]);
        r.ik->m_l_wrist_aim = aim(armBones[2]);
        r.ik->m_r_wrist_aim = aim(armBones[5]);
    }
    auto* c = body->AddComponent<Zorvik::ChangeClothes>();
    r.clothes = c;
    c->shader = shaders.plain;
    c->shader_NoClip = shaders.noClip;
    c->shader_Decal = shaders.decal;
    c->shader_Decal_NoClip = shaders.decalNoClip;
    // Looks the renderer up with at(), so a name missing from kRendNames throws here instead of
    // leaving an empty reference that would only show later.
    auto ref = [&](const char* n) { return Zorvik::ChangeClothes::Rend(r.rends.at(n)); };
    c->lashesRend = ref("lashesRend");
    c->neckwearRend = ref("neckwearRend");
    c->underTopRend = ref("underTopRend");
    c->overTopRend = ref("overTopRend");
    c->tieBeltRend = ref("tieBeltRend");
    c->bottomsRend = ref("bottomsRend");
    c->footWearRend = ref("footWearRend");
    c->hairRend = ref("hairRend");
    c->hairBandRend = ref("hairBandRend");
    c->facialHairRend = ref("facialHairRend");
    c->facialTacheRend = ref("facialTacheRend");
    c->glassesRend = ref("glassesRend");
    c->glassesAddRend = ref("glassesAddRend");
    c->headRend = ref("headRend");
    c->headWearRend = ref("headWearRend");
    c->headWearAddRend = ref("headWearAddRend");
    c->eyesRend = ref("eyesRend");
    // Appended in piece order, so BodyRend[n] is the piece named kPieceNames[n].
    for (auto* p : r.pieces) c->BodyRend.emplace_back(p);
    c->headGrp = Engine::Ref<Engine::GameObject>(r.headGrp);
    c->m_head_bone = Engine::Ref<Engine::Transform>(r.headBone);
    c->m_neck_bone = Engine::Ref<Engine::Transform>(neck);
    c->m_Eye_L_Base = Engine::Ref<Zorvik::EyeOffset>(r.eyeL);
    c->m_Eye_R_Base = Engine::Ref<Zorvik::EyeOffset>(r.eyeR);
    c->m_JawOffset1 = Engine::Ref<Zorvik::ChinOffset>(r.chin1);
    c->m_JawOffset2 = Engine::Ref<Zorvik::ChinOffset>(r.chin2);
    // Links the avatar back to its clothes component, which could not be done with the avatar's
    // other references because the component has only now been made.
    r.avatar->m_change_clothes = Engine::Ref<Zorvik::BaseComponent>(c);
    // Must stay last: this wakes the body's components, and a reference assigned after it would be
    // missing when they wake.
    body->SetActive(true);
    return r;
}

// A texture named after the last part of a resource path.
inline std::shared_ptr<Engine::Texture2D> TextureFor(const Zorvik::DynamicResource& res) {
    // Every texture is 4 by 4 and no pixels are written, so the name is what tells one from
    // another.
    return std::make_shared<Engine::Texture2D>(4, 4, Engine::TextureFormat::RGBA32, false, false, res.getResourceName());
}

// Loads the stock catalogue's meshes and textures: each item mesh set gets
// its mesh (named as the set names it), each pattern, unique texture, decal
// and the default scalp a small texture named after its path.
inline void SupplyAssets(Zorvik::AvatarCustomizationDatabase& db) {
    auto fillTexture = [](Zorvik::DynamicResource& res) {
        // Skips a resource with no path, which has nothing to be named after, and one already
        // loaded, so a second SupplyAssets call keeps the textures from the first.
        if (!res.empty() && !res.m_resource) res.m_resource = TextureFor(res);
    };
    auto fillItem = [&](Zorvik::AvatarPackageItem& item) {
        for (auto& set : item.m_mesh_list) {
            if (set.hasMesh() && !set.m_mesh_res.m_resource) {
                // An explicit mesh name wins over the last part of the resource path. The result
                // selects the blend shapes in StockMesh, so a set named "Hoodie" gets
                // "Hoodie_Hair" whatever its path ends in.
                const std::string meshName = set.m_mesh_res.m_name.empty() ? set.m_mesh_res.getResourceName() : set.m_mesh_res.m_name;
                set.m_mesh_res.m_resource = StockMesh(meshName);
            }
            // Outside the mesh test on purpose of coverage: a set without a mesh still gets its
            // own texture and decal.
            fillTexture(set.m_unique_texture_res);
            fillTexture(set.m_unique_decal_res);
        }
    };
    // Packages, lists, items, pattern groups and patterns may each be null and are skipped one by
    // one. A package without info still has its items filled, only its patterns are passed over.
    auto each = [&](const std::vector<std::shared_ptr<Zorvik::AvatarCustomizationDatabase::Package>>& packages) {
        for (const auto& p : packages) {
            if (!p) continue;
            for (const auto& list : p->m_lists)
                if (list)
                    for (const auto& item : list->m_items)
                        if (item) fillItem(*item);
            if (auto* info = p->m_package_info.get())
                for (const auto& group : info->m_pattern_groups)
                    if (group)
                        for (const auto& pattern : group->m_patterns)
                            if (pattern) {
                                fillTexture(pattern->m_texture_res);
                                fillTexture(pattern->m_decal_res);
                            }
        }
    };
    each(db.m_stock_packages);
    each(db.m_additional_packages);
    // Filled separately from the packages. If the same item is also in one of them, the checks in
    // fillItem leave it as it was.
    if (db.DefaultHairBandCover()) fillItem(*db.DefaultHairBandCover());
    fillTexture(db.m_default_scalp_texture);
}

}  // namespace AvatarRig
