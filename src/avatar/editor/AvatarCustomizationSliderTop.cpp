/*
 * Supplies the garment slider with what is particular to the undertop: which outfit part to edit,
 * and which bits of the avatar a change touches. The four masks are the same, so a new item,
 * pattern or colour, or a revert, covers the neckwear along with the top.
 */
#include "avatar/editor/AvatarCustomizationSliderTop.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderTop, "Zorvik.AvatarCustomizationSliderTop");

namespace Zorvik {

void AvatarCustomizationSliderTop::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderTop>& f) {
    AddSliderSceneFields(f);
    f.Add("m_pattern_icon_override", &AvatarCustomizationSliderTop::m_pattern_icon_override);
}

OutfitSingle& AvatarCustomizationSliderTop::part(ChangeClothes& clothes) const { return clothes.m_undertop; }
std::uint32_t AvatarCustomizationSliderTop::itemBits() const { return RejigMask::Top | RejigMask::Neckwear; }
std::uint32_t AvatarCustomizationSliderTop::patternBits() const { return RejigMask::Top | RejigMask::Neckwear; }
std::uint32_t AvatarCustomizationSliderTop::colorBits() const { return RejigMask::Top | RejigMask::Neckwear; }
std::uint32_t AvatarCustomizationSliderTop::revertBits() const { return RejigMask::Top | RejigMask::Neckwear; }

// With no current item, or one of a single mesh, this returns NoColor; two meshes or more give
// Color3.
AvatarCustomizationSlider::ColorMask AvatarCustomizationSliderTop::getCustomColorMask() {
    // Colour 3 is always offered for a top of two meshes.
    return m_current_item && m_current_item->m_mesh_list.size() >= 2 ? Color3 : NoColor;
}
}  // namespace Zorvik
