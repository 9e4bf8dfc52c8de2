#pragma once
// The customisation component of an avatar: one part per piece of its look,
// and the avatar definition string that carries all of them (read with
// setDefinition, written with getDefinition).
//
// Version 4 is 25 entries: V4, age, body type, skin, lashes, undertop,
// overtop, bottoms, footwear, glasses, hair, facial hair (+ stubble),
// eyebrows, archetype group and index, ears, eyes (+ two colours), nose,
// cheeks, lips (+ colour), jaw, face length, eyelids, brows, headwear (+
// addition). Versions 1 to 3 are upgraded while read; 0 and below, 5 and
// above hide the avatar. Strings come from peers: every read is bounds- and
// range-checked, a failing read throws DefinitionReadError with what was read
// before it applied, and only the local user's avatar writes the profile.
//
// While it exists, the local avatar's component also takes each arriving
// profile document as a valid customisation (Profile::DocumentArrived).
//
// A rebuild (DoRejig) puts the parts on the avatar's renderers: meshes on
// bones found by name, shaders, textures, colours, blend-shape weights and
// the body pieces hidden under clothes, redoing only what the mask names
// (ChangeClothesRejig.cpp holds the steps). Database lists are indexed with
// checks: an age or skin-colour index out of range stops the rebuild with a
// logged error, the steps already done staying done. A blend shape or
// material the asset lacks changes nothing. The renderers, bones, shaders
// and offsets are set on the avatar's template; the head mesh is expected
// to carry the blend shapes the face steps address by index (24 age, 25
// fat, 26 thin, 32 to 34 eye shape, 47 male/female) and four materials
// (0 eyebrows, 1 scalp, 2 face, 3 lips).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "avatar/assembly/definition/BlendShapeBased.h"
#include "avatar/assembly/definition/Bottoms.h"
#include "avatar/assembly/definition/Eyebrows.h"
#include "avatar/assembly/definition/Eyes.h"
#include "avatar/assembly/definition/FaceLength.h"
#include "avatar/assembly/definition/FacialHair.h"
#include "avatar/assembly/definition/FootWear.h"
#include "avatar/assembly/definition/Glasses.h"
#include "avatar/assembly/definition/Hair.h"
#include "avatar/assembly/definition/Headwear.h"
#include "avatar/assembly/definition/Lips.h"
#include "avatar/assembly/definition/Overtop.h"
#include "avatar/assembly/definition/SetDefinitionType.h"
#include "avatar/assembly/catalogue/BodyType.h"
#include "avatar/assembly/definition/IRejiggable.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/assembly/definition/Undertop.h"
#include "avatar/assembly/stitching/StitchedAvatarSMRs.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Zorvik {

class AvatarAnimation;
class AvatarEyeMovement;
class AvatarRezFx;
class ChinOffset;
class ColorWheelColorSet;
class DynamicResource;
class EyeOffset;
class ZorvikAvatar;

class ChangeClothes : public BaseComponent {
public:
    static constexpr std::int32_t AVATAR_VERSION = 4;
    static constexpr const char* COMPLETED_KEY = "avatar_2";
    static constexpr const char* C_HAIR_BAND_NOT_NEEDED = "BAND:NOT_NEEDED";
    static constexpr std::uint32_t kRejigAll = RejigMask::All;
    // Every piece hidden but the hands and the chest fill.
    static constexpr std::int32_t kBodyHideOnWake = 4063;
    static constexpr int kBodyPieces = 13;
    using Rend = Engine::Ref<Engine::SkinnedMeshRenderer>;

    Undertop m_undertop;
    Overtop m_overtop;
    Bottoms m_bottoms;
    FootWear m_footwear;
    Headwear m_headwear;
    Glasses m_glasses;
    Hair m_hair;
    FacialHair m_facial_hair;
    Eyebrows m_eyebrows;
    BlendShapeBased m_ears;
    Eyes m_eyes;
    BlendShapeBased m_nose, m_cheeks;
    Lips m_lips;
    BlendShapeBased m_jaw;
    FaceLength m_face_length;
    BlendShapeBased m_eyelids, m_brows;

    std::int32_t _m_customization_version = AVATAR_VERSION;
    std::uint8_t m_body_type_index = 0, m_age_index = 0, m_skin_color_index = 0;
    std::uint8_t m_archetype_group = 0, m_archetype_index = 0;
    bool m_has_lashes = false;
    std::shared_ptr<ColorWheelColorSet> m_skin_color_set;

    // Derived by the rebuild.
    BodyType m_body_info;
    float m_blend_thin = 0, m_blend_fat = 0;
    Engine::Color m_skin_color = Engine::Color(1, 1, 1, 1);

    // Face offsets: positions within their ranges (0 the range's first value, 1 its second).
    float m_eye_shape_offset = 0.5f, m_eye_shape_y_offset = 0.5f, m_eye_shape_rotation = 0.5f, m_eye_shape_scale = 0.5f;
    Engine::Vector2 m_eye_shape_offset_range{0.025f, 0.4f};
    Engine::Vector2 m_eye_shape_y_offset_range{-0.04920976f, -0.05120976f};
    Engine::Vector2 m_eye_shape_rotation_range{-5.0f, 5.0f};
    Engine::Vector2 m_eye_shape_scale_range{0.75f, 1.0f};
    Engine::Ref<EyeOffset> m_Eye_L_Base, m_Eye_R_Base;
    float m_jaw_shape_yOffset1 = 0, m_jaw_shape_zOffset1 = 0, m_jaw_shape_yOffset2 = 0, m_jaw_shape_zOffset2 = 0;
    Engine::Vector2 m_jaw_shape_yoffset1_range{0.0f, 0.025f};
    Engine::Vector2 m_jaw_shape_zoffset1_range{0.0f, 0.025f};
    Engine::Vector2 m_jaw_shape_yoffset2_range{0.0f, 0.025f};
    Engine::Vector2 m_jaw_shape_zoffset2_range{0.0f, 0.025f};
    Engine::Ref<ChinOffset> m_JawOffset1, m_JawOffset2;

    // Rendering references (template data).
    std::shared_ptr<Engine::Shader> shader_Decal_NoClip, shader_Decal, shader_NoClip, shader;
    Rend lashesRend, neckwearRend, underTopRend, overTopRend, tieBeltRend, bottomsRend, footWearRend, hairRend,
        hairBandRend, facialHairRend, facialTacheRend, glassesRend, glassesAddRend, headRend, headWearRend,
        headWearAddRend, eyesRend;
    // Indexed by HideType bit number.
    std::vector<Rend> BodyRend;
    std::vector<Rend> fatThinClothing;
    Engine::Ref<Engine::GameObject> headGrp;
    Engine::Ref<Engine::Transform> m_head_bone, m_neck_bone;

    std::int32_t bodyHide = kBodyHideOnWake;
    bool m_hidden = false;
    bool m_head_visible = true;
    bool m_cross_legs = false;
    bool m_hasValidCustomisation = false;
    std::uint32_t m_next_rejig_mask = 0;
    bool rejig = false;
    std::vector<std::string> m_head_blend_name_list;

    // Given to every mesh put on a renderer.
    Engine::Bounds myBounds{Engine::Vector3(0, 0, 0), Engine::Vector3(3, 3, 3)};

    Engine::Ref<ZorvikAvatar> m_owner;
    Engine::Ref<AvatarRezFx> m_rez_fx;
    Engine::Ref<AvatarEyeMovement> m_eye_movement;
    Engine::Ref<AvatarAnimation> m_avatar_animation;
    StitchedAvatarSMRs m_stitching;

    ChangeClothes();

    std::int32_t CustomizationVersion() const { return _m_customization_version; }
    // The local network avatar exists and this is its avatar's component.
    bool IsLocal() const;

    std::string getDefinition() const;
    void setDefinition(const std::string& definition, SetDefinitionType type, bool allow_profile_save);
    // setDefinition(definition, NoRejig, true), then prefetchDefinition.
    void setDefinition(const std::string& definition, std::vector<DynamicResource*>& prefetch_list);
    void prefetchDefinition(std::vector<DynamicResource*>& prefetch_list);

    // Upgrades of older strings, in the order setDefinition calls them.
    void upgradeToVersion2();
    // Repairs a short headwear tail of the remaining text in place; with
    // kept_rest, the rebuilt block also replaces the old tail there.
    void fixVersion2(std::string& definition, std::string* kept_rest = nullptr);
    void upgradeToVersion3();
    void upgradeToVersion4(const std::string& full_definition);

    // Rebuilds. queueRejig adds to the pending mask (rebuilt at the next
    // update); DoRejig rebuilds the mask and the pending bits now, then tells
    // the subscribers, each guarded, in subscription order.
    void queueRejig(std::uint32_t mask);
    void DoRejig(std::uint32_t mask);
    void cancelRejig();
    bool hasMask(std::uint32_t m) const { return (m_next_rejig_mask & m) != 0; }
    int rejigCount() const { return m_rejig_count; }
    // A subscriber that is an engine object stops being told once destroyed.
    void addOnRejig(IRejiggable* r);
    void removeOnRejig(IRejiggable* r);

    // Visibility and rendering.
    void setHeadVisible(bool visible);
    bool isHeadVisible() const { return m_head_visible; }
    void setHidden(bool hidden, bool force_state);
    bool isHidden() const { return m_hidden; }
    void SetLightingAnchor(Engine::Transform* trans);
    bool IsStitched() const { return m_stitching.Body() != nullptr; }
    void setStitching(const std::vector<Rend>& stitching);
    void clearStitching();
    void updateRenderersBasedOnStitching();

    const BodyType& BodyInfo() const { return m_body_info; }
    bool CrossLegs() const { return m_cross_legs; }
    // Name to object table of this object and everything under it (inactive
    // too), built on first use; a repeated name keeps the first found
    // depth-first.
    const std::unordered_map<std::string, Engine::Ref<Engine::Transform>>& allChildren();

    // The rebuild steps (ChangeClothesRejig.cpp), in their order.
    void doThaRejig(std::uint32_t mask);
    void rejigEyes();
    void rejigFaceLength();
    // The hair band, when the mask has Headwear or Hair or when forced.
    void rejigHairBand(std::uint32_t mask, bool forced);
    void updateSizeDependentClothing();

    // Primitives of the steps.
    void ChangeMesh(Engine::SkinnedMeshRenderer* skin, const MeshBoneSet* set);
    void ChangeMesh(Engine::SkinnedMeshRenderer* skin, std::shared_ptr<Engine::Mesh> newMesh,
                    const std::vector<std::string>& sourceBones);
    Engine::Transform* FindAChildBone(const std::string& findme);
    void ResetBoneCache();
    void fillEmptySpace(Engine::SkinnedMeshRenderer* rend, const MeshBoneSet& set);
    void resolveCustomBlends(Engine::SkinnedMeshRenderer* rend, const FlagSet& flags);
    void ChangeShaders(Engine::SkinnedMeshRenderer* rend, const std::shared_ptr<Engine::Texture>& texture,
                       const std::shared_ptr<Engine::Texture>& decal);
    static void ChangeColors(Engine::Material* mat, const Engine::Color& c1, const Engine::Color& c2, const Engine::Color& c3);
    static void ChangeColors(Engine::Material* mat, const ItemCustomizable& col_source);
    // The first blend shape at or after start whose name ends with suffix,
    // or the last one down to lowest; -1 without a mesh, a suffix or a match.
    static int hasBlendShapeEndingWith(const Engine::SkinnedMeshRenderer* rend, int start, const std::string& suffix);
    static int hasBlendShapeEndingWithReversed(const Engine::SkinnedMeshRenderer* rend, int lowest, const std::string& suffix);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Subscriber {
        IRejiggable* rejiggable = nullptr;
        // Set for a subscriber that is an engine object, so a destroyed one is skipped.
        Engine::Ref<Engine::Object> object;
        bool isObject = false;
    };
    std::vector<Customizable*> partsInPrefetchOrder();
    void notifySubscribers();
    bool isLocalAvatar() const;

    // Steps of doThaRejig.
    void rejigBodyType();
    void rejigAge();
    void rejigSkinColor();
    void rejigBlendSet(const BlendShapeBased& part);
    void rejigEyebrows();
    void rejigLips();
    void rejigHeadwear(std::uint32_t mask);
    void rejigGlasses();
    void rejigGarment(Engine::SkinnedMeshRenderer* rend, ItemCustomizable& part);
    void rejigNeckwear();
    void rejigFacialHair();
    void rejigHair(std::uint32_t mask);
    void rejigBodyHide();
    void rejigHeadwearBlends();
    void rejigJacketBlends();
    void rejigTopBlends(std::uint32_t mask, Engine::SkinnedMeshRenderer* rend, std::uint32_t shape_bits,
                        std::uint32_t fit_bits, bool whole_jacket_name);
    void rejigBottomsBlends(std::uint32_t mask);
    void rejigFootwearBlends(std::uint32_t mask);
    void rejigHeadShapeToMeshes();
    void rejigBodyPieceBlends(std::uint32_t mask);
    void rejigEyeHeight();
    void rejigCrossedLegs();
    // Skin option colour of the skin colour set at m_skin_color_index (checked).
    Engine::Color skinOptionColor() const;
    float headWeight(int index) const;
    Engine::SkinnedMeshRenderer* piece(int n) const;

    std::vector<Subscriber> m_on_rejig_subscribers;
    std::unordered_map<std::string, Engine::Ref<Engine::Transform>> _boneCache;
    bool m_bone_cache_built = false;
    bool m_listening = false;
    int m_rejig_count = 0;
};

}  // namespace Zorvik
