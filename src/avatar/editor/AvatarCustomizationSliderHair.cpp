/*
 * Edits the avatar's hair item and a single hair colour that also paints the beard and eyebrows.
 * Because trying a colour overwrites all three, opening saves the beard and eyebrow colours
 * separately, and discarding gives each its own back. Applying stores the hair colour as the
 * revert colour of all three before running the discard path. Whenever the hair item is replaced,
 * the band information is refreshed straight after. The random choice works on the definition it
 * is given, using lists of item positions set in the scene.
 */
#include "avatar/editor/AvatarCustomizationSliderHair.h"

#include "avatar/assembly/catalogue/MeshBoneSet.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderHair, "Zorvik.AvatarCustomizationSliderHair");

namespace Zorvik {

void AvatarCustomizationSliderHair::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderHair>& f) {
    AddSliderSceneFields(f);
    f.Add("m_Male_Random", &AvatarCustomizationSliderHair::m_Male_Random);
    f.Add("m_Female_Random", &AvatarCustomizationSliderHair::m_Female_Random);
}

void AvatarCustomizationSliderHair::Wake() {
    AvatarCustomizationSlider::Wake();
    m_slider_name = LocalString::Get(LocalizedStrings::AvatarCust_2_0_Opt_Hair).value_or(std::string());
    ensureItems(AvatarCustomizationDatabase::ItemType::Hair);
    bindColorAction(&AvatarCustomizationSliderHair::setColor);
}

void AvatarCustomizationSliderHair::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    m_revert_item = m_current_item = clothes->m_hair.m_item ? clothes->m_hair.m_item : std::make_shared<AvatarPackageItem>();
    ColorCode& hair = partColors(clothes->m_hair).m_main;
    m_revert_colors[0].clone(hair);
    m_current_colors[0].clone(hair);
    refreshItemIndex();
    // With brown hair and a grey beard, trying red turns both red; these copies are what let a
    // discard return brown and grey.
    m_revert_facial_hair_color.clone(partColors(clothes->m_facial_hair).m_main);
    m_revert_eyebrows_color.clone(partColors(clothes->m_eyebrows).m_main);
}

void AvatarCustomizationSliderHair::setItemIndex(std::int32_t index) {
    AvatarCustomizationSlider::setItemIndex(index);
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        clothes->m_hair.m_item = m_current_item;
        // Has to follow the assignment, as the band information must match the item now worn.
        clothes->m_hair.refreshBandInformation();
    }
    refreshPattern(mainMesh(m_current_item.get()));
    queueBits(RejigMask::Hair);
}

void AvatarCustomizationSliderHair::setColor(ColorCode& code) {
    m_current_colors[0].clone(code);
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        partColors(clothes->m_hair).m_main.clone(m_current_colors[0]);
        partColors(clothes->m_facial_hair).m_main.clone(m_current_colors[0]);
        partColors(clothes->m_eyebrows).m_main.clone(m_current_colors[0]);
    }
    // One colour change touches hair, beard and eyebrows, so more than the hair has to be rebuilt.
    queueBits(RejigMask::All);
}

void AvatarCustomizationSliderHair::revertSliderOnly(Type type) {
    AvatarCustomizationSlider::revertSliderOnly(type);
    // Only backing out of the item arrows puts an item back on the avatar; for other types the
    // base call is enough.
    if (type != ItemBased) return;
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        clothes->m_hair.m_item = m_current_item;
        clothes->m_hair.refreshBandInformation();
    }
}

void AvatarCustomizationSliderHair::onApplyChanges() {
    m_revert_item = m_current_item;
    m_revert_colors[0].clone(m_current_colors[0]);
    // The beard and eyebrows take the hair colour as their new revert colour, so onRevertChanges
    // writes one colour to all three.
    m_revert_eyebrows_color.clone(m_current_colors[0]);
    m_revert_facial_hair_color.clone(m_current_colors[0]);
    onRevertChanges();
}

void AvatarCustomizationSliderHair::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    clothes->m_hair.m_item = m_revert_item;
    clothes->m_hair.refreshBandInformation();
    partColors(clothes->m_hair).m_main.clone(m_revert_colors[0]);
    partColors(clothes->m_facial_hair).m_main.clone(m_revert_facial_hair_color);
    partColors(clothes->m_eyebrows).m_main.clone(m_revert_eyebrows_color);
    // These bits cover the three parts whose colours were just restored.
    queueBits(RejigMask::Hair | RejigMask::Eyebrows | RejigMask::FacialHair);
}

int AvatarCustomizationSliderHair::drawBaseColor(int age_index) {
    int base = StrongRandom::GetInt(8);
    // From age index 2 up, a draw of 26 or more forces grey, while 25 or less keeps the base drawn
    // above, which may itself be grey.
    if (age_index >= 2) {
        if (StrongRandom::GetInt(100) >= 26) base = kGreyBase;
    } else if (base == kGreyBase) {
        // Younger avatars never keep a drawn grey. With other at 3, a chance draw of 10 gives base
        // 3 and a draw of 60 gives 7; a base that was not grey is left alone.
        const int other = StrongRandom::GetInt(6);
        base = StrongRandom::GetInt(100) < 26 ? other : 7;
    }
    return base;
}

void AvatarCustomizationSliderHair::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string&) {
    AvatarCustomizationDatabase* db = database();
    ensureItems(AvatarCustomizationDatabase::ItemType::Hair);
    // Without a database, or with a body type index past its end, the m_Male_Random list is used.
    const bool bust = db && target.m_body_type_index < db->m_body_types.size() && db->m_body_types[target.m_body_type_index].m_boobies > 0;
    const std::vector<std::int32_t>& positions = bust ? m_Female_Random : m_Male_Random;
    std::int32_t at = 0;
    if (drawRandomIndex(positions.size(), bust ? "the hair (m_Female_Random)" : "the hair (m_Male_Random)", at)) {
        const std::int32_t index = positions[static_cast<std::size_t>(at)];
        // The scene's positions may not fit the loaded list: position 12 in a list of 10 items is
        // skipped, and the avatar keeps its hair item and only goes on to the colour.
        if (index >= 0 && static_cast<std::size_t>(index) < m_items.size() && m_items[static_cast<std::size_t>(index)]) {
            target.m_hair.m_item = m_items[static_cast<std::size_t>(index)];
            markAsSeen(*target.m_hair.m_item);
            target.m_hair.refreshBandInformation();
        }
    }
    const int base = drawBaseColor(target.m_age_index);
    ColorCode& hair = partColors(target.m_hair).m_main;
    // Without a colour set there is nothing to draw from, so all three colours stay, though the
    // hair item may already have changed.
    if (!hair.m_color_set) return;
    const int size = ColorWheelColorSet::Count(hair.m_color_set->m_brightness_size);
    // Brightness leaves out the first quarter of the range: a size of 8 gives a span of 6 and an
    // offset of 2, so a draw of 0 becomes 2. A size of 1 gives a span of 0, which skips the draw
    // and yields 0.
    const int span = 3 * size / 4;
    const int brightness = (span > 0 ? StrongRandom::GetInt(span) : 0) + size / 4;
    ColorCode chosen = hair.m_color_set->getColor(base, brightness);
    hair.clone(chosen);
    // Beard and eyebrows get the very colour chosen for the hair, not draws of their own.
    partColors(target.m_facial_hair).m_main.clone(chosen);
    partColors(target.m_eyebrows).m_main.clone(chosen);
}

}  // namespace Zorvik
