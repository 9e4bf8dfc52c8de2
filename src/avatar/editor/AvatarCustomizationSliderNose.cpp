/*
 * Ties the shared blend-shape slider to the nose: part() returns a reference to m_nose inside the
 * given ChangeClothes, so edits through it land on that avatar, and shapeRejigBit() supplies the
 * matching rebuild bit.
 */
#include "avatar/editor/AvatarCustomizationSliderNose.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderNose, "Zorvik.AvatarCustomizationSliderNose");

namespace Zorvik {

void AvatarCustomizationSliderNose::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderNose>& f) { AddSliderSceneFields(f); }

BlendShapeBased& AvatarCustomizationSliderNose::part(ChangeClothes& clothes) const { return clothes.m_nose; }

std::uint32_t AvatarCustomizationSliderNose::shapeRejigBit() const { return RejigMask::Nose; }

}  // namespace Zorvik
