#pragma once
// The jacket slider: the garment over the top. The list's first item is no
// jacket: a slider opened on an avatar without one shows that item (index 0),
// with the style arrows alone and no colours. Random choice leaves the
// jacket off half the time, its colours set either way.

#include "avatar/editor/AvatarCustomizationSliderGarment.h"

namespace Zorvik {

class AvatarCustomizationSliderOvertop : public AvatarCustomizationSliderGarment {
public:
    Kind kind() const override { return Kind::Jacket; }
    std::int32_t getExpandRequirements(std::int32_t& mask) override;
    ColorMask getCombinedColorMask() override;
    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderOvertop>& f);

protected:
    OutfitSingle& part(ChangeClothes& clothes) const override;
    LocalizedStrings nameId() const override { return LocalizedStrings::AvatarCust_2_0_Opt_Overtop; }
    AvatarCustomizationDatabase::ItemType itemType() const override { return AvatarCustomizationDatabase::ItemType::Overtop; }
    std::uint32_t itemBits() const override;
    std::uint32_t patternBits() const override;
    std::uint32_t colorBits() const override;
    std::uint32_t revertBits() const override;
    int colorField() const override { return 2; }
    bool firstItemIsNone() const override { return true; }
};

}  // namespace Zorvik
