#pragma once
// The facial hair slider: the beard or moustache item on its arrows, its
// colour on colour bubble 1 (always offered) and the stubble on the red
// optional bubble, whose icon shows what a press does. The list's first
// item stands for no facial hair: the empty item, put first when the
// catalogue's list has no item for none, so that opening on a shaven face
// and discarding leaves it shaven.

#include "avatar/editor/AvatarCustomizationSlider.h"

namespace Zorvik {

class AvatarCustomizationSliderFacialHair : public AvatarCustomizationSlider {
public:
    static constexpr std::int32_t kStubbleShownIconIndex = 36;
    static constexpr std::int32_t kStubbleHiddenIconIndex = 37;

    // --- Scene data ---
    std::shared_ptr<Engine::Sprite> m_stubble_icon_on;
    std::shared_ptr<Engine::Sprite> m_stubble_icon_off;

    bool m_stubble = false;

    Kind kind() const override { return Kind::FacialHair; }
    void onOpenSlider() override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    void revertSliderOnly(Type type) override;
    void setItemIndex(std::int32_t index) override;
    bool hasChanges() override;
    std::int32_t getExpandRequirements(std::int32_t& mask) override;
    ColorMask getCustomColorMask() override { return Color1; }
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    // The optional bubble's action.
    void toggleStubble(BubbleNode2* bubble);

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderFacialHair>& f);

protected:
    void Wake() override;

private:
    // The catalogue's facial hair led by the empty item (no facial hair):
    // the catalogue has no item of its own for none, and the definition
    // writes none as "NULL".
    const std::vector<std::shared_ptr<AvatarPackageItem>>& items();
    void setColor(ColorCode& code);
};

}  // namespace Zorvik
