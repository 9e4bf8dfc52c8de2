/*
 * Declares the bottoms variant of the garment slider, which supplies only answers: the part to
 * edit, the title, the item type, the colour field and the rebuild bits. It overrides no open,
 * apply or revert step, so that behaviour is changed in the base class.
 */
#pragma once
// The bottoms slider: every change re-dresses the whole avatar.

#include "avatar/editor/AvatarCustomizationSliderGarment.h"

namespace Zorvik {

class AvatarCustomizationSliderPants : public AvatarCustomizationSliderGarment {
public:
    Kind kind() const override { return Kind::Bottoms; }
    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderPants>& f);

protected:
    OutfitSingle& part(ChangeClothes& clothes) const override;
    LocalizedStrings nameId() const override { return LocalizedStrings::AvatarCust_2_0_Opt_Bottoms; }
    AvatarCustomizationDatabase::ItemType itemType() const override { return AvatarCustomizationDatabase::ItemType::Bottoms; }
    std::uint32_t itemBits() const override;
    std::uint32_t patternBits() const override;
    std::uint32_t colorBits() const override;
    std::uint32_t revertBits() const override;
    int colorField() const override { return 3; }
};

}  // namespace Zorvik
