#pragma once
// The ears shape slider: a blend-shape set of "Ears" on the avatar's
// ears; every change rebuilds the ears alone.

#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"

namespace Zorvik {

class AvatarCustomizationSliderEars : public AvatarCustomizationSliderBlendShape {
public:
    static constexpr const char* kBlendGroup = "Ears";

    Kind kind() const override { return Kind::Ears; }
    BlendShapeBased& part(ChangeClothes& clothes) const override;
    const char* blendGroup() const override { return kBlendGroup; }
    std::uint32_t shapeRejigBit() const override;
    std::optional<LocalizedStrings> title() const override { return LocalizedStrings::AvatarCust_2_0_Opt_Ears; }

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderEars>& f);
};

}  // namespace Zorvik
