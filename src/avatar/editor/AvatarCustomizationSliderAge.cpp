/*
 * Steps the avatar's age index through the catalogue's age list, keeping the chosen index and the
 * revert index side by side. Opening loads both from the avatar, each step writes the avatar and
 * queues the age rebuild, and apply and revert both end by writing the revert index back. Random
 * choice bypasses this state and writes straight to the avatar it is given.
 */
#include "avatar/editor/AvatarCustomizationSliderAge.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderAge, "Zorvik.AvatarCustomizationSliderAge");

namespace Zorvik {

void AvatarCustomizationSliderAge::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderAge>& f) {
    AddSliderSceneFields(f);
}

void AvatarCustomizationSliderAge::Wake() {
    AvatarCustomizationSlider::Wake();
    m_slider_name = LocalString::Get(LocalizedStrings::AvatarCust_2_0_Opt_Age).value_or(std::string());
    m_min_value_index = 0;
    const AvatarCustomizationDatabase* db = database();
    // The last valid index: five ages give 4, while an empty list or no database gives -1, below
    // the minimum of 0.
    m_max_value_index = db ? static_cast<std::int32_t>(db->m_age_list.size()) - 1 : -1;
}

void AvatarCustomizationSliderAge::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    if (const ChangeClothes* clothes = m_avatar_clothes.get()) m_current_index = m_revert_index = clothes->m_age_index;
}

// The index must already be wrapped into the list's range, as nothing here checks it: -1 would be
// stored in the avatar's byte as 255.
void AvatarCustomizationSliderAge::setValueIndex(std::int32_t index) {
    m_current_index = index;
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        clothes->m_age_index = static_cast<std::uint8_t>(index);
        clothes->queueRejig(RejigMask::Age);
    }
}

std::int32_t AvatarCustomizationSliderAge::getExpandRequirements(std::int32_t& mask) {
    mask = Style;
    return 1;
}

// Moving the snapshot first turns the revert path into a commit, since it then writes the chosen
// age.
void AvatarCustomizationSliderAge::onApplyChanges() {
    m_revert_index = m_current_index;
    onRevertChanges();
}

void AvatarCustomizationSliderAge::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        clothes->m_age_index = static_cast<std::uint8_t>(m_revert_index);
        clothes->queueRejig(RejigMask::Age);
    }
}

void AvatarCustomizationSliderAge::revertSliderOnly(Type type) {
    AvatarCustomizationSlider::revertSliderOnly(type);
    // Writes the index as the base call left it, and queues no rebuild here.
    if (type == SingleValueBased)
        if (ChangeClothes* clothes = m_avatar_clothes.get()) clothes->m_age_index = static_cast<std::uint8_t>(m_current_index);
}

void AvatarCustomizationSliderAge::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string&) {
    const AvatarCustomizationDatabase* db = database();
    std::int32_t i = 0;
    if (drawRandomIndex(db ? db->m_age_list.size() : 0, "the age", i)) target.m_age_index = static_cast<std::uint8_t>(i);
}

}  // namespace Zorvik
