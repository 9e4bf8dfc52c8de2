/*
 * Runs the editing of one garment, with derived classes supplying which part of the avatar it is,
 * its item type and its rebuild bits. Three levels of state are kept: the current choice, which is
 * mirrored on the avatar, the last item and pattern confirmed from the arrows, and the revert
 * values. Backing out of the arrows returns to the confirmed level, while discarding returns to
 * the revert values. Applying overwrites the revert values with the current ones and then runs the
 * discard path to write them out.
 */
#include "avatar/editor/AvatarCustomizationSliderGarment.h"

#include "avatar/assembly/catalogue/MeshBoneSet.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/OutfitSingle.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "foundation/LocalString.h"

namespace Zorvik {

OutfitSingle* AvatarCustomizationSliderGarment::avatarPart() const {
    ChangeClothes* clothes = m_avatar_clothes.get();
    // part() needs a definition to refer into, so the null case is settled here and callers test
    // the pointer.
    return clothes ? &part(*clothes) : nullptr;
}

void AvatarCustomizationSliderGarment::Wake() {
    AvatarCustomizationSlider::Wake();
    m_slider_name = LocalString::Get(nameId()).value_or(std::string());
    ensureItems(itemType());
    AvatarCustomizationDatabase* db = database();
    bindColorActions(3, &AvatarCustomizationSliderGarment::setColor);
    bindPatternAction(&AvatarCustomizationSliderGarment::applyPattern);
    if (db) m_patterns = db->getAllPatterns(m_current_pattern_group, false);
}

void AvatarCustomizationSliderGarment::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    // Confirmations from an earlier opening are dropped, so backing out before a new one falls
    // back to the revert values.
    m_last_applied_item.reset();
    m_last_applied_pattern.reset();
    OutfitSingle* garment = avatarPart();
    if (!garment) return;
    m_revert_item = m_current_item = garment->m_item ? garment->m_item : std::make_shared<AvatarPackageItem>();
    m_revert_pattern = m_current_pattern = firstPattern(*garment);
    const MeshBoneSet* mesh = mainMesh(m_current_item.get());
    // A mesh with its own texture gets the special tag instead of the pattern's group, and the tag
    // leads to an empty pattern list below.
    m_current_pattern_group = mesh && mesh->hasUniqueTexture() ? std::string(ItemCustomizable::c_unique_tex_tag) : m_current_pattern->m_group;
    Customizable::ColorSet& colors = partColors(*garment);
    for (int k = 0; k < 3; ++k) {
        m_revert_colors[static_cast<std::size_t>(k)].clone(colors.at(k));
        m_current_colors[static_cast<std::size_t>(k)].clone(colors.at(k));
    }
    AvatarCustomizationDatabase* db = database();
    m_patterns = db && m_current_pattern_group != ItemCustomizable::c_unique_tex_tag
                     ? db->getAllPatterns(m_current_pattern_group, false)
                     : std::vector<std::shared_ptr<Zorvik::Pattern>>{};
    // Use the catalogue's own entry of the pattern, so its arrows find it.
    for (const auto& p : m_patterns)
        if (p && p->isSameAs(*m_current_pattern)) m_revert_pattern = m_current_pattern = p;
    // Where the first entry means none, an empty garment is moved onto that entry, so current and
    // revert refer to the list's own object.
    if (firstItemIsNone() && isEmptyItem(m_current_item.get()) && !m_items.empty()) {
        m_revert_item = m_current_item = m_items[0];
        m_item_index = 0;
    }
    // Both indexes are worked out last, once the items, the pattern list and the current choices
    // are final.
    refreshItemIndex();
    refreshPatternIndex();
}

void AvatarCustomizationSliderGarment::setItemIndex(std::int32_t index) {
    AvatarCustomizationSlider::setItemIndex(index);
    if (OutfitSingle* garment = avatarPart()) garment->m_item = m_current_item;
    // The new item may need other patterns, so they are refreshed from its mesh. The index must be
    // a valid position in m_items.
    refreshPattern(mainMesh(m_items[static_cast<std::size_t>(index)].get()));
    queueBits(itemBits());
}

void AvatarCustomizationSliderGarment::setPatternIndex(std::int32_t index) {
    AvatarCustomizationSlider::setPatternIndex(index);
    // The base call has to set m_current_pattern before it is copied to the garment.
    if (OutfitSingle* garment = avatarPart()) setFirstPattern(*garment, m_current_pattern);
    refreshPattern(mainMesh(m_current_item.get()));
    queueBits(patternBits());
}

void AvatarCustomizationSliderGarment::applyPattern(const Zorvik::Pattern& pattern) {
    m_current_pattern = catalogueEntry(pattern);
    if (OutfitSingle* garment = avatarPart()) setFirstPattern(*garment, m_current_pattern);
    queueBits(patternBits());
}

void AvatarCustomizationSliderGarment::setColor(std::size_t k, ColorCode& code) {
    m_current_colors[k].clone(code);
    if (OutfitSingle* garment = avatarPart()) partColors(*garment).at(static_cast<int>(k)).clone(m_current_colors[k]);
    queueBits(colorBits());
}

void AvatarCustomizationSliderGarment::onConfirmSelection() {
    // Item and pattern are remembered together, whichever of the two was being browsed.
    m_last_applied_item = m_current_item;
    m_last_applied_pattern = m_current_pattern;
}

void AvatarCustomizationSliderGarment::revertSliderOnly(Type type) {
    OutfitSingle* garment = avatarPart();
    if (type == PatternBased) {
        // Opened on A, confirmed B, now looking at C: backing out gives B. Without a confirmation
        // it gives A.
        m_current_pattern = m_last_applied_pattern ? m_last_applied_pattern : m_revert_pattern;
        refreshPatternIndex();
        if (garment) setFirstPattern(*garment, m_current_pattern);
    } else if (type == ItemBased) {
        m_current_item = m_last_applied_item ? m_last_applied_item : m_revert_item;
        refreshItemIndex();
        // Restoring the item also refreshes the pattern, as browsing may have moved to an item
        // with different patterns.
        refreshPattern(mainMesh(m_current_item.get()));
        if (garment) garment->m_item = m_current_item;
    }
    if (type == PatternBased || type == ItemBased) queueBits(RejigMask::All);
}

void AvatarCustomizationSliderGarment::onApplyChanges() {
    m_revert_item = m_current_item;
    for (std::size_t k = 0; k < 3; ++k) m_revert_colors[k].clone(m_current_colors[k]);
    // All revert values must be in place before onRevertChanges, which writes them to the garment.
    m_revert_pattern = m_current_pattern;
    onRevertChanges();
}

void AvatarCustomizationSliderGarment::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    OutfitSingle* garment = avatarPart();
    if (!garment) return;
    garment->m_item = m_revert_item;
    Customizable::ColorSet& colors = partColors(*garment);
    for (int k = 0; k < 3; ++k) colors.at(k).clone(m_revert_colors[static_cast<std::size_t>(k)]);
    setFirstPattern(*garment, m_revert_pattern);
    queueBits(revertBits());
}

void AvatarCustomizationSliderGarment::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string& colors) {
    OutfitSingle& garment = part(target);
    // A garment that cannot be left off is always worn; the halfTheTime call is reached only when
    // the first item means none.
    const bool wear = !firstItemIsNone() || halfTheTime();
    if (wear) {
        const std::string what = "the " + LocalString::Get(nameId()).value_or(std::string("garment"));
        // If nothing can be drawn the garment keeps its item and pattern, but its colours may
        // still change below.
        if (std::shared_ptr<AvatarPackageItem> item = drawRandomItem(ensureItems(itemType()), what)) {
            garment.m_item = item;
            if (!isEmptyItem(item.get())) {
                markAsSeen(*item);
                takeGroupsFirstPattern(garment, *item, false);
            }
        }
    } else {
        garment.m_item = std::make_shared<AvatarPackageItem>();
    }
    const std::vector<int> fields = colorFields(colors);
    // Without colour fields the garment keeps its colours, while the item chosen above stays.
    if (fields.empty()) return;
    Customizable::ColorSet& set = partColors(garment);
    // A list that is not empty must reach at least field 6 and the field named by colorField().
    // Field 0 is shared by all three colours as the last argument of colorOf.
    const int base[3] = {fields[static_cast<std::size_t>(colorField())], fields[5], fields[6]};
    for (int k = 0; k < 3; ++k) {
        ColorCode c = colorOf(set.m_main, base[k], fields[0]);
        set.at(k).clone(c);
    }
}

}  // namespace Zorvik
