/*
 * Adds two eye colours and a lash toggle to the shared blend-shape slider. Opening copies the
 * avatar's colours and lashes into the slider; later edits go straight to the avatar and queue an
 * eye rebuild. Lashes have no current copy here: the avatar holds the live state and m_lashes the
 * saved one, so comparing them reveals a change.
 */
#include "avatar/editor/AvatarCustomizationSliderEyes.h"

#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderEyes, "Zorvik.AvatarCustomizationSliderEyes");

namespace Zorvik {

namespace {

// Returns a reference into the clothes, so cloning into it edits the avatar. Index 0 is the first
// colour; any other index gives the second.
ColorCode& EyeColor(ChangeClothes& clothes, std::size_t k) { return k == 0 ? clothes.m_eyes.m_color : clothes.m_eyes.m_color2; }

}  // namespace

void AvatarCustomizationSliderEyes::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderEyes>& f) {
    AddSliderSceneFields(f);
    f.Add("m_lashes_icon_on", &AvatarCustomizationSliderEyes::m_lashes_icon_on);
    f.Add("m_lashes_icon_off", &AvatarCustomizationSliderEyes::m_lashes_icon_off);
}

BlendShapeBased& AvatarCustomizationSliderEyes::part(ChangeClothes& clothes) const { return clothes.m_eyes; }

std::uint32_t AvatarCustomizationSliderEyes::shapeRejigBit() const { return RejigMask::Eyes; }

void AvatarCustomizationSliderEyes::Wake() {
    AvatarCustomizationSliderBlendShape::Wake();
    bindColorActions(2, &AvatarCustomizationSliderEyes::setEyeColor);
    Engine::Ref<AvatarCustomizationSliderEyes> self(this);
    if (AvatarCustomizationMenu2::exists()) m_optional_color = AvatarCustomizationMenu2::instance()->m_square_bg_color;
    m_optional_action = [self](BubbleNode2* b) {
        if (self) self->toggleLashes(b);
    };
}

void AvatarCustomizationSliderEyes::showLashesIcon(bool on) {
    // Sets only the stored icon and its index, which must agree: 34 for on, 35 for off. A bubble
    // already on screen has to be updated separately, as toggleLashes() does.
    m_optional_icon = on ? m_lashes_icon_on : m_lashes_icon_off;
    m_optional_iconIndex = on ? kLashesOnIconIndex : kLashesOffIconIndex;
}

void AvatarCustomizationSliderEyes::onOpenSlider() {
    AvatarCustomizationSliderBlendShape::onOpenSlider();
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    m_lashes = clothes->m_has_lashes;
    showLashesIcon(m_lashes);
    for (std::size_t k = 0; k < 2; ++k) {
        m_current_colors[k].clone(EyeColor(*clothes, k));
        m_revert_colors[k].clone(EyeColor(*clothes, k));
    }
}

void AvatarCustomizationSliderEyes::setEyeColor(std::size_t k, ColorCode& code) {
    m_current_colors[k].clone(code);
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        EyeColor(*clothes, k).clone(m_current_colors[k]);
        clothes->queueRejig(RejigMask::Eyes);
    }
}

void AvatarCustomizationSliderEyes::toggleLashes(BubbleNode2* bubble) {
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    // m_lashes is left alone on purpose: it is what hasChanges() compares with and what a revert
    // restores. Opened with lashes on, one tap counts as a change and a second tap cancels it.
    clothes->m_has_lashes = !clothes->m_has_lashes;
    clothes->queueRejig(RejigMask::Eyes);
    const bool on = clothes->m_has_lashes;
    if (bubble) bubble->SetIcon(on ? m_lashes_icon_on : m_lashes_icon_off);
    // The tool row made again after this shows the state too.
    showLashesIcon(on);
}

bool AvatarCustomizationSliderEyes::hasChanges() {
    const ChangeClothes* clothes = m_avatar_clothes.get();
    return AvatarCustomizationSlider::hasChanges() || (clothes && m_lashes != clothes->m_has_lashes);
}

void AvatarCustomizationSliderEyes::onApplyChanges() {
    for (std::size_t k = 0; k < 2; ++k) m_revert_colors[k].clone(m_current_colors[k]);
    m_revert_blend = m_current_blend;
    // The new lash state must be saved before onRevertChanges(), which writes m_lashes back to the
    // avatar and would otherwise undo the toggle.
    if (const ChangeClothes* clothes = m_avatar_clothes.get()) m_lashes = clothes->m_has_lashes;
    onRevertChanges();
}

void AvatarCustomizationSliderEyes::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    // Colours and shape are written from the current values as the base call leaves them, so that
    // call has to stay first; the lashes come from the snapshot.
    for (std::size_t k = 0; k < 2; ++k) EyeColor(*clothes, k).clone(m_current_colors[k]);
    clothes->m_eyes.m_blend_set = m_current_blend;
    clothes->m_has_lashes = m_lashes;
    clothes->queueRejig(RejigMask::Eyes);
}

void AvatarCustomizationSliderEyes::randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) {
    AvatarCustomizationSliderBlendShape::randomizeAvatar(target, item, colors);
    for (std::size_t k = 0; k < 2; ++k) {
        ColorCode& code = EyeColor(target, k);
        // A colour with no set to draw from keeps its value. The draw is held in a local because
        // the set is reached through the very code being overwritten.
        if (!code.m_color_set) continue;
        ColorCode drawn = code.m_color_set->getRandomColor();
        code.clone(drawn);
    }
    target.m_has_lashes = StrongRandom::GetInt(100) > 50;
}

}  // namespace Zorvik
