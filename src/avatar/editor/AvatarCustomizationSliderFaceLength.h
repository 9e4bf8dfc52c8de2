#pragma once
// The face length slider: a stepped value 0 to 4, the avatar's face-length
// preset; every step re-dresses the whole avatar.

#include "avatar/editor/AvatarCustomizationSlider.h"

namespace Zorvik {

class AvatarCustomizationSliderFaceLength : public AvatarCustomizationSlider {
public:
    static constexpr std::int32_t kPresets = 5;

    Kind kind() const override { return Kind::FaceLength; }
    void onOpenSlider() override;
    void setValueIndex(std::int32_t index) override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    void revertSliderOnly(Type type) override;
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderFaceLength>& f);

protected:
    void Wake() override;
};

}  // namespace Zorvik
