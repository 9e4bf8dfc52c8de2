/*
 * Puts the chosen footwear and its three colours on the avatar as the user browses, and keeps a
 * second set of values to return to. Opening fills both sets from the avatar; item, pattern and
 * colour changes then update the current values, copy them to the avatar and queue a footwear
 * rebuild. Applying copies the current item and colours over the revert ones and runs the revert
 * path, so both ways of finishing write the avatar in one place.
 */
#include "avatar/editor/AvatarCustomizationSliderFootwear.h"

#include "avatar/assembly/catalogue/MeshBoneSet.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/FootWear.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderFootwear, "Zorvik.AvatarCustomizationSliderFootwear");

namespace Zorvik {

void AvatarCustomizationSliderFootwear::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderFootwear>& f) {
    AddSliderSceneFields(f);
}

FootWear* AvatarCustomizationSliderFootwear::avatarPart() const {
    // Looked up afresh on each call, so callers hold the pointer only briefly and must test it for
    // null, which means there is no avatar definition.
    ChangeClothes* clothes = m_avatar_clothes.get();
    return clothes ? &clothes->m_footwear : nullptr;
}

void AvatarCustomizationSliderFootwear::Wake() {
    AvatarCustomizationSlider::Wake();
    // A missing text gives an empty name and not a failure.
    m_slider_name = LocalString::Get(LocalizedStrings::AvatarCust_2_0_Opt_Footwear).value_or(std::string());
    ensureItems(AvatarCustomizationDatabase::ItemType::Footwear);
    bindColorActions(3, &AvatarCustomizationSliderFootwear::setColor);
    bindPatternAction(&AvatarCustomizationSliderFootwear::applyPattern);
}

void AvatarCustomizationSliderFootwear::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    FootWear* shoes = avatarPart();
    if (!shoes) return;
    // Footwear without an item is represented by a new empty item, so the current and revert items
    // are not null after opening.
    m_revert_item = m_current_item = shoes->m_item ? shoes->m_item : std::make_shared<AvatarPackageItem>();
    Customizable::ColorSet& colors = partColors(*shoes);
    for (int k = 0; k < 3; ++k) {
        m_revert_colors[static_cast<std::size_t>(k)].clone(colors.at(k));
        m_current_colors[static_cast<std::size_t>(k)].clone(colors.at(k));
    }
    refreshItemIndex();
}

void AvatarCustomizationSliderFootwear::setItemIndex(std::int32_t index) {
    // The base call comes first because m_current_item is read on the next line. The index must be
    // a valid position in m_items, which is indexed with it below.
    AvatarCustomizationSlider::setItemIndex(index);
    if (FootWear* shoes = avatarPart()) shoes->m_item = m_current_item;
    refreshPattern(mainMesh(m_items[static_cast<std::size_t>(index)].get()));
    queueBits(RejigMask::Footwear);
    // Cleared after refreshPattern so that the list ends up empty whatever that call did, which
    // leaves no patterns to step through.
    m_patterns.clear();
}

void AvatarCustomizationSliderFootwear::applyPattern(const Zorvik::Pattern& pattern) {
    // The current pattern is taken from catalogueEntry and not from the argument, and that same
    // entry is what the avatar receives.
    m_current_pattern = catalogueEntry(pattern);
    if (FootWear* shoes = avatarPart()) setFirstPattern(*shoes, m_current_pattern);
    queueBits(RejigMask::Footwear);
}

void AvatarCustomizationSliderFootwear::setColor(std::size_t k, ColorCode& code) {
    m_current_colors[k].clone(code);
    if (FootWear* shoes = avatarPart()) partColors(*shoes).at(static_cast<int>(k)).clone(m_current_colors[k]);
    queueBits(RejigMask::Footwear);
}

void AvatarCustomizationSliderFootwear::revertSliderOnly(Type type) {
    AvatarCustomizationSlider::revertSliderOnly(type);
    // Only backing out of the item arrows touches the avatar's item; colours stay as chosen.
    if (type == ItemBased)
        if (FootWear* shoes = avatarPart()) shoes->m_item = m_current_item;
}

void AvatarCustomizationSliderFootwear::onApplyChanges() {
    m_revert_item = m_current_item;
    // Saved before onRevertChanges, which copies the revert colours onto the avatar and would
    // otherwise undo the user's choice.
    for (std::size_t k = 0; k < 3; ++k) m_revert_colors[k].clone(m_current_colors[k]);
    onRevertChanges();
}

void AvatarCustomizationSliderFootwear::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    FootWear* shoes = avatarPart();
    if (!shoes) return;
    shoes->m_item = m_revert_item;
    Customizable::ColorSet& colors = partColors(*shoes);
    for (int k = 0; k < 3; ++k) colors.at(k).clone(m_revert_colors[static_cast<std::size_t>(k)]);
    queueBits(RejigMask::Footwear);
}

AvatarCustomizationSlider::ColorMask AvatarCustomizationSliderFootwear::getCombinedColorMask() {
    const Type type = getSliderType();
    // An item or pattern whose identifier is "NULL" stands for none, so there is nothing to
    // colour.
    if ((type == ItemBased && m_current_item && m_current_item->m_id == "NULL") ||
        (type == PatternBased && m_current_pattern && m_current_pattern->m_name == "NULL"))
        return NoColor;
    // Custom colours are offered regardless, the others only if both the action and the item allow
    // them. With custom Color1, action Color1 and Color2, and item Color2 and Color3, the result
    // is Color1 and Color2.
    return static_cast<ColorMask>(getCustomColorMask() | (getActionBasedColorMask() & getCurrentItemColorMask()));
}

void AvatarCustomizationSliderFootwear::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string&) {
    FootWear& shoes = target.m_footwear;
    // A failed draw keeps the present footwear, though the colours below are still randomised.
    if (std::shared_ptr<AvatarPackageItem> item = drawRandomItem(ensureItems(AvatarCustomizationDatabase::ItemType::Footwear), "the footwear")) {
        shoes.m_item = item;
        if (!isEmptyItem(item.get())) {
            markAsSeen(*item);
            // The pattern has to follow the new item, so it is taken only after a real item is put
            // on; an empty item leaves the pattern alone.
            takeGroupsFirstPattern(shoes, *item, false);
        }
    }
    randomiseFromMainSet(partColors(shoes));
}

}  // namespace Zorvik
