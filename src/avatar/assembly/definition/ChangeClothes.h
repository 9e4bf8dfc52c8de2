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

#include <cstdint>
#include <string>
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
#include "avatar/assembly/definition/Undertop.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarRezFx;
class ColorWheelColorSet;
class DynamicResource;
class ZorvikAvatar;

class ChangeClothes : public BaseComponent {
public:
    static constexpr std::int32_t AVATAR_VERSION = 4;
    static constexpr const char* COMPLETED_KEY = "avatar_2";
    static constexpr const char* C_HAIR_BAND_NOT_NEEDED = "BAND:NOT_NEEDED";
    static constexpr std::uint32_t kRejigAll = 0x7FFFF;
    static constexpr std::int32_t kBodyHideOnWake = 4063;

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

    std::int32_t bodyHide = kBodyHideOnWake;
    bool m_hasValidCustomisation = false;
    std::uint32_t m_next_rejig_mask = 0;
    bool rejig = false;

    Engine::Ref<ZorvikAvatar> m_owner;
    Engine::Ref<AvatarRezFx> m_rez_fx;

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

    // Rebuilds: the parts' mesh rebuild belongs to the avatar's renderers.
    void queueRejig(std::uint32_t mask);
    void DoRejig(std::uint32_t mask);
    void cancelRejig();
    bool hasMask(std::uint32_t m) const { return (m_next_rejig_mask & m) != 0; }
    int rejigCount() const { return m_rejig_count; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<Customizable*> partsInPrefetchOrder();
    bool m_listening = false;
    int m_rejig_count = 0;
};

}  // namespace Zorvik
