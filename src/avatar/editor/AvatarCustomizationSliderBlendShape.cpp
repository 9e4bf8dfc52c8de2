/*
 * Keeps one face part's blend-shape set in step with the slider's current and revert sets. Opening
 * takes both from the part, a step hands the newly current set to it, and apply and revert both
 * finish by writing the revert set and queuing the subclass's rebuild bit. Sets are passed as
 * shared pointers, so slider and part refer to the same object.
 */
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"

#include "avatar/assembly/definition/BlendShapeBased.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "foundation/LocalString.h"

namespace Zorvik {

void AvatarCustomizationSliderBlendShape::Wake() {
    AvatarCustomizationSlider::Wake();
    // A subclass without a title leaves the slider name as the base set it.
    if (const auto id = title()) m_slider_name = LocalString::Get(*id).value_or(std::string());
    m_blend_group_name = blendGroup();
    if (AvatarCustomizationDatabase* db = database()) m_blends = db->getAllBlendShapeSets(m_blend_group_name, false);
}

BlendShapeBased* AvatarCustomizationSliderBlendShape::avatarPart() const {
    ChangeClothes* clothes = m_avatar_clothes.get();
    return clothes ? &part(*clothes) : nullptr;
}

void AvatarCustomizationSliderBlendShape::queue(std::uint32_t bits) const {
    if (ChangeClothes* clothes = m_avatar_clothes.get()) clothes->queueRejig(bits);
}

void AvatarCustomizationSliderBlendShape::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    if (BlendShapeBased* p = avatarPart()) m_current_blend = m_revert_blend = p->m_blend_set;
    // Must follow the assignment above, so that the index is looked up for the part's own set.
    refreshBlendIndex();
}

void AvatarCustomizationSliderBlendShape::setBlendIndex(std::int32_t index) {
    // The base call goes first because the part is given whatever m_current_blend holds after it.
    AvatarCustomizationSlider::setBlendIndex(index);
    if (BlendShapeBased* p = avatarPart()) p->m_blend_set = m_current_blend;
    queue(shapeRejigBit());
}

void AvatarCustomizationSliderBlendShape::onApplyChanges() {
    // Once the snapshot equals the current choice, the revert call below writes that choice
    // instead of undoing it.
    m_revert_blend = m_current_blend;
    for (std::size_t k = 0; k < 3; ++k) m_revert_colors[k].clone(m_current_colors[k]);
    onRevertChanges();
}

void AvatarCustomizationSliderBlendShape::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    if (BlendShapeBased* p = avatarPart()) p->m_blend_set = m_revert_blend;
    queue(shapeRejigBit());
}

void AvatarCustomizationSliderBlendShape::revertSliderOnly(Type type) {
    AvatarCustomizationSlider::revertSliderOnly(type);
    if (type == BlendBased)
        if (BlendShapeBased* p = avatarPart()) p->m_blend_set = m_current_blend;
}

void AvatarCustomizationSliderBlendShape::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string&) {
    AvatarCustomizationDatabase* db = database();
    // Asks the catalogue again instead of using m_blends, which stays empty until Wake has run.
    const auto sets = db ? db->getAllBlendShapeSets(blendGroup(), false) : std::vector<std::shared_ptr<BlendShapeSet>>{};
    std::int32_t i = 0;
    if (drawRandomIndex(sets.size(), std::string("the \"") + blendGroup() + "\" shape", i))
        part(target).m_blend_set = sets[static_cast<std::size_t>(i)];
}

}  // namespace Zorvik
