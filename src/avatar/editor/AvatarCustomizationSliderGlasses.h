#pragma once
// The glasses slider: the frame item on its arrows, three colours (colour 2
// is the lens) and, for any item but the first (no glasses), the lens state
// on the red optional bubble: none, clear, shades, and round again. The
// bubble's icon shows what the next press gives. Item changes keep the lens
// state.

#include "avatar/editor/AvatarCustomizationSlider.h"
#include "avatar/assembly/definition/Glasses.h"

namespace Zorvik {

class AvatarCustomizationSliderGlasses : public AvatarCustomizationSlider {
public:
    static constexpr std::int32_t kLensIconIndex = 31;

    // --- Scene data ---
    std::shared_ptr<Engine::Sprite> m_lens_change_sprite;
    std::shared_ptr<Engine::Sprite> m_shades_change_sprite;
    std::shared_ptr<Engine::Sprite> m_no_glasses_sprite;

    Glasses::GlassesState m_init_state = Glasses::GlassesState::Transparent;

    Kind kind() const override { return Kind::Glasses; }
    void onOpenSlider() override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    void revertSliderOnly(Type type) override;
    void setItemIndex(std::int32_t index) override;
    bool hasChanges() override;
    std::int32_t getExpandRequirements(std::int32_t& mask) override;
    ColorMask getCustomColorMask() override;
    ColorMask getCombinedColorMask() override;
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    // The optional bubble's action.
    void stepLens(BubbleNode2* bubble);

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderGlasses>& f);

protected:
    void Wake() override;

private:
    Glasses* avatarPart() const;
    void refreshOptionalAction();
    void setColor(std::size_t k, ColorCode& code);
};

}  // namespace Zorvik
