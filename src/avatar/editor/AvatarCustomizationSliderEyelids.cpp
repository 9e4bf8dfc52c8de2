/*
 * Directs the shared blend-shape slider at the eyelids and asks for an eye rebuild when they
 * change.
 */
#include "avatar/editor/AvatarCustomizationSliderEyelids.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderEyelids, "Zorvik.AvatarCustomizationSliderEyelids");

namespace Zorvik {

void AvatarCustomizationSliderEyelids::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderEyelids>& f) { AddSliderSceneFields(f); }

BlendShapeBased& AvatarCustomizationSliderEyelids::part(ChangeClothes& clothes) const { return clothes.m_eyelids; }

std::uint32_t AvatarCustomizationSliderEyelids::shapeRejigBit() const { return RejigMask::Eyes; }

void AvatarCustomizationSliderEyelids::Wake() {
    AvatarCustomizationSliderBlendShape::Wake();
    // Runs after the base wake and loads the slider from the avatar at once, without waiting for
    // the slider to be opened.
    onOpenSlider();
}

}  // namespace Zorvik
