/*
 * Plugs the cheeks into the shared blend-shape slider: part() hands back a reference into the
 * given clothes, so a shape set through it lands on that avatar itself, and shapeRejigBit() names
 * the rebuild.
 */
#include "avatar/editor/AvatarCustomizationSliderCheeks.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderCheeks, "Zorvik.AvatarCustomizationSliderCheeks");

namespace Zorvik {

void AvatarCustomizationSliderCheeks::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderCheeks>& f) { AddSliderSceneFields(f); }

BlendShapeBased& AvatarCustomizationSliderCheeks::part(ChangeClothes& clothes) const { return clothes.m_cheeks; }

std::uint32_t AvatarCustomizationSliderCheeks::shapeRejigBit() const { return RejigMask::Cheeks; }

}  // namespace Zorvik
