/*
 * Edits the avatar's body type as an index into the catalogue's list, and turns the avatar while
 * the slider is open. A step, apply or revert writes the index and queues a rebuild of the whole
 * avatar, not of a single part. Opening and closing start a rotation coroutine, and the first
 * opening in a first-time edit also starts one that shows a help dialog. Outside the magic window
 * the rotation waits until the screen shutter has stopped closing, and the help does so in every
 * mode.
 */
#include "avatar/editor/AvatarCustomizationSliderBodyType.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationSliderBodyType, "Zorvik.AvatarCustomizationSliderBodyType");

namespace Zorvik {

namespace {

// Without a screen fade this is false, so the coroutines waiting on it go straight on.
bool ShutterClosing() { return ScreenFade::exists() && ScreenFade::instance()->ShutterIsClosing(); }
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

}  // namespace

void AvatarCustomizationSliderBodyType::RegisterFields(Engine::ComponentFields<AvatarCustomizationSliderBodyType>& f) {
    using S = AvatarCustomizationSliderBodyType;
    // Listed here instead of through AddSliderSceneFields, which would also add the colour icon
    // override.
    f.Add("m_zoom_level_name", &S::m_zoom_level_name);
    f.Add("m_style_icon_override", &S::m_style_icon_override);
    f.Add("m_edit_arrows_y_offset", &S::m_edit_arrows_y_offset);
    f.Add("m_color_wheel_stereo_y_offset", &S::m_color_wheel_stereo_y_offset);
}

void AvatarCustomizationSliderBodyType::Wake() {
    AvatarCustomizationSlider::Wake();
    m_slider_name = Text(LocalizedStrings::AvatarCust_2_0_Opt_BodyType);
    m_min_value_index = 0;
    m_max_value_index = bodyTypes() - 1;
}

std::int32_t AvatarCustomizationSliderBodyType::bodyTypes() const {
    const AvatarCustomizationDatabase* db = database();
    return db ? static_cast<std::int32_t>(db->m_body_types.size()) : 0;
}

void AvatarCustomizationSliderBodyType::onOpenSlider() {
    AvatarCustomizationSlider::onOpenSlider();
    // Counted again at each opening, so the range follows the list as it is now: three body types
    // give 2, an empty list gives -1.
    m_max_value_index = bodyTypes() - 1;
    if (AvatarCustomizationMenu2::exists() && AvatarCustomizationMenu2::instance()->FirstTimeEdit && m_first_enter)
        StartCoroutine(showBodyTypeHelp());
    // Cleared on every opening, even when no help was shown, so only this slider's first opening
    // can bring up the dialog.
    m_first_enter = false;
    delayedAvatarRotation(kOpenAngle);
    const ChangeClothes* clothes = m_avatar_clothes.get();
    // Sets both indices together so that the slider opens with no pending change; without an
    // avatar they fall back to 0.
    m_current_index = m_revert_index = clothes ? clothes->m_body_type_index : 0;
}

void AvatarCustomizationSliderBodyType::onCloseSlider() { delayedAvatarRotation(kClosedAngle); }

// Expects an index already wrapped into the list, since it is narrowed to a byte unchecked: 256
// would be stored as 0.
void AvatarCustomizationSliderBodyType::setValueIndex(std::int32_t index) {
    m_current_index = index;
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        clothes->m_body_type_index = static_cast<std::uint8_t>(index);
        clothes->queueRejig(RejigMask::All);
    }
}

void AvatarCustomizationSliderBodyType::revertSliderOnly(Type type) {
    AvatarCustomizationSlider::revertSliderOnly(type);
    // Other slider types leave the body type alone; for this one the avatar takes the index left
    // by the base call, with no rebuild queued here.
    if (type == SingleValueBased)
        if (ChangeClothes* clothes = m_avatar_clothes.get()) clothes->m_body_type_index = static_cast<std::uint8_t>(m_current_index);
}

void AvatarCustomizationSliderBodyType::onApplyChanges() {
    // Has to come before the call below, which writes m_revert_index to the avatar and would
    // otherwise bring back the old body type.
    m_revert_index = m_current_index;
    onRevertChanges();
}

void AvatarCustomizationSliderBodyType::onRevertChanges() {
    AvatarCustomizationSlider::onRevertChanges();
    if (ChangeClothes* clothes = m_avatar_clothes.get()) {
        clothes->m_body_type_index = static_cast<std::uint8_t>(m_revert_index);
        clothes->queueRejig(RejigMask::All);
    }
}

void AvatarCustomizationSliderBodyType::randomizeAvatar(ChangeClothes& target, const std::string&, const std::string&) {
    const std::int32_t n = bodyTypes();
    // With an empty list the target keeps its body type. No rebuild is queued here, and the
    // slider's own indices do not change.
    if (n > 0) target.m_body_type_index = static_cast<std::uint8_t>(StrongRandom::GetInt(n));
}

void AvatarCustomizationSliderBodyType::delayedAvatarRotation(float degrees) { StartCoroutine(avatarRotationTask(degrees)); }

// In the magic window the angle is only set as the controls' target, or ignored altogether in AR.
// In the other modes the rotation is forced once the shutter is no longer closing.
Engine::Coroutine AvatarCustomizationSliderBodyType::avatarRotationTask(float degrees) {
    if (ZorvikDynamicReality::isMagicWindow()) {
        if (!ZorvikDynamicReality::isAR())
            if (AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance())
                controls->m_target_rotation = degrees;
        co_return;
    }
    {
        // The wait is a local of its own block, so it lives across the suspension and is destroyed
        // before the rotation.
        auto open = Engine::WaitWhile([] { return ShutterClosing(); });
        co_await open;
    }
    // Looked up only after the wait, because the controls may have opened or closed in the
    // meantime.
    if (AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance())
        controls->forceAvatarRotation(degrees);
}

Engine::Coroutine AvatarCustomizationSliderBodyType::showBodyTypeHelp() {
    {
        auto open = Engine::WaitWhile([] { return ShutterClosing(); });
        co_await open;
    }
    // Fetched after the wait for the same reason: a menu pointer taken before it could be stale by
    // now.
    AvatarCustomizationMenu2* menu = AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
    NodeUI* dialogs = DialogBox::ui();
    if (!menu || !dialogs) co_return;
    const std::string text = Text(LocalizedStrings::AvatarCust_2_0_TT_BodyType_a) + "\n\n" +
                             Text(LocalizedStrings::AvatarCust_2_0_TT_BodyType_b) + "\n\n" +
                             Text(LocalizedStrings::AvatarCust_2_0_TT_BodyType_c);
    // The dialog's depth is the distance from the body to the popup bubbles, less 0.02: a distance
    // of 1.5 gives an offset of 1.48. If either is missing the depth stays 0 and the offset is
    // -0.02.
    float depth = 0;
    if (menu->m_popup_bubbles && Head::exists())
        if (Engine::Transform* body = Head::instance()->Body())
            depth = Engine::Vector3::Distance(menu->m_popup_bubbles->transform()->position(), body->position());
    // The button may be pressed after the menu is gone, so the action holds a handle that can be
    // tested, not the raw pointer.
    Engine::Ref<AvatarCustomizationMenu2> held(menu);
    auto params = DialogBoxParams(text)
                      .WithZOffset(depth - 0.02f)
                      .WithButtons(DialogButtons::OK)
                      .WithButtonAction([held](DialogButtons) {
                          if (!held) return;
                          if (Engine::CanvasGroup* g = held->m_on_avatar_canvas_group.get()) {
                              g->alpha = 1;
                              g->blocksRaycasts = true;
                          }
                      });
    m_help = Engine::Ref<DialogBox>(dialogs->Tooltip(params));
    // While the help is up, the on-avatar layer is dimmed and lets raycasts through. The button
    // action above undoes both, setting alpha to 1 and not to an earlier value.
    if (Engine::CanvasGroup* g = menu->m_on_avatar_canvas_group.get()) {
        g->alpha = AvatarCustomizationMenu2::kDimmedAlpha;
        g->blocksRaycasts = false;
    }
}

}  // namespace Zorvik
