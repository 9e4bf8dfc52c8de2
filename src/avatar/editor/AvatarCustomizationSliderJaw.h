#pragma once
// The jaw shape slider: a blend-shape set of "Jaws" on the avatar's
// jaw; every change rebuilds the jaw alone.

#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"

namespace Zorvik {

class AvatarCustomizationSliderJaw : public AvatarCustomizationSliderBlendShape {
public:
    static constexpr const char* kBlendGroup = "Jaws";

    Kind kind() const override { return Kind::Jaw; }
    BlendShapeBased& part(ChangeClothes& clothes) const override;
    const char* blendGroup() const override { return kBlendGroup; }
    std::uint32_t shapeRejigBit() const override;
    std::optional<LocalizedStrings> title() const override { return LocalizedStrings::AvatarCust_2_0_Opt_Jaw; }

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderJaw>& f);
};

}  // namespace Zorvik
