#pragma once
// The cheeks shape slider: a blend-shape set of "Cheeks" on the avatar's
// cheeks; every change rebuilds the cheeks alone.

#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"

namespace Zorvik {

class AvatarCustomizationSliderCheeks : public AvatarCustomizationSliderBlendShape {
public:
    static constexpr const char* kBlendGroup = "Cheeks";

    Kind kind() const override { return Kind::Cheeks; }
    BlendShapeBased& part(ChangeClothes& clothes) const override;
    const char* blendGroup() const override { return kBlendGroup; }
    std::uint32_t shapeRejigBit() const override;
    std::optional<LocalizedStrings> title() const override { return LocalizedStrings::AvatarCust_2_0_Opt_Cheeks; }

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderCheeks>& f);
};

}  // namespace Zorvik
