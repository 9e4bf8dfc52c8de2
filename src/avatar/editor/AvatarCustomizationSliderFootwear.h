#pragma once
// The footwear slider: the avatar's footwear on its item arrows and three
// colour bubbles. Its pattern follows the item: moving into another pattern
// group puts that group's first pattern on, and no pattern arrows are
// offered. Random colours are three free draws of the footwear's colour set.

#include "avatar/editor/AvatarCustomizationSlider.h"

namespace Zorvik {

class FootWear;

class AvatarCustomizationSliderFootwear : public AvatarCustomizationSlider {
public:
    Kind kind() const override { return Kind::Footwear; }
    void onOpenSlider() override;
    void setItemIndex(std::int32_t index) override;
    void revertSliderOnly(Type type) override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    ColorMask getCombinedColorMask() override;
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderFootwear>& f);

protected:
    void Wake() override;

private:
    FootWear* avatarPart() const;
    void applyPattern(const Zorvik::Pattern& pattern);
    void setColor(std::size_t k, ColorCode& code);
};

}  // namespace Zorvik
