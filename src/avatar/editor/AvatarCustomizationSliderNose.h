#pragma once
// The nose shape slider: a blend-shape set of "Noses" on the avatar's
// nose; every change rebuilds the nose alone.

#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"

namespace Zorvik {

class AvatarCustomizationSliderNose : public AvatarCustomizationSliderBlendShape {
public:
    static constexpr const char* kBlendGroup = "Noses";

    Kind kind() const override { return Kind::Nose; }
    BlendShapeBased& part(ChangeClothes& clothes) const override;
    const char* blendGroup() const override { return kBlendGroup; }
    std::uint32_t shapeRejigBit() const override;
    std::optional<LocalizedStrings> title() const override { return LocalizedStrings::AvatarCust_2_0_Opt_Nose; }

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderNose>& f);
};

}  // namespace Zorvik
