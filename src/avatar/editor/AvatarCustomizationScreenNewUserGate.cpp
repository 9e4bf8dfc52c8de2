/*
 * Offers a choice between using the new avatar as it is and editing it further. Wake prepares two
 * rows that each carry a sprite, a title and a decision; onShow builds a grid from them, and the
 * row passed back on selection decides between the selfie coroutine and the options screen. What
 * prepareForShow changes in the menu's exit position, onHide puts back.
 */
#include "avatar/editor/AvatarCustomizationScreenNewUserGate.h"

#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "foundation/DetectedDevice.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationScreenNewUserGate, "Zorvik.AvatarCustomizationScreenNewUserGate");

namespace Zorvik {

namespace {
constexpr const char* kOptionsScreen = "EditOptionsScreen";
}  // namespace

void AvatarCustomizationScreenNewUserGate::RegisterFields(
    Engine::ComponentFields<AvatarCustomizationScreenNewUserGate>& f) {
    using S = AvatarCustomizationScreenNewUserGate;
    f.Add("m_used_bubbles", &S::m_used_bubbles);
    f.Add("m_zoom_level_name", &S::m_zoom_level_name);
    f.Add("m_parent", &S::m_parent);
    f.Add("m_thin_frame", &S::m_thin_frame);
    f.Add("m_fake_thumbs_up_bubble", &S::m_fake_thumbs_up_bubble);
    f.Add("m_fake_edit_bubble", &S::m_fake_edit_bubble);
}

// The sprites and titles are read once here, so later changes to them do not reach the rows. A
// text that cannot be found becomes an empty title.
void AvatarCustomizationScreenNewUserGate::Wake() {
    AvatarCustomizationScreen::Wake();
    m_used_bubbles = Back;
    auto text = [](LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); };
    m_list = {{m_fake_thumbs_up_bubble, text(LocalizedStrings::Onboarding_Avatar_UseThisAvatar), Decision::Exit},
              {m_fake_edit_bubble, text(LocalizedStrings::Onboarding_Avatar_EditThisAvatar), Decision::Edit}};
}

// Saves the height that is set at this moment, so the previous screen must already have restored
// its own. The device condition has to match the one in onHide, or a value that was not saved
// would be written back.
void AvatarCustomizationScreenNewUserGate::prepareForShow() {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu || !DetectedDevice::isOculusRift) return;
    m_back_pos_y = menu->m_exit_settings.m_anchored_pos_3D.m_stereo.y;
    menu->m_exit_settings.m_anchored_pos_3D.m_stereo.y = 20;
}

void AvatarCustomizationScreenNewUserGate::onShow() {
    AvatarCustomizationScreen::onShow();
    AvatarCustomizationMenu2* menu = m_menu.get();
    NodeUI* ui = menu ? menu->m_on_avatar_bubbles.get() : nullptr;
    if (!ui) return;
    Zorvik::Grid* grid = ui->CreateGrid(kGridName);
    m_grid = Engine::Ref<Zorvik::Grid>(grid);
    Engine::Ref<AvatarCustomizationScreenNewUserGate> self(this);
    if (grid) {
        std::function<void(const NewUserGateDecorator&, BubbleNode2*)> selector =
            [self](const NewUserGateDecorator& row, BubbleNode2* b) {
                if (self) self->gridSelector(row, b);
            };
        std::function<void(const NewUserGateDecorator&, BubbleNode2*)> decorator =
            [self](const NewUserGateDecorator& row, BubbleNode2* b) {
                if (self) self->gridDecorator(row, b);
            };
        grid->Build<NewUserGateDecorator>(m_list, 1, 3, 260, 35, 15, selector, Engine::Vector2(0, 25), decorator);
    }
    // Going back needs its own handler, because the avatar made from the archetype has to be
    // removed as well.
    createBackBubble(false, [self](BubbleNode2* b) {
        if (self) self->onBackToArchetypes(b);
    });
}

void AvatarCustomizationScreenNewUserGate::gridDecorator(const NewUserGateDecorator& row, BubbleNode2* bubble) {
    if (!bubble) return;
    if (Bubble2* image = bubble->bubble.get()) image->solidChild = image->solidParent = m_thin_frame;
    bubble->SetIcon(row.m_sprite);
    if (Engine::Image* icon = bubble->icon.get())
        if (auto* rect = icon->gameObject()->GetComponent<Engine::RectTransform>()) {
            rect->SetAnchorMin(Engine::Vector2(0.5f, 0.5f));
            rect->SetAnchorMax(Engine::Vector2(0.5f, 0.5f));
            rect->SetSizeDelta(Engine::Vector2(50, 50));
            rect->SetAnchoredPosition3D(Engine::Vector3(135, 0, 0));
        }
    bubble->SetTitleText(row.m_text);
    bubble->RemoveLabelText();
    bubble->SetTitleFontScale(1.1f);
    bubble->SetCutout(false);
    if (Engine::RichTextLabel* title = bubble->title())
        if (auto* rect = title->gameObject()->GetComponent<Engine::RectTransform>()) {
            rect->SetAnchorMin(Engine::Vector2(0.5f, 0.5f));
            rect->SetAnchorMax(Engine::Vector2(0.5f, 0.5f));
            // The title's box is wider than the cell and wrapping is turned off below, which keeps
            // a long translation on one line.
            rect->SetSizeDelta(Engine::Vector2(600, 60));
            rect->SetAnchoredPosition3D(Engine::Vector3(0, 0, 0));
            title->enableWordWrapping = false;
        }
}

void AvatarCustomizationScreenNewUserGate::gridSelector(const NewUserGateDecorator& row, BubbleNode2*) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    // The menu runs the selfie coroutine, so it is not started on this screen's own object. Any
    // decision other than Exit leads to the options screen.
    if (row.m_decision == Decision::Exit)
        menu->StartCoroutine(menu->takeSelfieTask(true));
    else
        menu->showScreen(kOptionsScreen, false);
}

// Removes the avatar before leaving; confirming an archetype again creates a new one. Without a
// menu the screen still goes back.
void AvatarCustomizationScreenNewUserGate::onBackToArchetypes(BubbleNode2* bubble) {
    if (AvatarCustomizationMenu2* menu = m_menu.get()) menu->destroyEditableAvatar();
    onBackBubble(bubble);
}

void AvatarCustomizationScreenNewUserGate::onHide() {
    AvatarCustomizationScreen::onHide();
    if (Zorvik::Grid* grid = m_grid.get()) grid->DestroyGrid();
    m_grid.reset();
    AvatarCustomizationMenu2* menu = m_menu.get();
    // Only y is written, as only y was saved; x and z keep their current values.
    if (menu && DetectedDevice::isOculusRift) menu->m_exit_settings.m_anchored_pos_3D.m_stereo.y = m_back_pos_y;
    if (NodeUI* ui = m_on_avatar_bubbles.get()) ui->ResetBounds();
}

}  // namespace Zorvik
