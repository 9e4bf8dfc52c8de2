#pragma once
// The body type slider: steps the editable avatar's body type index with the
// edit screen's value arrows (0 to the number of body types - 1). While it
// is open the avatar is turned to 60 degrees, and back to 90 when it closes
// (through the editor controls, within their limits; not in AR). On the
// first open of a first-time edit a help tooltip explains body types.
// Every change re-dresses the whole avatar.

#include "avatar/editor/AvatarCustomizationSlider.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class DialogBox;

class AvatarCustomizationSliderBodyType : public AvatarCustomizationSlider {
public:
    static constexpr float kOpenAngle = 60;
    static constexpr float kClosedAngle = 90;

    bool m_first_enter = true;
    Engine::Ref<DialogBox> m_help;

    Kind kind() const override { return Kind::BodyType; }
    void onOpenSlider() override;
    void onCloseSlider() override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    void revertSliderOnly(Type type) override;
    bool hasChanges() override { return m_current_index != m_revert_index; }
    void setValueIndex(std::int32_t index) override;
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    void delayedAvatarRotation(float degrees);
    Engine::Coroutine showBodyTypeHelp();

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderBodyType>& f);

protected:
    void Wake() override;

private:
    Engine::Coroutine avatarRotationTask(float degrees);
    std::int32_t bodyTypes() const;
};

}  // namespace Zorvik
