#pragma once
// The shared behaviour of the top, jacket and bottoms sliders: one garment
// of the editable avatar (item, first pattern, three colours) on its item
// and pattern arrows and three colour bubbles. Back out of the arrows returns
// to the item or pattern last confirmed from them (none after open: the one
// the slider opened with). Each class gives its part, its rebuild bits and
// the colour-list fields its random choice takes.

#include "avatar/editor/AvatarCustomizationSlider.h"
#include "foundation/LocalizedStrings.h"

namespace Zorvik {

class OutfitSingle;

class AvatarCustomizationSliderGarment : public AvatarCustomizationSlider {
public:
    std::shared_ptr<AvatarPackageItem> m_last_applied_item;
    std::shared_ptr<Zorvik::Pattern> m_last_applied_pattern;

    void onOpenSlider() override;
    void setItemIndex(std::int32_t index) override;
    void setPatternIndex(std::int32_t index) override;
    void onConfirmSelection() override;
    void revertSliderOnly(Type type) override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

protected:
    void Wake() override;
    virtual OutfitSingle& part(ChangeClothes& clothes) const = 0;
    virtual LocalizedStrings nameId() const = 0;
    virtual AvatarCustomizationDatabase::ItemType itemType() const = 0;
    virtual std::uint32_t itemBits() const = 0;
    virtual std::uint32_t patternBits() const = 0;
    virtual std::uint32_t colorBits() const = 0;
    virtual std::uint32_t revertBits() const = 0;
    // The colour-list field of colour 1 (colours 2 and 3 take fields 5 and 6).
    virtual int colorField() const = 0;
    // Whether the list's first item stands for none of the part (the jacket).
    virtual bool firstItemIsNone() const { return false; }

    OutfitSingle* avatarPart() const;
    void applyPattern(const Zorvik::Pattern& pattern);
    void setColor(std::size_t k, ColorCode& code);
};

}  // namespace Zorvik
