#pragma once
// The hair slider: the hair item on its arrows (each change refreshes the
// hair band) and the hair colour on colour bubble 1. The facial hair and
// the eyebrows always take the hair colour this slider sets, and get it
// back on discard from what they had at open or at the last apply.
//
// Random choice draws a position of m_Female_Random (a body type with a
// bust) or m_Male_Random (scene data: indices into the hair list) and a
// base colour that turns grey (base 6) most of the time from age 2 on and
// never below it.

#include "avatar/editor/AvatarCustomizationSlider.h"

namespace Zorvik {

class AvatarCustomizationSliderHair : public AvatarCustomizationSlider {
public:
    static constexpr int kGreyBase = 6;

    // --- Scene data ---
    std::vector<std::int32_t> m_Male_Random;
    std::vector<std::int32_t> m_Female_Random;

    ColorCode m_revert_facial_hair_color;
    ColorCode m_revert_eyebrows_color;

    Kind kind() const override { return Kind::Hair; }
    void onOpenSlider() override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    void revertSliderOnly(Type type) override;
    void setItemIndex(std::int32_t index) override;
    // Colour 1 is always offered: hair has no pattern, so the pattern's
    // colour flags would otherwise leave it without a colour tool.
    ColorMask getCustomColorMask() override { return Color1; }
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderHair>& f);
    // The random base colour for an age index (draws from StrongRandom).
    static int drawBaseColor(int age_index);

protected:
    void Wake() override;

private:
    void setColor(ColorCode& code);
};

}  // namespace Zorvik
