#pragma once
// The eyelid shape slider: a blend-shape set of "Eyelids" on the avatar's
// eyelids. Its changes rebuild the eyes (the eyelids have no bit of their own).

#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"

namespace Zorvik {

class AvatarCustomizationSliderEyelids : public AvatarCustomizationSliderBlendShape {
public:
    static constexpr const char* kBlendGroup = "Eyelids";

    Kind kind() const override { return Kind::Eyelids; }
    BlendShapeBased& part(ChangeClothes& clothes) const override;
    const char* blendGroup() const override { return kBlendGroup; }
    std::uint32_t shapeRejigBit() const override;
    std::optional<LocalizedStrings> title() const override { return std::nullopt; }

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderEyelids>& f);

protected:
    // It has no title and loads the avatar's eyelids as it wakes.
    void Wake() override;
};

}  // namespace Zorvik
