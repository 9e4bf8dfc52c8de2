/*
 * Changes the avatar's skin tone through a colour wheel. The avatar stores the tone as an index;
 * the slider turns it into the ColorCode the wheel works on, and setValueIndex turns the wheel's
 * pick back into an index. A pick shows on the avatar at once, while m_revert_index keeps the tone
 * from open or the last apply for a discard. The wheel needs both the customization menu and an
 * edit screen, and takes over the screen's back and save bubbles once the controls have stopped
 * moving.
 */
#include "avatar/editor/AvatarCustomizationSliderSkinColor.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationEditScreen.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/ColorWheel.h"
#include "foundation/DetectedDevice.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderSkinColor, "Zorvik.AvatarCustomizationSliderSkinColor");

namespace Zorvik {

namespace {

// False when no controls are open, so waiting on it ends at once in that case.
bool ControlsMoving() {
    AvatarCustomizationControls* c = AvatarCustomizationControls::s_open_instance();
    return c && c->Transitioning();
}

}  // namespace

void AvatarCustomizationSliderSkinColor::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderSkinColor>& f) {
    using S = AvatarCustomizationSliderSkinColor;
    f.Add("m_zoom_level_name", &S::m_zoom_level_name);
    f.Add("m_edit_arrows_y_offset", &S::m_edit_arrows_y_offset);
    f.Add("m_color_wheel_stereo_y_offset", &S::m_color_wheel_stereo_y_offset);
    f.Add("m_edit_skin_color_sprite", &S::m_edit_skin_color_sprite);
}

void AvatarCustomizationSliderSkinColor::Wake() {
    AvatarCustomizationSlider::Wake();
    m_slider_name = LocalString::Get(LocalizedStrings::AvatarCust_2_0_Opt_SkinTone).value_or(std::string());
    if (AvatarCustomizationMenu2::exists()) m_optional_color = Engine::Color::white;
    m_optional_icon = m_edit_skin_color_sprite;
    m_optional_iconIndex = kTipIconIndex;
    Engine::Ref<AvatarCustomizationSliderSkinColor> self(this);
    m_optional_action = [self](BubbleNode2* b) {
        if (self) self->createSkinColorColorWheel(b);
    };
}

// Rebuilds m_color from the avatar's index, or from index 0 without an avatar. The colour set
// comes first and refreshColor() last, after the base code and the brightness byte are in place.
void AvatarCustomizationSliderSkinColor::loadColorFromAvatar() {
    const AvatarCustomizationDatabase* db = database();
    m_color.m_color_set = db ? db->getColorSet(kColorSet) : nullptr;
    const ChangeClothes* clothes = m_avatar_clothes.get();
    const int index = clothes ? clothes->m_skin_color_index : 0;
    m_color.setBaseCode(index, false);
    if (m_color.m_code.size() == 2) m_color.m_code[1] = ColorCode::k_no_brightness;  // no brightness
    m_color.refreshColor();
}

void AvatarCustomizationSliderSkinColor::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    const ChangeClothes* clothes = m_avatar_clothes.get();
    m_current_index = m_revert_index = clothes ? clothes->m_skin_color_index : 0;
    loadColorFromAvatar();
}

void AvatarCustomizationSliderSkinColor::createSkinColorColorWheel(BubbleNode2*) {
    AvatarCustomizationMenu2* menu = AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
    AvatarCustomizationEditScreen* screen = m_screen.get();
    if (!menu || !screen) return;
    // Reloads the colour so the wheel starts from the tone the avatar has now, which may have
    // changed since the slider was opened.
    loadColorFromAvatar();
    Engine::Vector2 offset = menu->m_color_wheel_stereo_pos;
    if (ZorvikDynamicReality::isMagicWindow())
        offset = DetectedDevice::isCardboard ? menu->m_color_wheel_mono_cardboard_pos : menu->m_color_wheel_mono_pos;
    auto* wheel = gameObject()->AddComponent<ColorWheel>();
    wheel->init(screen->m_on_avatar_bubbles.get(), Engine::Vector2(0, 0), offset, m_color);
    Engine::Ref<AvatarCustomizationSliderSkinColor> self(this);
    wheel->m_on_select_color = [self](ColorCode& c) {
        if (self) self->onWheelColorSelect(c);
    };
    wheel->m_on_confirm_color = [self](ColorCode& c) {
        // A confirm that arrives while the controls are still moving is dropped, and nothing is
        // applied.
        if (!self || ControlsMoving()) return;
        self->onWheelColorSelect(c);
        self->onApplyChanges();
    };
    wheel->m_on_cancel_color = [self](ColorCode&) {
        if (!self) return;
        // Set before leaving the option, so that the close callback knows the back step is already
        // under way and does not collapse the option a second time. That callback clears the flag
        // again for the next wheel.
        self->m_closing_from_cancel = true;
        if (AvatarCustomizationEditScreen* s = self->m_screen.get()) s->onBackFromOption(nullptr);
    };
    wheel->m_on_close_wheel = [self](ColorCode&) {
        if (!self) return;
        if (!self->m_closing_from_cancel)
            if (AvatarCustomizationEditScreen* s = self->m_screen.get()) s->onCollapseOption(nullptr);
        self->m_closing_from_cancel = false;
    };
    // Has to be stored before the reassign task starts, because the task finds the wheel through
    // the screen.
    screen->m_open_wheel = Engine::Ref<ColorWheel>(wheel);
    delayeColorWheelBubbleReassign();
    screen->makeSpaceForColorWheel();
}

void AvatarCustomizationSliderSkinColor::delayeColorWheelBubbleReassign() { StartCoroutine(bubbleReassignTask()); }

Engine::Coroutine AvatarCustomizationSliderSkinColor::bubbleReassignTask() {
    Engine::Ref<AvatarCustomizationSliderSkinColor> self(this);
    Engine::Ref<AvatarCustomizationEditScreen> screen = m_screen;
    if (!screen) co_return;
    // The default confirm bubble goes before the wait, so it is not on offer while the controls
    // move.
    if (ColorWheel* wheel = screen->m_open_wheel.get()) wheel->disableDefaultConfirmBubble();
    {
        auto still = Engine::WaitWhile([] { return ControlsMoving(); });
        co_await still;
    }
    // Slider and screen may both have been destroyed during the wait, so the Refs are tested
    // again. The wheel is likewise fetched anew below, as it may have closed meanwhile.
    if (!self || !screen) co_return;
    Engine::Ref<AvatarCustomizationEditScreen> s = screen;
    // Must precede setCancelBubble(), which takes the screen's m_back_bubble.
    screen->createBackBubble(false, [s](BubbleNode2* b) {
        if (s) s->onBackBubble(b);
    });
    if (ColorWheel* wheel = screen->m_open_wheel.get()) {
        wheel->setCancelBubble(screen->m_back_bubble.get());
        wheel->setConfirmBubble(screen->m_save_bubble.get());
    }
}

void AvatarCustomizationSliderSkinColor::onWheelColorSelect(ColorCode& color) {
    m_color.clone(color);
    setValueIndex(color.getBaseCode());
}

void AvatarCustomizationSliderSkinColor::setValueIndex(std::int32_t index) {
    m_current_index = index;
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        // The index is cut to one byte here while m_current_index keeps the full value, so the two
        // agree only for 0 to 255; 256 would reach the avatar as 0.
        clothes->m_skin_color_index = static_cast<std::uint8_t>(index);
        clothes->queueRejig(RejigMask::All);
    }
}

void AvatarCustomizationSliderSkinColor::onApplyChanges() {
    // Moves the revert point first, so the call below writes the chosen tone to the avatar and not
    // the old one.
    m_revert_index = m_current_index;
    onRevertChanges();
}

void AvatarCustomizationSliderSkinColor::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        clothes->m_skin_color_index = static_cast<std::uint8_t>(m_revert_index);
        clothes->queueRejig(RejigMask::All);
    }
}

// Opens a new wheel on the avatar's present tone. Null will do, since the bubble argument is not
// used.
void AvatarCustomizationSliderSkinColor::onRecoverFromPopup() { createSkinColorColorWheel(nullptr); }

void AvatarCustomizationSliderSkinColor::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string&) {
    const AvatarCustomizationDatabase* db = database();
    const auto set = db ? db->getColorSet(kColorSet) : nullptr;
    // The draw covers as many entries as the set has base colours. Without a database or set the
    // count is 0 and the target keeps its tone.
    const int n = set ? ColorWheelColorSet::Count(set->m_base_size) : 0;
    if (n > 0) target.m_skin_color_index = static_cast<std::uint8_t>(StrongRandom::GetInt(n));
}

}  // namespace Zorvik
