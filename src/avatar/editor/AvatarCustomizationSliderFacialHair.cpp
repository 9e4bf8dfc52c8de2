/*
 * Lets the user pick a beard, its colour and its stubble, writing each choice straight to the
 * avatar's definition and queueing a rebuild so it shows at once. Opening the slider copies the
 * avatar's look into a current and a revert set; the arrows, colour bubble and optional bubble
 * then change the avatar. Discarding writes the revert set back, and applying first moves that set
 * up to the present choice and then takes the same path. The stubble flag has no current copy
 * here: its live value is on the avatar, and m_stubble holds the one to go back to.
 */
#include "avatar/editor/AvatarCustomizationSliderFacialHair.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationSliderBlendShape.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderFacialHair, "Zorvik.AvatarCustomizationSliderFacialHair");

namespace Zorvik {

void AvatarCustomizationSliderFacialHair::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderFacialHair>& f) {
    AddSliderSceneFields(f);
    f.Add("m_stubble_icon_on", &AvatarCustomizationSliderFacialHair::m_stubble_icon_on);
    f.Add("m_stubble_icon_off", &AvatarCustomizationSliderFacialHair::m_stubble_icon_off);
}

const std::vector<std::shared_ptr<AvatarPackageItem>>& AvatarCustomizationSliderFacialHair::items() {
    ensureItems(AvatarCustomizationDatabase::ItemType::FacialHair);
    // The test on the first item keeps repeated calls from adding a second empty item, and also
    // covers a list that came back with nothing in it.
    if (m_items.empty() || !isEmptyItem(m_items[0].get())) m_items.insert(m_items.begin(), std::make_shared<AvatarPackageItem>());
    return m_items;
}

void AvatarCustomizationSliderFacialHair::Wake() {
    AvatarCustomizationSlider::Wake();
    m_slider_name = LocalString::Get(LocalizedStrings::AvatarCust_2_0_Opt_FacialHair).value_or(std::string());
    // Called for its side effect: the list must already have its empty item at the front when
    // onOpenSlider reads m_items[0].
    items();
    bindColorAction(&AvatarCustomizationSliderFacialHair::setColor);
    Engine::Ref<AvatarCustomizationSliderFacialHair> self(this);
    m_optional_color = Engine::Color(1, 0, 0, 1);
    // The action holds a Ref and tests it on each press, so a press does nothing once the Ref
    // tests false.
    m_optional_action = [self](BubbleNode2* b) {
        if (self) self->toggleStubble(b);
    };
}

void AvatarCustomizationSliderFacialHair::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    FacialHair& beard = clothes->m_facial_hair;
    m_stubble = beard.m_show_stubble;
    // The icon shows the result of a press, not the present state: with stubble showing it is the
    // "off" sprite.
    m_optional_icon = m_stubble ? m_stubble_icon_off : m_stubble_icon_on;
    m_optional_iconIndex = m_stubble ? kStubbleShownIconIndex : kStubbleHiddenIconIndex;
    m_revert_item = m_current_item = beard.m_item ? beard.m_item : std::make_shared<AvatarPackageItem>();
    ColorCode& colour = partColors(beard).m_main;
    m_revert_colors[0].clone(colour);
    m_current_colors[0].clone(colour);
    // A bare face is moved onto the list's own first item, in both current and revert, so that
    // browsing starts from an entry of the list and not from a separate empty object.
    if (isEmptyItem(m_current_item.get()) && !m_items.empty()) {
        m_revert_item = m_current_item = m_items[0];
        m_item_index = 0;
    }
    refreshItemIndex();
}

void AvatarCustomizationSliderFacialHair::setItemIndex(std::int32_t index) {
    AvatarCustomizationSlider::setItemIndex(index);
    // The base call must come first, as m_current_item is what gets written to the avatar here.
    if (ChangeClothes* clothes = m_avatar_clothes.get()) clothes->m_facial_hair.m_item = m_current_item;
    queueBits(RejigMask::FacialHair);
}

void AvatarCustomizationSliderFacialHair::setColor(ColorCode& code) {
    m_current_colors[0].clone(code);
    if (ChangeClothes* clothes = m_avatar_clothes.get()) partColors(clothes->m_facial_hair).m_main.clone(m_current_colors[0]);
    queueBits(RejigMask::All);
}

void AvatarCustomizationSliderFacialHair::toggleStubble(BubbleNode2* bubble) {
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    bool& shown = clothes->m_facial_hair.m_show_stubble;
    shown = !shown;
    queueBits(RejigMask::All);
    // The flag has already been flipped, so hidden stubble becomes shown and the bubble now gets
    // the "off" sprite.
    if (bubble) bubble->SetIcon(shown ? m_stubble_icon_off : m_stubble_icon_on);
}

void AvatarCustomizationSliderFacialHair::revertSliderOnly(Type type) {
    AvatarCustomizationSlider::revertSliderOnly(type);
    if (type == ItemBased)
        if (ChangeClothes* clothes = m_avatar_clothes.get()) clothes->m_facial_hair.m_item = m_current_item;
}

void AvatarCustomizationSliderFacialHair::onApplyChanges() {
    // The revert values must be replaced before onRevertChanges runs, since it writes them to the
    // avatar; called first, it would bring back the old look.
    m_revert_item = m_current_item;
    m_revert_colors[0].clone(m_current_colors[0]);
    if (ChangeClothes* clothes = m_avatar_clothes.get()) m_stubble = clothes->m_facial_hair.m_show_stubble;
    onRevertChanges();
}

void AvatarCustomizationSliderFacialHair::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    ChangeClothes* clothes = m_avatar_clothes.get();
    if (!clothes) return;
    clothes->m_facial_hair.m_item = m_revert_item;
    partColors(clothes->m_facial_hair).m_main.clone(m_revert_colors[0]);
    clothes->m_facial_hair.m_show_stubble = m_stubble;
    queueBits(RejigMask::FacialHair);
}

bool AvatarCustomizationSliderFacialHair::hasChanges() {
    ChangeClothes* clothes = m_avatar_clothes.get();
    // Stubble is compared separately because m_stubble belongs to this class. Without an avatar
    // only the base result counts.
    return AvatarCustomizationSlider::hasChanges() || (clothes && clothes->m_facial_hair.m_show_stubble != m_stubble);
}

std::int32_t AvatarCustomizationSliderFacialHair::getExpandRequirements(std::int32_t& mask) {
    mask = Style | Color | Optional;
    return 3;
}

void AvatarCustomizationSliderFacialHair::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string&) {
    FacialHair& beard = target.m_facial_hair;
    // The beard takes the hair's main colour in both branches, so target's hair colour must be
    // settled before this runs.
    ColorCode hair = partColors(target.m_hair).m_main.clone();
    if (halfTheTime()) {
        // When no item can be drawn the beard item stays as it was, but colour and stubble are
        // still set.
        if (std::shared_ptr<AvatarPackageItem> item = drawRandomItem(items(), "the facial hair", false)) {
            beard.m_item = item;
            if (!isEmptyItem(item.get())) markAsSeen(*item);
        }
        partColors(beard).m_main.clone(hair);
        beard.m_show_stubble = halfTheTime();
    } else {
        beard.m_item = std::make_shared<AvatarPackageItem>();
        partColors(beard).m_main.clone(hair);
        beard.m_show_stubble = false;
    }
}

}  // namespace Zorvik
