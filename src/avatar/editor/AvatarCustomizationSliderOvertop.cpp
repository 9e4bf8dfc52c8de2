/*
 * Answers the garment slider's questions for the jacket: which part of ChangeClothes to edit and
 * what to rebuild after each kind of change. Choosing an item or discarding queues the Jacket bit
 * alone, while a pattern or colour change queues All. Two further overrides narrow the offered
 * tools when no jacket is chosen.
 */
#include "avatar/editor/AvatarCustomizationSliderOvertop.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderOvertop, "Zorvik.AvatarCustomizationSliderOvertop");

namespace Zorvik {

void AvatarCustomizationSliderOvertop::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderOvertop>& f) {
    AddSliderSceneFields(f);
    f.Add("m_pattern_icon_override", &AvatarCustomizationSliderOvertop::m_pattern_icon_override);
}

OutfitSingle& AvatarCustomizationSliderOvertop::part(ChangeClothes& clothes) const { return clothes.m_overtop; }
std::uint32_t AvatarCustomizationSliderOvertop::itemBits() const { return RejigMask::Jacket; }
std::uint32_t AvatarCustomizationSliderOvertop::patternBits() const { return RejigMask::All; }
std::uint32_t AvatarCustomizationSliderOvertop::colorBits() const { return RejigMask::All; }
std::uint32_t AvatarCustomizationSliderOvertop::revertBits() const { return RejigMask::Jacket; }

std::int32_t AvatarCustomizationSliderOvertop::getExpandRequirements(std::int32_t& mask) {
    // Tests the index, whereas getCombinedColorMask() compares item pointers; the two agree only
    // while m_item_index and m_current_item name the same entry.
    if (m_item_index == 0) {
        mask = Style;
        return 1;
    }
    return AvatarCustomizationSlider::getExpandRequirements(mask);
}

AvatarCustomizationSlider::ColorMask AvatarCustomizationSliderOvertop::getCombinedColorMask() {
    // With an empty list there is no first entry to compare with, and the base class decides.
    if (!m_items.empty() && m_current_item == m_items[0]) return NoColor;
    return AvatarCustomizationSlider::getCombinedColorMask();
}
}  // namespace Zorvik
