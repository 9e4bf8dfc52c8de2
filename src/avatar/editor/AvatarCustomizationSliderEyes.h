#pragma once
// The eye slider: the eye shape (a blend-shape set of "Eyes"), the two eye
// colours on colour bubbles 1 and 2, and the eyelashes on its optional
// bubble (a toggle whose icon shows the state). Every change rebuilds the
// eyes.

#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"

namespace Zorvik {

class AvatarCustomizationSliderEyes : public AvatarCustomizationSliderBlendShape {
public:
    static constexpr const char* kBlendGroup = "Eyes";
    static constexpr std::int32_t kLashesOnIconIndex = 34;
    static constexpr std::int32_t kLashesOffIconIndex = 35;

    // --- Scene data ---
    std::shared_ptr<Engine::Sprite> m_lashes_icon_on;
    std::shared_ptr<Engine::Sprite> m_lashes_icon_off;

    // The lashes of the revert snapshot.
    bool m_lashes = false;

    Kind kind() const override { return Kind::Eyes; }
    BlendShapeBased& part(ChangeClothes& clothes) const override;
    const char* blendGroup() const override { return kBlendGroup; }
    std::uint32_t shapeRejigBit() const override;
    std::optional<LocalizedStrings> title() const override { return LocalizedStrings::AvatarCust_2_0_Opt_Eyes; }

    void onOpenSlider() override;
    bool hasChanges() override;
    ColorMask getCustomColorMask() override { return static_cast<ColorMask>(Color1 | Color2); }
    void onApplyChanges() override;
    void onRevertChanges() override;
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    // The optional bubble's action: lashes on or off.
    void toggleLashes(BubbleNode2* bubble);

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderEyes>& f);

protected:
    void Wake() override;

private:
    void setEyeColor(std::size_t k, ColorCode& code);
    void showLashesIcon(bool on);
};

}  // namespace Zorvik
