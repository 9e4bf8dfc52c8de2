/*
 * Holds one avatar's customisation and turns it into and out of a '!'-delimited text.
 * getDefinition and setDefinition walk the same sequence of fields and part blocks, and a text of
 * an older version is raised by the upgrade methods while it is read. A rejig then follows, at
 * once through DoRejig or merged by queueRejig until the next Update, and subscribers are told
 * after it. While a stitched set is in place its merged renderers stand in for the separate ones,
 * so the visibility methods branch on IsStitched. Bone lookups share a table built on first use.
 */
#include "avatar/assembly/definition/ChangeClothes.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/DefinitionReadError.h"
#include "avatar/assembly/definition/DefinitionText.h"
#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ChinOffset.h"
#include "avatar/live/EyeOffset.h"
#include "avatar/live/HandleLooking.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"

// The authored field name is the member's own name made into a string, so renaming a member here
// also renames the field that the data must use.
#define ZORVIK_CC_FIELD(name) Engine::Field(#name, &Zorvik::ChangeClothes::name)
ZORVIK_REGISTER_COMPONENT(
    Zorvik::ChangeClothes, "Zorvik.ChangeClothes", ZORVIK_CC_FIELD(m_owner), ZORVIK_CC_FIELD(m_eye_shape_offset_range),
    ZORVIK_CC_FIELD(m_eye_shape_y_offset_range), ZORVIK_CC_FIELD(m_eye_shape_rotation_range),
    ZORVIK_CC_FIELD(m_eye_shape_scale_range), ZORVIK_CC_FIELD(m_Eye_L_Base), ZORVIK_CC_FIELD(m_Eye_R_Base),
    ZORVIK_CC_FIELD(m_jaw_shape_yoffset1_range), ZORVIK_CC_FIELD(m_jaw_shape_zoffset1_range),
    ZORVIK_CC_FIELD(m_jaw_shape_yoffset2_range), ZORVIK_CC_FIELD(m_jaw_shape_zoffset2_range),
    ZORVIK_CC_FIELD(m_JawOffset1), ZORVIK_CC_FIELD(m_JawOffset2), ZORVIK_CC_FIELD(shader_Decal_NoClip),
    ZORVIK_CC_FIELD(shader_Decal), ZORVIK_CC_FIELD(shader_NoClip), ZORVIK_CC_FIELD(shader), ZORVIK_CC_FIELD(lashesRend),
    ZORVIK_CC_FIELD(neckwearRend), ZORVIK_CC_FIELD(underTopRend), ZORVIK_CC_FIELD(overTopRend),
    ZORVIK_CC_FIELD(tieBeltRend), ZORVIK_CC_FIELD(bottomsRend), ZORVIK_CC_FIELD(footWearRend), ZORVIK_CC_FIELD(hairRend),
    ZORVIK_CC_FIELD(hairBandRend), ZORVIK_CC_FIELD(facialHairRend), ZORVIK_CC_FIELD(facialTacheRend),
    ZORVIK_CC_FIELD(glassesRend), ZORVIK_CC_FIELD(glassesAddRend), ZORVIK_CC_FIELD(headRend),
    ZORVIK_CC_FIELD(headWearRend), ZORVIK_CC_FIELD(headWearAddRend), ZORVIK_CC_FIELD(eyesRend), ZORVIK_CC_FIELD(BodyRend),
    ZORVIK_CC_FIELD(fatThinClothing), ZORVIK_CC_FIELD(headGrp), ZORVIK_CC_FIELD(m_head_bone), ZORVIK_CC_FIELD(m_neck_bone));
#undef ZORVIK_CC_FIELD

namespace Zorvik {

namespace {
// Awake and OnDestroy each build this handler anew, so it is the key, this object with the number
// 1, that ties the removal to the earlier registration. The clothed flag in the event lets one
// ChangeClothes claim it; handlers called later return early.
Handler<void(const void*, Profile::DocumentArrived&)> ProfileDocumentHandler(ChangeClothes* clothes) {
    return {HandlerKey(clothes, 1), [clothes](const void*, Profile::DocumentArrived& arrived) {
                NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance();
                if (arrived.clothed || !avatar) return;
                if (avatar->gameObject()->GetComponentInChildren<ChangeClothes>() != clothes) return;
                clothes->m_hasValidCustomisation = true;
                arrived.clothed = true;
            }};
}

// Null when no database exists, so each caller has to test the result before using it.
AvatarCustomizationDatabase* Catalogue() {
    return AvatarCustomizationDatabase::exists() ? AvatarCustomizationDatabase::instance() : nullptr;
}
}  // namespace

// Slots and group names are set before any part is initialised or read, because a part looks its
// id up under them: BlendShapeBased::setCustomization passes m_group_name to the database, and its
// init leaves that name alone.
ChangeClothes::ChangeClothes() {
    m_undertop.m_type = ItemCustomizable::ItemType::Undertop;
    m_overtop.m_type = ItemCustomizable::ItemType::Overtop;
    m_bottoms.m_type = ItemCustomizable::ItemType::Bottoms;
    m_footwear.m_type = ItemCustomizable::ItemType::Footwear;
    m_headwear.m_type = ItemCustomizable::ItemType::Headwear;
    m_glasses.m_type = ItemCustomizable::ItemType::Glasses;
    m_hair.m_type = ItemCustomizable::ItemType::Hair;
    m_facial_hair.m_type = ItemCustomizable::ItemType::FacialHair;
    m_ears.m_group_name = "Ears";
    m_eyes.m_group_name = "Eyes";
    m_nose.m_group_name = "Noses";
    m_cheeks.m_group_name = "Cheeks";
    m_lips.m_group_name = "Lips";
    m_jaw.m_group_name = "Jaws";
    m_eyelids.m_group_name = "Eyelids";
    m_brows.m_group_name = "Brows";
}

// Finds the owner and its helpers first, then initialises the parts, and asks for the default
// avatar last, so that the default is laid over parts already initialised. Without an owner the
// parts stay as init left them.
void ChangeClothes::Awake() {
    EventHandlers::Add(ProfileDocumentHandler(this));
    m_listening = true;

    // An authored owner wins; the search through the parents is only for an empty reference.
    if (!m_owner) m_owner = Engine::Ref<ZorvikAvatar>(gameObject()->GetComponentInParent<ZorvikAvatar>(true));
    if (ZorvikAvatar* owner = m_owner.get()) {
        m_rez_fx = owner->m_rez_fx ? owner->m_rez_fx : Engine::Ref<AvatarRezFx>(owner->gameObject()->GetComponent<AvatarRezFx>());
        if (!owner->m_change_clothes) owner->m_change_clothes = Engine::Ref<BaseComponent>(this);
        Engine::GameObject* root = owner->gameObject();
        m_eye_movement = Engine::Ref<AvatarEyeMovement>(root->GetComponentInChildren<AvatarEyeMovement>(true));
        m_avatar_animation = Engine::Ref<AvatarAnimation>(root->GetComponentInChildren<AvatarAnimation>(true));
        // Both lambdas capture this object, which is why OnDestroy must take the source away
        // again.
        if (AvatarAnimation* anim = m_avatar_animation.get())
            anim->SetClothesSource(this, [this] { return m_cross_legs; }, [this] { return m_body_info.m_body_size; });
    }
    _m_customization_version = AVATAR_VERSION;
    for (Customizable* part : partsInPrefetchOrder()) part->init();
    AvatarCustomizationDatabase* db = Catalogue();
    m_skin_color_set = db ? db->getColorSet("SkinColors") : nullptr;
    bodyHide = kBodyHideOnWake;
    if (m_owner) {
        m_head_blend_name_list.clear();
        // Names are stored in mesh order, so a position in the list equals the blend shape's index
        // in the head mesh.
        if (Engine::SkinnedMeshRenderer* head = headRend.get(); head && head->sharedMesh())
            for (int i = 0; i < head->sharedMesh()->blendShapeCount(); ++i)
                m_head_blend_name_list.push_back(head->sharedMesh()->GetBlendShapeName(i));
        if (db) db->setDefaultAvatar(this);
    }
}

// Undoes what Awake registered. The clothes source goes first and regardless of m_listening, since
// its lambdas would otherwise outlive the object they point to.
void ChangeClothes::OnDestroy() {
    if (AvatarAnimation* anim = m_avatar_animation.get()) anim->RemoveClothesSource(this);
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(ProfileDocumentHandler(this));
}

// Runs queued work at most once per update: several queueRejig calls made before it end up in one
// mask and cost one rejig.
void ChangeClothes::Update() {
    if (!rejig) return;
    DoRejig(m_next_rejig_mask);
    rejig = false;
}

// Compares this object with the clothes of the local network avatar, preferring the one registered
// on its ZorvikAvatar and searching the children only if none is. isLocalAvatar answers from the
// owner instead, so the two are not interchangeable.
bool ChangeClothes::IsLocal() const {
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    if (!local) return false;
    if (auto* root = local->gameObject()->GetComponentInChildren<ZorvikAvatar>(true); root && root->m_change_clothes)
        return root->m_change_clothes.get() == this;
    return local->gameObject()->GetComponentInChildren<ChangeClothes>(true) == this;
}

// The order is also that of the part blocks in the definition text, with headwear last. Awake uses
// the list for init, so a part left out here is neither initialised there nor prefetched.
std::vector<Customizable*> ChangeClothes::partsInPrefetchOrder() {
    return {&m_undertop, &m_overtop, &m_bottoms, &m_footwear, &m_glasses, &m_hair,   &m_facial_hair, &m_eyebrows, &m_ears,
            &m_eyes,     &m_nose,    &m_cheeks,  &m_lips,     &m_jaw,     &m_face_length, &m_eyelids, &m_brows,   &m_headwear};
}

// The order of these writes is the text format, and setDefinition has to read in exactly this
// order. Version 4, age 2, body type 1, skin 3 and lashes on begin the text as "V4!2!1!3!1!".
// Headwear stays last because the upgrades append or replace that block at the end of the text.
std::string ChangeClothes::getDefinition() const {
    std::string b;
    b.reserve(512);
    auto field = [&b](const std::string& f) {
        b += f;
        b += Customizable::delimiter;
    };
    field("V" + std::to_string(_m_customization_version));
    field(std::to_string(m_age_index));
    field(std::to_string(m_body_type_index));
    field(std::to_string(m_skin_color_index));
    field(m_has_lashes ? "1" : "0");
    m_undertop.getCustomization(b);
    m_overtop.getCustomization(b);
    m_bottoms.getCustomization(b);
    m_footwear.getCustomization(b);
    m_glasses.getCustomization(b);
    m_hair.getCustomization(b);
    m_facial_hair.getCustomization(b);
    m_eyebrows.getCustomization(b);
    field(std::to_string(m_archetype_group));
    field(std::to_string(m_archetype_index));
    m_ears.getCustomization(b);
    m_eyes.getCustomization(b);
    m_nose.getCustomization(b);
    m_cheeks.getCustomization(b);
    m_lips.getCustomization(b);
    m_jaw.getCustomization(b);
    m_face_length.getCustomization(b);
    m_eyelids.getCustomization(b);
    m_brows.getCustomization(b);
    m_headwear.getCustomization(b);
    return b;
}

// Reads a whole definition, upgrading older ones on the way. Empty text and invalid UTF-8 change
// nothing, and a text without a readable version gives the default avatar if there is an owner and
// a database; these cases return without a rejig. A malformed field further on throws to the
// caller, with the parts read before it already changed.
void ChangeClothes::setDefinition(const std::string& definition, SetDefinitionType type, bool allow_profile_save) {
    if (definition.empty()) return;
    if (!DefinitionText::IsValidUtf8(definition)) {
        Engine::Debug::LogError("Avatar definition is not valid UTF-8! Ignoring it.");
        return;
    }
    AvatarCustomizationDatabase* db = Catalogue();
    std::string rest = definition;
    const auto first = Customizable::getNextSubstring(rest);
    bool isVersion = false;
    // "V4" passes and yields 4; a lone "V" is too short. If the rest is no number, isVersion stays
    // false and the default branch below is taken.
    if (first && first->size() >= 2 && (*first)[0] == 'V' && DefinitionText::Utf16Length(*first).value_or(0) >= 2) {
        try {
            _m_customization_version = DefinitionText::ParseInt(std::string_view(*first).substr(1));
            isVersion = true;
        } catch (const DefinitionReadError&) {
            _m_customization_version = 0;
        }
    }
    if (!isVersion) {
        Engine::Debug::LogError("Could not determine avatar customizaton version! Spawning default!");
        if (m_owner && db) db->setDefaultAvatar(this);
        return;
    }

    // Keeps the number found in the text, since _m_customization_version is changed by the upgrade
    // steps while later tests still need to know what was read.
    const std::int32_t readAs = _m_customization_version;
    std::string kept;
    bool local = false;
    if (readAs < AVATAR_VERSION) {
        // The reads below eat up rest, so the text after the version field is copied now;
        // upgradeToVersion4 reads it a second time from the start.
        kept = rest;
        if (m_owner && db) db->setDefaultAvatar(this);
        local = IsLocal();
    }

    // Below version 1 the only block taken from the text is headwear, directly after the version
    // field.
    if (readAs < 1) {
        m_headwear.setCustomization(rest);
    } else {
        // A text that ends early gives 0 here rather than an error; a field that is present must
        // parse as a byte.
        auto byte = [&rest] {
            const auto f = Customizable::getNextSubstring(rest);
            return f ? DefinitionText::ParseByte(*f) : std::uint8_t(0);
        };
        m_age_index = byte();
        m_body_type_index = byte();
        m_skin_color_index = byte();
        {
            const auto f = Customizable::getNextSubstring(rest);
            // Any non-zero number turns the lashes on, though getDefinition writes only "1" or
            // "0"; an absent field turns them off.
            m_has_lashes = f && DefinitionText::ParseInt(*f) != 0;
        }
        m_undertop.setCustomization(rest);
        m_overtop.setCustomization(rest);
        m_bottoms.setCustomization(rest);
        m_footwear.setCustomization(rest);
        m_glasses.setCustomization(rest);
        m_hair.setCustomization(rest);
        m_facial_hair.setCustomization(rest);
        m_eyebrows.setCustomization(rest);
        // The archetype numbers sit between eyebrows and ears, and upgradeToVersion4 uses them as
        // indices, so they must be read before it runs.
        m_archetype_group = byte();
        m_archetype_index = byte();
        m_ears.setCustomization(rest);
        m_eyes.setCustomization(rest);
        m_nose.setCustomization(rest);
        m_cheeks.setCustomization(rest);
        m_lips.setCustomization(rest);
        m_jaw.setCustomization(rest);
        m_face_length.setCustomization(rest);
        m_eyelids.setCustomization(rest);
        m_brows.setCustomization(rest);

        // Each test looks at the number the step before has just set, so a value of 1 at this
        // point climbs through 2 and 3 to 4 within this one call.
        if (_m_customization_version == 1) upgradeToVersion2();
        if (_m_customization_version == 2) {
            fixVersion2(rest, &kept);
            if (readAs == 2) {
                m_headwear.setCustomization(rest);
            } else {
                // A text read as version 1 had no headwear block, so the new one is appended to
                // the kept text; otherwise the last read in upgradeToVersion4 would run out of
                // fields at the headwear.
                m_headwear.getCustomization(kept);
            }
            upgradeToVersion3();
        } else {
            m_headwear.setCustomization(rest);
        }
        if (_m_customization_version == 3) upgradeToVersion4(kept);
    }

    if (_m_customization_version != AVATAR_VERSION) {
        Engine::Debug::LogError("Unexpected! Avatar failed to upgrade to current version! Hiding avatar just in case!");
        // An avatar left at another version may be half read, so it is kept invisible instead of
        // being shown in that state.
        if (AvatarRezFx* fx = m_rez_fx.get()) fx->SetForceInvisibleOn();
    } else if (allow_profile_save && readAs < AVATAR_VERSION && local && Profile::exists()) {
        // Stores the upgraded text, so the next read finds the current version. It comes after all
        // the upgrades because getDefinition writes the parts as they stand, and it is limited to
        // the local user's avatar so that another user's look does not land in this profile.
        Profile::instance()->SetAvatar2Spec(getDefinition());
    }

    switch (type) {
        case SetDefinitionType::WithQueuedRejig: queueRejig(kRejigAll); break;
        case SetDefinitionType::WithRejig: DoRejig(kRejigAll); break;
        case SetDefinitionType::NoRejig: break;
    }
}

// Reads without a rejig and then adds the parts' resources to the list, so the caller can load
// them before asking for the rejig itself.
void ChangeClothes::setDefinition(const std::string& definition, std::vector<DynamicResource*>& prefetch_list) {
    setDefinition(definition, SetDefinitionType::NoRejig, true);
    prefetchDefinition(prefetch_list);
}

void ChangeClothes::prefetchDefinition(std::vector<DynamicResource*>& prefetch_list) {
    for (Customizable* part : partsInPrefetchOrder()) part->prefetch(&prefetch_list);
}

// Replaces the headwear with a freshly initialised one. The fresh part is passed through its text
// form, so m_headwear takes it in by the same path as a stored block. fixVersion2 also falls back
// on this when it finds no usable colours.
void ChangeClothes::upgradeToVersion2() {
    Headwear fresh;
    fresh.m_type = ItemCustomizable::ItemType::Headwear;
    fresh.init();
    std::string block;
    fresh.getCustomization(block);
    m_headwear.setCustomization(block);
    _m_customization_version = 2;
}

// Checks whether the remaining text holds a full headwear block and rebuilds the block if it is
// too short. The item id and three colours are saved from the old text; the other values come from
// a fresh headwear. On return the definition holds the rebuilt block, or nothing if no main colour
// was found.
void ChangeClothes::fixVersion2(std::string& definition, std::string* kept_rest) {
    // Measured before the text is moved away, since the replacement below needs the old length.
    // With 200 bytes kept and a tail of 30, the block takes the place of bytes 170 to 199.
    const std::size_t tailSize = definition.size();
    // A block with the unique texture tag needs one field fewer. Counting is done on a copy, so a
    // complete block goes back to the caller untouched; five fields without the tag fall short of
    // 7 and are repaired.
    const int n = definition.find(ItemCustomizable::c_unique_tex_tag) != std::string::npos ? 6 : 7;
    {
        std::string copy = definition;
        int read = 0;
        while (read < n && Customizable::getNextSubstring(copy)) ++read;
        if (read == n) return;
    }
    std::string old = std::move(definition);
    definition.clear();
    Headwear fresh;
    fresh.m_type = ItemCustomizable::ItemType::Headwear;
    fresh.init();
    AvatarCustomizationDatabase* db = Catalogue();
    const std::string id = Customizable::getNextSubstring(old).value_or(PackageItem::C_NULL_ID);
    fresh.m_item = db ? db->getPackageItem(ItemCustomizable::ItemType::Headwear, id) : std::make_shared<AvatarPackageItem>();
    // The search for the main colour; an absent field ends it as an empty tail
    // does (the tail can no longer shrink).
    std::string mainColour;
    // Skips fields until one is two characters long, the length of a colour code. After the id,
    // "x!AB!CD!EF!" passes over "x" and stops at "AB". Nothing left behind the field means there
    // are no accents to read, so that case falls back too.
    for (;;) {
        const auto f = Customizable::getNextSubstring(old);
        if (!f || old.empty()) {
            upgradeToVersion2();
            return;
        }
        // Counted in UTF-16 units and not bytes: the code 40, 254 is two characters but takes
        // three bytes in UTF-8.
        if (DefinitionText::Utf16Length(*f).value_or(0) == 2) {
            mainColour = *f;
            break;
        }
    }
    // The main colour was already taken off, so it is put back in front and all three colours are
    // read alike: "AB!CD!EF!" gives main AB, accents CD and EF.
    std::string colours = mainColour + Customizable::delimiter + old;
    Customizable::ColorSet set;
    auto readHueFull = [&](std::string& from) {
        const auto f = Customizable::getNextSubstring(from);
        // Unlike the byte fields, a missing accent is an error and ends the whole read.
        if (!f) throw DefinitionReadError("Avatar definition ends before a colour field");
        return ColorCode::FromField(db ? db->getColorSet(ColorCode::k_default_color_set) : nullptr, *f);
    };
    set.m_main = readHueFull(colours);
    set.m_accent1 = readHueFull(colours);
    set.m_accent2 = readHueFull(colours);
    fresh.m_colors = {std::move(set)};
    // Read from the emptied remaining text: the rebuilt headwear has its addition off.
    fresh.m_show_addition = Customizable::getNextSubstring(definition).value_or("") == "1";
    // The first pattern of the item's group is given only to an item without a unique texture of
    // its own, and only if there is a database to look in.
    if (!fresh.m_item->hasUniqueTexture(0) && db)
        fresh.m_patterns = {db->getFirstPatternInGroup(fresh.m_item->getPatternGroup(0))};
    std::string block;
    fresh.getCustomization(block);
    // The remaining text is the kept rest's tail: the final read takes the
    // rebuilt block too, so the repaired headwear survives the upgrade.
    if (kept_rest && kept_rest->size() >= tailSize) kept_rest->replace(kept_rest->size() - tailSize, tailSize, block);
    definition = block;
}

// Passes three parts through their text form and back. They share one string, so they must be read
// in the order written: overtop, headwear, glasses. The version number moves last, so a throw
// leaves it as it was.
void ChangeClothes::upgradeToVersion3() {
    std::string b;
    m_overtop.getCustomization(b);
    m_headwear.getCustomization(b);
    m_glasses.getCustomization(b);
    m_overtop.setCustomization(b);
    m_headwear.setCustomization(b);
    m_glasses.setCustomization(b);
    _m_customization_version = 3;
}

// Lays the stored archetype down first and then reads the user's own text over it, so the user's
// choices win. Both indices are checked against the lists: with 3 groups, 0 to 2 are accepted and
// 3 throws, as does a missing database.
void ChangeClothes::upgradeToVersion4(const std::string& full_definition) {
    AvatarCustomizationDatabase* db = Catalogue();
    if (!db || m_archetype_group >= db->m_archetype_list.size())
        throw DefinitionReadError("Archetype group out of range: " + std::to_string(m_archetype_group));
    const auto& group = db->m_archetype_list[m_archetype_group].m_list;
    if (m_archetype_index >= group.size())
        throw DefinitionReadError("Archetype index out of range: " + std::to_string(m_archetype_index));
    group[m_archetype_index].applyArchetype(*this);
    _m_customization_version = 4;
    // The text is marked as version 4, so the nested read goes through none of the upgrade steps.
    // It asks for no rejig because the outer call still handles its own type.
    setDefinition("V4!" + full_definition, SetDefinitionType::NoRejig, true);
}

// Adds to what is already pending: masks 1 and 4 become 5. A mask of 0 with nothing pending queues
// nothing.
void ChangeClothes::queueRejig(std::uint32_t mask) {
    m_next_rejig_mask |= mask;
    rejig = m_next_rejig_mask != 0;
}

// Runs the given work together with whatever was queued, then tells the subscribers.
void ChangeClothes::DoRejig(std::uint32_t mask) {
    if (IsStitched()) Engine::Debug::LogWarning("Rejigging on a stitched avatar, this will have no effect!");
    m_next_rejig_mask |= mask;
    // A direct call leaves the rejig flag as it is; if work had been queued, the next Update
    // arrives with an empty mask and stops here.
    if (m_next_rejig_mask == 0) return;
    ++m_rejig_count;
    try {
        doThaRejig(m_next_rejig_mask);
    } catch (const std::exception& e) {
        // A failure is logged and not passed on: the subscribers are still told and the mask is
        // still cleared, so the same work is not repeated at every update.
        Engine::Debug::LogException(e);
    }
    notifySubscribers();
    m_next_rejig_mask = 0;
}

void ChangeClothes::cancelRejig() {
    m_next_rejig_mask = 0;
    rejig = false;
}

// Null and repeated subscribers are ignored. Engine objects are also held by a Ref, so
// notifySubscribers can pass over one that has gone; any other subscriber is known only by its
// pointer and must call removeOnRejig before it is destroyed.
void ChangeClothes::addOnRejig(IRejiggable* r) {
    if (!r) return;
    for (const Subscriber& s : m_on_rejig_subscribers)
        if (s.rejiggable == r) return;
    Subscriber s;
    s.rejiggable = r;
    if (auto* obj = dynamic_cast<Engine::Object*>(r)) {
        s.object = Engine::Ref<Engine::Object>(obj);
        s.isObject = true;
    }
    m_on_rejig_subscribers.push_back(std::move(s));
}

void ChangeClothes::removeOnRejig(IRejiggable* r) {
    std::erase_if(m_on_rejig_subscribers, [r](const Subscriber& s) { return s.rejiggable == r; });
}

// Tells the subscribers in the order they were added. One that subscribes during the round is
// first told at the next.
void ChangeClothes::notifySubscribers() {
    if (m_on_rejig_subscribers.empty()) return;
    // A copy: a subscriber may unsubscribe (itself or another) while told.
    const std::vector<Subscriber> copy = m_on_rejig_subscribers;
    for (const Subscriber& s : copy) {
        if (s.isObject && !s.object) continue;
        // Caught for each subscriber, so one that throws does not keep the rest from being told.
        try {
            s.rejiggable->onRejig(*this);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Exception caught in OnRejig call:\n") + e.what());
        }
    }
}

// False without an owner; stitched heads take their shadow mode only where this holds.
bool ChangeClothes::isLocalAvatar() const {
    const ZorvikAvatar* owner = m_owner.get();
    return owner && !owner->IsRemote();
}

// Switches the head between fully drawn and shadow only, so that a head out of view still casts
// its shadow. The eye, chin and look components follow the same state. For a stitched avatar the
// merged renderers are changed only if it is the local one.
void ChangeClothes::setHeadVisible(bool visible) {
    if (visible == m_head_visible) return;
    m_head_visible = visible;
    // Hiding the whole avatar outweighs this: visible set to true on a hidden avatar still gives
    // shadow only.
    const bool shown = visible && !m_hidden;
    const auto mode = shown ? Engine::ShadowCastingMode::On : Engine::ShadowCastingMode::ShadowsOnly;
    if (!IsStitched()) {
        if (Engine::GameObject* grp = headGrp.get()) {
            for (auto* rend : grp->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true)) rend->shadowCastingMode = mode;
            // Off and on again, so that the renderers take the change.
            grp->SetActive(false);
            grp->SetActive(true);
        }
        rejigHairBand(RejigMask::None, true);
    } else if (isLocalAvatar()) {
        if (auto* lenses = m_stitching.GlassesLenses()) lenses->shadowCastingMode = mode;
        if (auto* head = m_stitching.Head()) {
            head->shadowCastingMode = mode;
            head->gameObject()->SetActive(false);
            head->gameObject()->SetActive(true);
        }
    }
    for (EyeOffset* eye : {m_Eye_L_Base.get(), m_Eye_R_Base.get()})
        if (eye) eye->SetEnabled(shown);
    if (EyeOffset* left = m_Eye_L_Base.get())
        if (auto* look = left->gameObject()->GetComponentInChildren<HandleLooking>(true)) look->SetEnabled(shown);
    for (ChinOffset* chin : {m_JawOffset1.get(), m_JawOffset2.get()})
        if (chin) chin->SetEnabled(shown);
    if (AvatarEyeMovement* eyes = m_eye_movement.get()) eyes->SetEnabled(shown);
}

// force_state applies the value even if it has not changed, for renderers that have not yet been
// given it. When stitched, only the merged head, body and lenses are switched.
void ChangeClothes::setHidden(bool hidden, bool force_state) {
    if (hidden == m_hidden && !force_state) return;
    m_hidden = hidden;
    if (IsStitched()) {
        for (Engine::SkinnedMeshRenderer* rend : {m_stitching.Head(), m_stitching.Body(), m_stitching.GlassesLenses()})
            if (rend) rend->enabled = !hidden;
        return;
    }
    for (auto* rend : gameObject()->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true)) rend->enabled = !hidden;
}

// Gives the skinned renderers below this object one common probe anchor, so the parts take their
// probe lighting from the same place.
void ChangeClothes::SetLightingAnchor(Engine::Transform* trans) {
    for (auto* rend : gameObject()->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
        rend->probeAnchor = Engine::Ref<Engine::Transform>(trans);
}

// The old merged set is destroyed before the new one is taken over, as setNew would replace the
// record of it. The separate renderers are switched afterwards, because that step asks IsStitched.
void ChangeClothes::setStitching(const std::vector<Rend>& stitching) {
    if (IsStitched()) m_stitching.destroyAll();
    m_stitching.setNew(stitching);
    updateRenderersBasedOnStitching();
}

void ChangeClothes::clearStitching() {
    if (!IsStitched()) return;
    m_stitching.destroyAll();
    updateRenderersBasedOnStitching();
    // The rez effect's material list still names the merged set's material,
    // and with it the 16 MiB atlas: taken again, it lets go of them.
    if (AvatarRezFx* fx = m_rez_fx.get()) fx->refreshMaterials();
}

// Turns the separate body, overtop and head objects on or off, opposite to the stitched set.
void ChangeClothes::updateRenderersBasedOnStitching() {
    const bool separate = !IsStitched();
    // Any missing link, be it renderer, parent or reference, gives null, and the callers then
    // leave that object alone.
    auto parentObject = [](const Rend& r) -> Engine::GameObject* {
        Engine::SkinnedMeshRenderer* rend = r.get();
        Engine::Transform* parent = rend ? rend->transform()->parent() : nullptr;
        return parent ? parent->gameObject() : nullptr;
    };
    if (!BodyRend.empty())
        if (Engine::GameObject* go = parentObject(BodyRend.front())) go->SetActive(separate);
    if (Engine::GameObject* go = parentObject(overTopRend)) go->SetActive(separate);
    if (Engine::GameObject* grp = headGrp.get()) grp->SetActive(separate);
    if (separate || !isLocalAvatar()) return;
    // A new merged head has not seen earlier setHeadVisible calls, and repeating one with the same
    // value returns early, so the mode is applied here as well.
    const auto mode = m_head_visible ? Engine::ShadowCastingMode::On : Engine::ShadowCastingMode::ShadowsOnly;
    if (auto* lenses = m_stitching.GlassesLenses()) lenses->shadowCastingMode = mode;
    if (auto* head = m_stitching.Head()) {
        head->shadowCastingMode = mode;
        head->gameObject()->SetActive(false);
        head->gameObject()->SetActive(true);
    }
}

// Builds the table on first use. It does not follow later changes to the hierarchy; ResetBoneCache
// must be called for those.
const std::unordered_map<std::string, Engine::Ref<Engine::Transform>>& ChangeClothes::allChildren() {
    if (!m_bone_cache_built) ResetBoneCache();
    return _boneCache;
}

void ChangeClothes::ResetBoneCache() {
    _boneCache.clear();
    // Pre-order, so a repeated name keeps the first found depth-first.
    _boneCache.emplace(gameObject()->name(), Engine::Ref<Engine::Transform>(transform()));
    for (Engine::Transform* t : GetChildrenRecurse(Engine::Ref<Engine::Transform>(transform())))
        _boneCache.emplace(t->gameObject()->name(), Engine::Ref<Engine::Transform>(t));
    m_bone_cache_built = true;
}

// A bone whose reference no longer holds counts as not found. A miss is logged and gives null
// without rebuilding the table, so callers must test the result.
Engine::Transform* ChangeClothes::FindAChildBone(const std::string& findme) {
    const auto& table = allChildren();
    auto it = table.find(findme);
    if (it == table.end() || !it->second) {
        Engine::Debug::Log("Can't find " + findme);
        return nullptr;
    }
    return it->second.get();
}

}  // namespace Zorvik
