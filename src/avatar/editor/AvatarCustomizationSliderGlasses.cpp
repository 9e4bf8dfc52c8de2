/*
 * Edits the avatar's glasses: the item, three colours and a lens state that is stepped by the
 * optional bubble. Opening takes the avatar's values as both current and revert, and each later
 * change goes to the avatar at once with a rebuild queued. The optional bubble has an action only
 * while an item other than the first is chosen, so every change of item must be followed by
 * refreshOptionalAction. The live lens state is kept on the avatar, with m_init_state as the value
 * to restore.
 */
#include "avatar/editor/AvatarCustomizationSliderGlasses.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderGlasses, "Zorvik.AvatarCustomizationSliderGlasses");

namespace Zorvik {

void AvatarCustomizationSliderGlasses::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderGlasses>& f) {
    AddSliderSceneFields(f);
    f.Add("m_lens_change_sprite", &AvatarCustomizationSliderGlasses::m_lens_change_sprite);
    f.Add("m_shades_change_sprite", &AvatarCustomizationSliderGlasses::m_shades_change_sprite);
    f.Add("m_no_glasses_sprite", &AvatarCustomizationSliderGlasses::m_no_glasses_sprite);
}

Glasses* AvatarCustomizationSliderGlasses::avatarPart() const {
    ChangeClothes* clothes = m_avatar_clothes.get();
    return clothes ? &clothes->m_glasses : nullptr;
}

void AvatarCustomizationSliderGlasses::Wake() {
    AvatarCustomizationSlider::Wake();
    m_slider_name = LocalString::Get(LocalizedStrings::AvatarCust_2_0_Opt_Glasses).value_or(std::string());
    ensureItems(AvatarCustomizationDatabase::ItemType::Glasses);
    bindColorActions(3, &AvatarCustomizationSliderGlasses::setColor);
    m_optional_color = Engine::Color(1, 0, 0, 1);
    m_optional_icon = m_lens_change_sprite;
    m_optional_iconIndex = kLensIconIndex;
}

void AvatarCustomizationSliderGlasses::refreshOptionalAction() {
    // The first entry means no glasses and is recognised by pointer, not by content. This works
    // for bare eyes because onOpenSlider replaces a separate empty item with m_items[0].
    if (m_items.empty() || m_current_item == m_items[0]) {
        m_optional_action = nullptr;
        return;
    }
    Engine::Ref<AvatarCustomizationSliderGlasses> self(this);
    // The Ref is tested on each press, so the action does nothing once it tests false.
    m_optional_action = [self](BubbleNode2* b) {
        if (self) self->stepLens(b);
    };
}

void AvatarCustomizationSliderGlasses::stepLens(BubbleNode2* bubble) {
    Glasses* glasses = avatarPart();
    if (!glasses) return;
    const Glasses::GlassesState state = glasses->nextGlassesState();
    // The rebuild is queued before the bubble is checked, because the step must show on the avatar
    // even when there is no bubble to update.
    queueBits(RejigMask::Glasses);
    if (!bubble) return;
    // The icon announces the step after the state just returned: Transparent gets the shades
    // sprite, and Shades gets the sprite for no glasses.
    switch (state) {
        case Glasses::GlassesState::None: bubble->SetIcon(m_lens_change_sprite); break;
        case Glasses::GlassesState::Transparent: bubble->SetIcon(m_shades_change_sprite); break;
        case Glasses::GlassesState::Shades: bubble->SetIcon(m_no_glasses_sprite); break;
    }
}

void AvatarCustomizationSliderGlasses::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    Glasses* glasses = avatarPart();
    if (!glasses) return;
    m_revert_item = m_current_item = glasses->m_item ? glasses->m_item : std::make_shared<AvatarPackageItem>();
    Customizable::ColorSet& colors = partColors(*glasses);
    for (int k = 0; k < 3; ++k) {
        m_revert_colors[static_cast<std::size_t>(k)].clone(colors.at(k));
        m_current_colors[static_cast<std::size_t>(k)].clone(colors.at(k));
    }
    m_init_state = glasses->m_state;
    // Current and revert both move to the list's own first entry, which the pointer comparisons in
    // this class depend on.
    if (isEmptyItem(m_current_item.get()) && !m_items.empty()) {
        m_revert_item = m_current_item = m_items[0];
        m_item_index = 0;
    }
    refreshItemIndex();
    m_optional_icon = m_lens_change_sprite;
    // Must come after the current item is final, since that decides whether the bubble has an
    // action.
    refreshOptionalAction();
}

void AvatarCustomizationSliderGlasses::setItemIndex(std::int32_t index) {
    AvatarCustomizationSlider::setItemIndex(index);
    if (Glasses* glasses = avatarPart()) glasses->m_item = m_current_item;
    queueBits(RejigMask::Glasses);
    // Moving to or from the first entry removes or restores the lens action, so this follows the
    // base call that changes the current item.
    refreshOptionalAction();
}

void AvatarCustomizationSliderGlasses::setColor(std::size_t k, ColorCode& code) {
    m_current_colors[k].clone(code);
    if (Glasses* glasses = avatarPart()) partColors(*glasses).at(static_cast<int>(k)).clone(m_current_colors[k]);
    queueBits(RejigMask::All);
}

void AvatarCustomizationSliderGlasses::revertSliderOnly(Type type) {
    AvatarCustomizationSlider::revertSliderOnly(type);
    if (type == ItemBased) {
        // The base call settles m_current_item first; the avatar and the lens action are then
        // brought into line with it.
        if (Glasses* glasses = avatarPart()) glasses->m_item = m_current_item;
        refreshOptionalAction();
    }
}

void AvatarCustomizationSliderGlasses::onApplyChanges() {
    // The lens state on the avatar becomes the one to keep. It must be read before
    // onRevertChanges, which writes m_init_state back to the avatar.
    if (Glasses* glasses = avatarPart()) m_init_state = glasses->m_state;
    m_revert_item = m_current_item;
    for (std::size_t k = 0; k < 3; ++k) m_revert_colors[k].clone(m_current_colors[k]);
    onRevertChanges();
}

void AvatarCustomizationSliderGlasses::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    Glasses* glasses = avatarPart();
    if (!glasses) return;
    glasses->m_item = m_revert_item;
    Customizable::ColorSet& colors = partColors(*glasses);
    for (int k = 0; k < 3; ++k) colors.at(k).clone(m_revert_colors[static_cast<std::size_t>(k)]);
    glasses->m_state = m_init_state;
    // Discarding can change whether glasses are worn at all, so the lens action is worked out
    // again.
    refreshOptionalAction();
    queueBits(RejigMask::Glasses);
}

bool AvatarCustomizationSliderGlasses::hasChanges() {
    const Glasses* glasses = avatarPart();
    // A lens step alone counts as a change; m_init_state belongs to this class, so it is compared
    // here.
    return AvatarCustomizationSlider::hasChanges() || (glasses && glasses->m_state != m_init_state);
}

std::int32_t AvatarCustomizationSliderGlasses::getExpandRequirements(std::int32_t& mask) {
    // With no glasses chosen only the style choice is left, and the count returned matches the
    // single flag.
    if (m_item_index == 0) {
        mask = Style;
        return 1;
    }
    return AvatarCustomizationSlider::getExpandRequirements(mask);
}

AvatarCustomizationSlider::ColorMask AvatarCustomizationSliderGlasses::getCustomColorMask() {
    const Glasses* glasses = avatarPart();
    // Colour 2 tints the lens, so it is offered only while there is one.
    return glasses && glasses->m_state != Glasses::GlassesState::None ? Color2 : NoColor;
}

AvatarCustomizationSlider::ColorMask AvatarCustomizationSliderGlasses::getCombinedColorMask() {
    if (m_items.empty() || m_current_item == m_items[0]) return NoColor;
    // The lens colour is added outside the item's own mask: with Shades on, Color2 is offered even
    // if the item allows only Color1.
    return static_cast<ColorMask>(getCustomColorMask() | (getActionBasedColorMask() & getCurrentItemColorMask()));
}

void AvatarCustomizationSliderGlasses::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string& colors) {
    Glasses& glasses = target.m_glasses;
    std::shared_ptr<AvatarPackageItem> item;
    if (halfTheTime()) item = drawRandomItem(ensureItems(AvatarCustomizationDatabase::ItemType::Glasses), "the glasses");
    if (item && !isEmptyItem(item.get())) markAsSeen(*item);
    // Both a skipped and a failed draw end here as an empty item, so the old glasses are never
    // kept. The lens state is left as it was.
    glasses.m_item = item ? item : std::make_shared<AvatarPackageItem>();
    const std::vector<int> fields = colorFields(colors);
    if (fields.empty()) return;
    Customizable::ColorSet& set = partColors(glasses);
    // A list that is not empty must reach at least field 7, which gives colour 1; field 0 is
    // passed for all three.
    const int base[3] = {fields[7], fields[5], fields[6]};
    for (int k = 0; k < 3; ++k) {
        ColorCode c = colorOf(set.m_main, base[k], fields[0]);
        set.at(k).clone(c);
    }
}

}  // namespace Zorvik
