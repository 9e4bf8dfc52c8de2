#pragma once
// The common behaviour of the face sliders that shape one face part with a
// blend-shape set of one catalogue group (cheeks, ears, eyelids, jaw, nose,
// and the shape of the eyes and lips): the part's set is written and its
// rebuild bit queued on every step, apply and revert; a random draw picks
// any set of the group. A subclass names the part, the group, the bit and
// the title.

#include <cstdint>
#include <optional>

#include "avatar/editor/AvatarCustomizationSlider.h"
#include "foundation/LocalizedStrings.h"

namespace Zorvik {

class BlendShapeBased;

class AvatarCustomizationSliderBlendShape : public AvatarCustomizationSlider {
public:
    void onOpenSlider() override;
    void setBlendIndex(std::int32_t index) override;
    void onApplyChanges() override;
    void onRevertChanges() override;
    void revertSliderOnly(Type type) override;
    void randomizeAvatar(ChangeClothes& target, const std::string& item, const std::string& colors) override;

    // What the subclass edits.
    virtual BlendShapeBased& part(ChangeClothes& clothes) const = 0;
    virtual const char* blendGroup() const = 0;
    virtual std::uint32_t shapeRejigBit() const = 0;
    virtual std::optional<LocalizedStrings> title() const = 0;

protected:
    void Wake() override;
    // The editable avatar's part, or none without an avatar.
    BlendShapeBased* avatarPart() const;
    void queue(std::uint32_t bits) const;
};

// The scene fields every slider class takes.
template <class S>
void AddSliderSceneFields(Engine::ComponentFields<S>& f) {
    f.Add("m_zoom_level_name", &S::m_zoom_level_name);
    f.Add("m_edit_arrows_y_offset", &S::m_edit_arrows_y_offset);
    f.Add("m_color_wheel_stereo_y_offset", &S::m_color_wheel_stereo_y_offset);
    f.Add("m_style_icon_override", &S::m_style_icon_override);
    f.Add("m_color_icon_override", &S::m_color_icon_override);
}

}  // namespace Zorvik
