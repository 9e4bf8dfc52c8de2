/*
 * Gives the shared blend-shape slider its ear-specific answers: part() returns the ears inside the
 * given clothes by reference, not a copy, and shapeRejigBit() limits the rebuild to that same
 * part.
 */
#include "avatar/editor/AvatarCustomizationSliderEars.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderEars, "Zorvik.AvatarCustomizationSliderEars");

namespace Zorvik {

void AvatarCustomizationSliderEars::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderEars>& f) { AddSliderSceneFields(f); }

BlendShapeBased& AvatarCustomizationSliderEars::part(ChangeClothes& clothes) const { return clothes.m_ears; }

std::uint32_t AvatarCustomizationSliderEars::shapeRejigBit() const { return RejigMask::Ears; }

}  // namespace Zorvik
