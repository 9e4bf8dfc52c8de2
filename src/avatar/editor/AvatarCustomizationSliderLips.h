#pragma once
// The lip slider: the lip shape (a blend-shape set of "Lips", rebuilding the
// lips) and the lip colour on colour bubble 1. A colour chosen on the wheel
// gives the avatar's lip colour its base index only (the brightness byte
// stays) and re-dresses the whole avatar.
//
// Decision of this class: the slider's current colour is always the code the
// avatar holds, not the wheel's raw pick, so a change is seen as a change
// and back with "yes" takes an applied colour back.

#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"

namespace Zorvik {

class AvatarCustomizationSliderLips : public AvatarCustomizationSliderBlendShape {
public:
    static constexpr const char* kBlendGroup = "Lips";

    Kind kind() const override { return Kind::Lips; }
    BlendShapeBased& part(ChangeClothes& clothes) const override;
    const char* blendGroup() const override { return kBlendGroup; }
    std::uint32_t shapeRejigBit() const override;
    std::optional<LocalizedStrings> title() const override { return LocalizedStrings::AvatarCust_2_0_Opt_Lips; }

    void onOpenSlider() override;
    ColorMask getCustomColorMask() override { return Color1; }
    void onApplyChanges() override;
    void onRevertChanges() override;
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    // The zero-based lip base index drawn for skin colour index `skin`.
    static std::int32_t drawLipBase(std::int32_t skin);

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderLips>& f);

protected:
    void Wake() override;

private:
    void setLipColor(ColorCode& code);
};

}  // namespace Zorvik
