#pragma once
// The skin colour slider: opens a colour wheel of its own on the "SkinColors"
// set (its only tool, the optional bubble) and stores the chosen colour's
// zero-based base index as the editable avatar's skin colour index. The
// wheel always opens on the avatar's base with no brightness. Every change
// re-dresses the whole avatar.

#include "avatar/assembly/colour/ColorCode.h"
#include "avatar/editor/AvatarCustomizationSlider.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class ColorWheel;

class AvatarCustomizationSliderSkinColor : public AvatarCustomizationSlider {
public:
    static constexpr const char* kColorSet = "SkinColors";
    static constexpr std::int32_t kTipIconIndex = 17;

    // --- Scene data ---
    std::shared_ptr<Engine::Sprite> m_edit_skin_color_sprite;

    ColorCode m_color;
    bool m_closing_from_cancel = false;

    Kind kind() const override { return Kind::SkinColor; }
    void onOpenSlider() override;
    void onRecoverFromPopup() override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    void setValueIndex(std::int32_t index) override;
    bool hasChanges() override { return m_current_index != m_revert_index; }
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;
    Type getSliderType() override { return None; }

    void createSkinColorColorWheel(BubbleNode2* bubble);
    void onWheelColorSelect(ColorCode& color);
    void delayeColorWheelBubbleReassign();

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderSkinColor>& f);

protected:
    void Wake() override;

private:
    Engine::Coroutine bubbleReassignTask();
    void loadColorFromAvatar();
};

}  // namespace Zorvik
