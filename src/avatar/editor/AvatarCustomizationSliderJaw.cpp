/*
 * Ties the shared blend-shape slider to the jaw: part() returns a reference to m_jaw inside the
 * given ChangeClothes, valid only while that object lives, and shapeRejigBit() supplies the
 * matching rebuild bit.
 */
#include "avatar/editor/AvatarCustomizationSliderJaw.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderJaw, "Zorvik.AvatarCustomizationSliderJaw");

namespace Zorvik {

void AvatarCustomizationSliderJaw::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderJaw>& f) { AddSliderSceneFields(f); }

BlendShapeBased& AvatarCustomizationSliderJaw::part(ChangeClothes& clothes) const { return clothes.m_jaw; }

std::uint32_t AvatarCustomizationSliderJaw::shapeRejigBit() const { return RejigMask::Jaw; }

}  // namespace Zorvik
