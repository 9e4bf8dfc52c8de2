#pragma once
// The headwear slider: the hat item and its pattern on their arrows, colours
// 1 and 2, and, for a hat of more than one mesh, the addition (its second
// part) on the optional bubble. The list's first item is no hat: only the
// style arrows then. With the addition off only the main mesh pattern's
// colours are offered. Back out of the item arrows returns to the item last
// confirmed from them.

#include "avatar/editor/AvatarCustomizationSlider.h"

namespace Zorvik {

class Headwear;

class AvatarCustomizationSliderHeadwear : public AvatarCustomizationSlider {
public:
    static constexpr std::int32_t kAdditionIconIndex = 38;

    // --- Scene data ---
    std::shared_ptr<Engine::Sprite> m_hat_optional_toggle_icon;

    std::shared_ptr<AvatarPackageItem> m_last_applied_item;
    bool m_initial_optional_state = true;

    Kind kind() const override { return Kind::Headwear; }
    void onOpenSlider() override;
    void onConfirmSelection() override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    void revertSliderOnly(Type type) override;
    void setItemIndex(std::int32_t index) override;
    void setPatternIndex(std::int32_t index) override;
    bool hasChanges() override;
    std::int32_t getExpandRequirements(std::int32_t& mask) override;
    ColorMask getCombinedColorMask() override;
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderHeadwear>& f);

protected:
    void Wake() override;

private:
    Headwear* avatarPart() const;
    void refreshOptionalAction();
    void applyPattern(const Zorvik::Pattern& pattern);
    void setColor(std::size_t k, ColorCode& code);
};

}  // namespace Zorvik
