/*
 * Edits the avatar's lip shape and lip colour together. The shape comes from the blend-shape base
 * class; this class adds the colour, held in slot 0 of m_current_colors and m_revert_colors. Apply
 * and discard therefore handle both values here, and a new value has to be added to open, apply
 * and revert alike.
 */
#include "avatar/editor/AvatarCustomizationSliderLips.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderLips, "Zorvik.AvatarCustomizationSliderLips");

namespace Zorvik {

void AvatarCustomizationSliderLips::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderLips>& f) { AddSliderSceneFields(f); }

BlendShapeBased& AvatarCustomizationSliderLips::part(ChangeClothes& clothes) const { return clothes.m_lips; }

std::uint32_t AvatarCustomizationSliderLips::shapeRejigBit() const { return RejigMask::Lips; }

void AvatarCustomizationSliderLips::Wake() {
    AvatarCustomizationSliderBlendShape::Wake();
    bindColorAction(&AvatarCustomizationSliderLips::setLipColor);
}

void AvatarCustomizationSliderLips::onOpenSlider() {
    AvatarCustomizationSliderBlendShape::onOpenSlider();
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        m_current_colors[0].clone(clothes->m_lips.m_color);
        m_revert_colors[0].clone(clothes->m_lips.m_color);
    }
}

void AvatarCustomizationSliderLips::setLipColor(ColorCode& code) {
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    // The base index is read from `code` before the clone below, which may overwrite it.
    clothes->m_lips.m_color.setBaseCode(code.getBaseCode(), true);
    // `code` may be the wheel's own (this slider's current colour): it takes
    // what the avatar now holds.
    m_current_colors[0].clone(clothes->m_lips.m_color);
    clothes->queueRejig(RejigMask::All);
}

void AvatarCustomizationSliderLips::onApplyChanges() {
    m_revert_blend = m_current_blend;
    m_revert_colors[0].clone(m_current_colors[0]);
    // Writes the freshly saved shape and colour back to the avatar, so both must be copied before
    // this call.
    onRevertChanges();
}

void AvatarCustomizationSliderLips::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    clothes->m_lips.m_blend_set = m_revert_blend;
    clothes->m_lips.m_color.clone(m_revert_colors[0]);
    clothes->queueRejig(RejigMask::Lips);
}

// The bands start at 0, 6 and 13 and are 6, 7 and 3 wide. Skin 12 fails the first test and draws
// from 6 upwards; skin 13 draws from 13 upwards.
std::int32_t AvatarCustomizationSliderLips::drawLipBase(std::int32_t skin) {
    if (skin > 12) return 13 + StrongRandom::GetInt(3);
    if (skin >= 6) return 6 + StrongRandom::GetInt(7);
    return StrongRandom::GetInt(6);
}

void AvatarCustomizationSliderLips::randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) {
    AvatarCustomizationSliderBlendShape::randomizeAvatar(target, item, colors);
    // Reads the skin index from the target, so a random skin tone has to be set before this runs
    // for the lips to match it.
    target.m_lips.m_color.setBaseCode(drawLipBase(target.m_skin_color_index), true);
}

}  // namespace Zorvik
