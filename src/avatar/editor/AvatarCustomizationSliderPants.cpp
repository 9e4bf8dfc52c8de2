/*
 * Answers the garment slider's questions for the bottoms: part() returns a reference to m_bottoms
 * inside the given ChangeClothes.
 */
#include "avatar/editor/AvatarCustomizationSliderPants.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderPants, "Zorvik.AvatarCustomizationSliderPants");

namespace Zorvik {

void AvatarCustomizationSliderPants::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderPants>& f) {
    AddSliderSceneFields(f);
    f.Add("m_pattern_icon_override", &AvatarCustomizationSliderPants::m_pattern_icon_override);
}

OutfitSingle& AvatarCustomizationSliderPants::part(ChangeClothes& clothes) const { return clothes.m_bottoms; }
// Item, pattern, colour and revert have separate hooks in the base class, so one of them can be
// given a narrower mask without touching the other three.
std::uint32_t AvatarCustomizationSliderPants::itemBits() const { return RejigMask::All; }
std::uint32_t AvatarCustomizationSliderPants::patternBits() const { return RejigMask::All; }
std::uint32_t AvatarCustomizationSliderPants::colorBits() const { return RejigMask::All; }
std::uint32_t AvatarCustomizationSliderPants::revertBits() const { return RejigMask::All; }
}  // namespace Zorvik
