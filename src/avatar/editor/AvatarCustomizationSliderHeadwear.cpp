/*
 * Lets the user change the avatar's hat: its item, its pattern, two colours and whether its
 * addition shows. The item, pattern and colour handlers share one path: the slider's m_current_
 * values change, the avatar's Headwear takes them, and queueBits asks for a rebuild. A second set,
 * the m_revert_ values and m_initial_optional_state, is filled on open and on apply, and a discard
 * writes it back to the hat. onOpenSlider has to run before the handlers, since it fills both sets
 * and the pattern list.
 */
#include "avatar/editor/AvatarCustomizationSliderHeadwear.h"

#include "avatar/assembly/catalogue/MeshBoneSet.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/Headwear.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderHeadwear, "Zorvik.AvatarCustomizationSliderHeadwear");

namespace Zorvik {

void AvatarCustomizationSliderHeadwear::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderHeadwear>& f) {
    AddSliderSceneFields(f);
    f.Add("m_pattern_icon_override", &AvatarCustomizationSliderHeadwear::m_pattern_icon_override);
    f.Add("m_hat_optional_toggle_icon", &AvatarCustomizationSliderHeadwear::m_hat_optional_toggle_icon);
}

// Looks the hat up afresh on each call and gives null while the slider has no avatar clothes, so
// callers test the result before using it.
Headwear* AvatarCustomizationSliderHeadwear::avatarPart() const {
    ChangeClothes* clothes = m_avatar_clothes.get();
    return clothes ? &clothes->m_headwear : nullptr;
}

void AvatarCustomizationSliderHeadwear::Wake() {
    AvatarCustomizationSlider::Wake();
    m_slider_name = LocalString::Get(LocalizedStrings::AvatarCust_2_0_Opt_Headwear).value_or(std::string());
    ensureItems(AvatarCustomizationDatabase::ItemType::Headwear);
    bindColorActions(2, &AvatarCustomizationSliderHeadwear::setColor);
    bindPatternAction(&AvatarCustomizationSliderHeadwear::applyPattern);
    // Only the icon is set here; the action behind it comes and goes in refreshOptionalAction as
    // the item changes.
    m_optional_icon = m_hat_optional_toggle_icon;
    m_optional_iconIndex = kAdditionIconIndex;
}

void AvatarCustomizationSliderHeadwear::refreshOptionalAction() {
    // No hat is recognised by pointer, so m_current_item has to be the list's own object and not
    // an equal copy. A MeshBoneSetCount() of 1 means there is no second part to toggle.
    const bool offered = !m_items.empty() && m_current_item != m_items[0] && m_current_item &&
                         m_current_item->MeshBoneSetCount() != 1;
    if (!offered) {
        m_optional_action = nullptr;
        return;
    }
    // The action can be called after the slider is gone, hence the Ref tested on each press. It
    // flips the flag on the avatar's hat itself; the slider keeps no current copy of it.
    Engine::Ref<AvatarCustomizationSliderHeadwear> self(this);
    m_optional_action = [self](BubbleNode2*) {
        if (!self) return;
        if (Headwear* hat = self->avatarPart()) hat->m_show_addition = !hat->m_show_addition;
        self->queueBits(RejigMask::Headwear);
    };
}

void AvatarCustomizationSliderHeadwear::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    // Forgets a confirmation from an earlier opening, so that backing out cannot bring that hat
    // back.
    m_last_applied_item.reset();
    Headwear* hat = avatarPart();
    if (!hat) return;
    m_revert_item = m_current_item = hat->m_item ? hat->m_item : std::make_shared<AvatarPackageItem>();
    const MeshBoneSet* mesh = mainMesh(m_current_item.get());
    // Chooses the group whose patterns are listed further down: an empty name for an item without
    // a mesh, the unique-texture tag for a mesh with its own texture, otherwise the mesh's group.
    // Under the unique tag the current pattern becomes a blank Pattern instead of the hat's first
    // one.
    m_current_pattern_group = !mesh                      ? std::string()
                              : mesh->hasUniqueTexture() ? std::string(ItemCustomizable::c_unique_tex_tag)
                                                         : mesh->m_pattern_group;
    if (m_current_pattern_group != ItemCustomizable::c_unique_tex_tag)
        m_revert_pattern = m_current_pattern = firstPattern(*hat);
    else
        m_revert_pattern = m_current_pattern = std::make_shared<Zorvik::Pattern>();
    Customizable::ColorSet& colors = partColors(*hat);
    for (int k = 0; k < 2; ++k) {
        m_revert_colors[static_cast<std::size_t>(k)].clone(colors.at(k));
        m_current_colors[static_cast<std::size_t>(k)].clone(colors.at(k));
    }
    m_initial_optional_state = hat->m_show_addition;
    // Swaps a blank item for the list's own first entry. Other methods compare m_current_item with
    // m_items[0] by pointer, so without the swap a bare head would count as wearing a hat.
    if (isEmptyItem(m_current_item.get()) && !m_items.empty()) {
        m_revert_item = m_current_item = m_items[0];
        m_item_index = 0;
    }
    AvatarCustomizationDatabase* db = database();
    m_patterns = db ? db->getAllPatterns(m_current_pattern_group, false) : std::vector<std::shared_ptr<Zorvik::Pattern>>{};
    // Replaces the hat's pattern with the equal object from the list, for current and revert
    // alike; without a match the hat's own pattern stays.
    for (const auto& p : m_patterns)
        if (p && p->isSameAs(*m_current_pattern)) m_revert_pattern = m_current_pattern = p;
    refreshOptionalAction();
    refreshItemIndex();
    refreshPatternIndex();
}

// The index is a position in m_items. The hat takes m_current_item after the base call, and the
// pattern then follows the new item's main mesh. An item change queues Headwear alone, whereas
// pattern and colour changes queue All.
void AvatarCustomizationSliderHeadwear::setItemIndex(std::int32_t index) {
    AvatarCustomizationSlider::setItemIndex(index);
    if (Headwear* hat = avatarPart()) hat->m_item = m_current_item;
    refreshPattern(mainMesh(m_items[static_cast<std::size_t>(index)].get()));
    queueBits(RejigMask::Headwear);
    refreshOptionalAction();
}

void AvatarCustomizationSliderHeadwear::setPatternIndex(std::int32_t index) {
    AvatarCustomizationSlider::setPatternIndex(index);
    if (Headwear* hat = avatarPart()) setFirstPattern(*hat, m_current_pattern);
    refreshPattern(mainMesh(m_current_item.get()));
    queueBits(RejigMask::All);
}

void AvatarCustomizationSliderHeadwear::applyPattern(const Zorvik::Pattern& pattern) {
    // The pattern arrives as a plain reference; catalogueEntry() supplies the shared object that
    // is kept as current and passed to the hat.
    m_current_pattern = catalogueEntry(pattern);
    if (Headwear* hat = avatarPart()) setFirstPattern(*hat, m_current_pattern);
    queueBits(RejigMask::All);
}

void AvatarCustomizationSliderHeadwear::setColor(std::size_t k, ColorCode& code) {
    // k is 0 or 1, since Wake binds two colours. The slider's copy is made first and the hat is
    // filled from it.
    m_current_colors[k].clone(code);
    if (Headwear* hat = avatarPart()) partColors(*hat).at(static_cast<int>(k)).clone(m_current_colors[k]);
    queueBits(RejigMask::All);
}

// Marks the item revertSliderOnly() goes back to. m_revert_item stays as it was, so a full discard
// still reaches further back: opened on A, confirmed B, arrows moved to C, backing out gives B and
// a discard gives A.
void AvatarCustomizationSliderHeadwear::onConfirmSelection() { m_last_applied_item = m_current_item; }

void AvatarCustomizationSliderHeadwear::revertSliderOnly(Type type) {
    // Backing out of the pattern arrows restores nothing.
    if (type != ItemBased) return;
    m_current_item = m_last_applied_item ? m_last_applied_item : m_revert_item;
    refreshItemIndex();
    refreshPattern(mainMesh(m_current_item.get()));
    if (Headwear* hat = avatarPart()) hat->m_item = m_current_item;
    queueBits(RejigMask::All);
}

// Makes the current values the new revert point, then has onRevertChanges() write them to the hat.
// The copies must come first, or that call would undo the changes being applied. The addition's
// state is read from the hat, where the toggle left it.
void AvatarCustomizationSliderHeadwear::onApplyChanges() {
    m_revert_item = m_current_item;
    for (std::size_t k = 0; k < 2; ++k) m_revert_colors[k].clone(m_current_colors[k]);
    m_revert_pattern = m_current_pattern;
    if (Headwear* hat = avatarPart()) m_initial_optional_state = hat->m_show_addition;
    onRevertChanges();
}

// Also runs as the last step of onApplyChanges(), so anything added here happens on apply as well
// as on discard.
void AvatarCustomizationSliderHeadwear::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    Headwear* hat = avatarPart();
    if (!hat) return;
    hat->m_item = m_revert_item;
    Customizable::ColorSet& colors = partColors(*hat);
    for (int k = 0; k < 2; ++k) colors.at(k).clone(m_revert_colors[static_cast<std::size_t>(k)]);
    setFirstPattern(*hat, m_revert_pattern);
    hat->m_show_addition = m_initial_optional_state;
    refreshOptionalAction();
    queueBits(RejigMask::Headwear);
}

bool AvatarCustomizationSliderHeadwear::hasChanges() {
    const Headwear* hat = avatarPart();
    // The toggle changes nothing but the hat, so its flag needs a comparison of its own beside the
    // base class's test.
    return AvatarCustomizationSlider::hasChanges() || (hat && hat->m_show_addition != m_initial_optional_state);
}

std::int32_t AvatarCustomizationSliderHeadwear::getExpandRequirements(std::int32_t& mask) {
    if (m_item_index == 0) {
        mask = Style;
        return 1;
    }
    return AvatarCustomizationSlider::getExpandRequirements(mask);
}

AvatarCustomizationSlider::ColorMask AvatarCustomizationSliderHeadwear::getCombinedColorMask() {
    if (m_items.empty() || m_current_item == m_items[0]) return NoColor;
    std::int32_t mask = AvatarCustomizationSlider::getCombinedColorMask();
    const Headwear* hat = avatarPart();
    // The AND can only take colours away: if the combined mask holds colours 1 and 2 and the main
    // mesh's pattern uses colour 1 alone, hiding the addition leaves colour 1.
    if (hat && !hat->m_show_addition) mask &= getMainMeshPatternCombinedColorMask();
    return static_cast<ColorMask>(mask);
}

// No hat can come from the first toss or from drawing an empty item; pattern and colours are
// touched only for a real one. If the draw gives null, the target keeps the hat it had.
void AvatarCustomizationSliderHeadwear::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string&) {
    Headwear& hat = target.m_headwear;
    if (!halfTheTime()) {
        hat.m_item = std::make_shared<AvatarPackageItem>();
        return;
    }
    std::shared_ptr<AvatarPackageItem> item = drawRandomItem(ensureItems(AvatarCustomizationDatabase::ItemType::Headwear), "the headwear");
    if (!item) return;
    hat.m_item = item;
    if (isEmptyItem(item.get())) return;
    markAsSeen(*item);
    takeGroupsFirstPattern(hat, *item, true);
    randomiseFromMainSet(partColors(hat));
}

}  // namespace Zorvik
