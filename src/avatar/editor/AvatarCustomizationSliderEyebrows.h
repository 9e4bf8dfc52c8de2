#pragma once
// The eyebrow slider: the eyebrow pattern ("Eyebrows") on its arrows, the
// eyebrow main colour on colour bubble 1, and the eyebrow prominence (the
// brow shape, a blend-shape set of "Brows") on its optional bubble. Shape
// and pattern steps rebuild the eyebrows; a colour or a pattern chosen
// through the callbacks re-dresses the whole avatar.
//
// While the prominence arrows are open the screen's back and save first
// turn the avatar back to face the user (unless in AR), then do what they
// did before. Back from a tool returns the pattern or shape to the last
// confirmed step (m_temp_pattern, m_temp_blend), not to the one at opening.

#include "avatar/editor/AvatarCustomizationSlider.h"

namespace Zorvik {

class AvatarCustomizationSliderEyebrows : public AvatarCustomizationSlider {
public:
    static constexpr const char* kPatternGroup = "Eyebrows";
    static constexpr const char* kBlendGroup = "Brows";
    static constexpr std::int32_t kProminenceIconIndex = 33;
    static constexpr float kProminenceAngle = 60;
    static constexpr float kFacingAngle = 90;

    // --- Scene data ---
    std::shared_ptr<Engine::Sprite> m_eyebrow_shape_icon;

    std::shared_ptr<Zorvik::Pattern> m_temp_pattern = std::make_shared<Zorvik::Pattern>();
    std::shared_ptr<BlendShapeSet> m_temp_blend = std::make_shared<BlendShapeSet>();
    BubbleAction m_optional_back_action;
    BubbleAction m_optional_save_action;

    Kind kind() const override { return Kind::Eyebrows; }
    void onOpenSlider() override;
    void setPatternIndex(std::int32_t index) override;
    void setBlendIndex(std::int32_t index) override;
    void onConfirmSelection() override;
    void revertSliderOnly(Type type) override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    ColorMask getCustomColorMask() override { return Color1; }
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    // The optional bubble's action: the brow shape arrows.
    void onShowProminence(BubbleNode2* bubble);

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderEyebrows>& f);

protected:
    void Wake() override;

private:
    void setMainColor(ColorCode& code);
    void applyPattern(const Zorvik::Pattern& pattern);
    void setAvatarPattern(const std::shared_ptr<Zorvik::Pattern>& pattern);
    static void turnAvatar(float degrees);
};

}  // namespace Zorvik
