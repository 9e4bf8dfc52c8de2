/*
 * Puts a ready-made look on a ChangeClothes by taking fields in turn from a local copy of the
 * text, so the same archetype can be applied again. Nose, jaw, brows, eyelids, cheeks, ears and
 * lips go through their own setCustomization; the remaining fields are written straight into the
 * members. Hair must come before the eyebrows, which copy its main colour.
 */
#include "avatar/assembly/definition/ArchetypeBase.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/DefinitionText.h"

namespace Zorvik {

void ArchetypeBase::applyArchetype(ChangeClothes& c) const {
    AvatarCustomizationDatabase* db = Customizable::database();
    std::string def = m_head_definition;
    auto next = [&def] { return Customizable::getNextSubstring(def); };
    auto id = [&] { return next().value_or(PackageItem::C_NULL_ID); };
    // An absent field counts as 0, while text that is present has to parse as a byte.
    auto byte = [&] {
        const auto f = next();
        return f ? DefinitionText::ParseByte(*f) : std::uint8_t(0);
    };
    auto item = [&](AvatarCustomizationDatabase::ItemType type, const std::string& item_id) {
        return db ? db->getPackageItem(type, item_id) : std::make_shared<AvatarPackageItem>();
    };

    // setCustomization expects a delimited block, so each bare id gets its '!' back. The order of
    // this list is the order of the fields in the text.
    for (BlendShapeBased* part : {&c.m_nose, &c.m_jaw, &c.m_brows, &c.m_eyelids, &c.m_cheeks, &c.m_ears}) {
        std::string block = id() + Customizable::delimiter;
        part->setCustomization(block);
    }
    {
        // The lips' block holds a colour after the id, so the present colour is handed back in;
        // its base is replaced further down by setBaseCode.
        std::string block = id() + Customizable::delimiter + c.m_lips.m_color.ToString() + Customizable::delimiter;
        c.m_lips.setCustomization(block);
    }
    c.m_age_index = byte();
    c.m_body_type_index = byte();
    c.m_skin_color_index = byte();

    c.m_hair.m_item = item(AvatarCustomizationDatabase::ItemType::Hair, id());
    {
        // Named reads fix the order, base before brightness; as call arguments their order would
        // be unspecified. Fields "3!10!" give getColor(3, 10).
        const int base = byte();
        const int brightness = byte();
        auto set = db ? db->getColorSet("HairColor") : nullptr;
        if (c.m_hair.m_colors.empty()) c.m_hair.m_colors.emplace_back();
        c.m_hair.m_colors[0].m_main = set ? set->getColor(base, brightness) : ColorCode(nullptr);
    }
    c.m_hair.refreshBandInformation();

    {
        const std::string name = id();
        if (c.m_eyebrows.m_patterns.empty()) c.m_eyebrows.m_patterns.emplace_back();
        c.m_eyebrows.m_patterns[0] = db ? db->getPattern(Eyebrows::c_group_name, name) : std::make_shared<Pattern>();
        if (c.m_eyebrows.m_colors.empty()) c.m_eyebrows.m_colors.emplace_back();
        c.m_eyebrows.m_colors[0].m_main.clone(c.m_hair.m_colors[0].m_main);
    }
    c.m_has_lashes = next().value_or("") == "1";
    {
        const std::string eyes = id();
        c.m_eyes.m_blend_set = db ? db->getBlendShapeSet(c.m_eyes.m_group_name, eyes) : std::make_shared<BlendShapeSet>();
    }
    c.m_eyes.m_color.setBaseCode(byte(), true);
    c.m_eyes.m_color2.setBaseCode(byte(), true);
    c.m_lips.m_color.setBaseCode(byte(), true);

    // After "n" the block is over: colour and stubble fields are taken only for another id, so the
    // glasses field follows at once.
    if (const std::string facial = id(); facial != "n") {
        c.m_facial_hair.m_item = item(AvatarCustomizationDatabase::ItemType::FacialHair, facial);
        if (c.m_facial_hair.m_colors.empty()) c.m_facial_hair.m_colors.emplace_back();
        c.m_facial_hair.m_colors[0].m_main.setBaseCode(byte(), false);
        c.m_facial_hair.m_colors[0].m_main.setBrightnessCode(byte(), true);
        c.m_facial_hair.m_show_stubble = next().value_or("") == "1";
    } else {
        c.m_facial_hair.init();
    }

    if (const std::string glasses = id(); glasses != "n") {
        c.m_glasses.m_item = item(AvatarCustomizationDatabase::ItemType::Glasses, glasses);
        if (c.m_glasses.m_colors.empty()) c.m_glasses.m_colors.emplace_back();
        c.m_glasses.m_colors[0].m_main.setBaseCode(byte(), false);
        c.m_glasses.m_colors[0].m_main.setBrightnessCode(byte(), true);
        const auto state = next();
        c.m_glasses.m_state = static_cast<Glasses::GlassesState>(state ? DefinitionText::ParseInt(*state) : 0);
    } else {
        c.m_glasses.init();
    }
}

}  // namespace Zorvik
