/*
 * Edits one integer preset on the avatar, with m_current_index as the live value and
 * m_revert_index as the one to return to. Waking sets the arrow range, opening loads both indexes
 * from the avatar, and each step writes the preset and queues a full rejig.
 */
#include "avatar/editor/AvatarCustomizationSliderFaceLength.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderFaceLength, "Zorvik.AvatarCustomizationSliderFaceLength");

namespace Zorvik {

void AvatarCustomizationSliderFaceLength::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderFaceLength>& f) {
    AddSliderSceneFields(f);
}

void AvatarCustomizationSliderFaceLength::Wake() {
    AvatarCustomizationSlider::Wake();
    m_slider_name = LocalString::Get(LocalizedStrings::AvatarCust_2_0_Opt_FaceLength).value_or(std::string());
    m_min_value_index = 0;
    // Indexes start at 0, so five presets give a top index of 4.
    m_max_value_index = kPresets - 1;
}

void AvatarCustomizationSliderFaceLength::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    if (const ChangeClothes* clothes = m_avatar_clothes.get())
        m_current_index = m_revert_index = clothes->m_face_length.m_preset;
}

void AvatarCustomizationSliderFaceLength::setValueIndex(std::int32_t index) {
    // The index is stored as given, with no clamping here, so callers must stay within the range
    // set in Wake().
    m_current_index = index;
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        clothes->m_face_length.m_preset = index;
        clothes->queueRejig(RejigMask::All);
    }
}

void AvatarCustomizationSliderFaceLength::onApplyChanges() {
    // Opened at 1 and stepped to 3, applying makes the revert index 3 and the call below writes 3;
    // cancelling instead writes 1.
    m_revert_index = m_current_index;
    onRevertChanges();
}

void AvatarCustomizationSliderFaceLength::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        clothes->m_face_length.m_preset = m_revert_index;
        clothes->queueRejig(RejigMask::All);
    }
}

void AvatarCustomizationSliderFaceLength::revertSliderOnly(Type type) {
    AvatarCustomizationSlider::revertSliderOnly(type);
    // The preset is taken from m_current_index after the base call, so the order matters; other
    // slider types leave it untouched.
    if (type == SingleValueBased)
        if (ChangeClothes* clothes = m_avatar_clothes.get()) clothes->m_face_length.m_preset = m_current_index;
}

void AvatarCustomizationSliderFaceLength::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string&) {
    // Using kPresets here as well as for the arrow range keeps the two in step if the number of
    // presets changes.
    target.m_face_length.m_preset = StrongRandom::GetInt(kPresets);
}

}  // namespace Zorvik
