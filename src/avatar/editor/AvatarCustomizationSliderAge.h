#pragma once
// The age slider: a stepped value over the catalogue's age list written to
// the avatar's age index; every step rebuilds the age alone. Only its arrows
// (the style tool) are offered.

#include "avatar/editor/AvatarCustomizationSlider.h"

namespace Zorvik {

class AvatarCustomizationSliderAge : public AvatarCustomizationSlider {
public:
    Kind kind() const override { return Kind::Age; }
    void onOpenSlider() override;
    void setValueIndex(std::int32_t index) override;
    bool hasChanges() override { return m_current_index != m_revert_index; }
    std::int32_t getExpandRequirements(std::int32_t& mask) override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    void revertSliderOnly(Type type) override;
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderAge>& f);

protected:
    void Wake() override;
};

}  // namespace Zorvik
