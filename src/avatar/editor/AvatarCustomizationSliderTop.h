/*
 * Adapts the shared garment slider to the undertop. The class adds no data of its own: the
 * overrides only answer what the base needs to know, such as the outfit part, item type, label and
 * change masks, so the order of editing, applying and reverting stays with the base.
 */
#pragma once
// The top slider: the avatar's undertop; a two-mesh top always offers colour 3.

#include "avatar/editor/AvatarCustomizationSliderGarment.h"

namespace Zorvik {

class AvatarCustomizationSliderTop : public AvatarCustomizationSliderGarment {
public:
    Kind kind() const override { return Kind::Top; }
    ColorMask getCustomColorMask() override;
    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderTop>& f);

protected:
    OutfitSingle& part(ChangeClothes& clothes) const override;
    LocalizedStrings nameId() const override { return LocalizedStrings::AvatarCust_2_0_Opt_Undertop; }
    AvatarCustomizationDatabase::ItemType itemType() const override { return AvatarCustomizationDatabase::ItemType::Undertop; }
    std::uint32_t itemBits() const override;
    std::uint32_t patternBits() const override;
    std::uint32_t colorBits() const override;
    std::uint32_t revertBits() const override;
    int colorField() const override { return 1; }
};

}  // namespace Zorvik
