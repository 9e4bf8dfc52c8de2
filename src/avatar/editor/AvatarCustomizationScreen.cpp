/*
 * Makes, arms and tears down the bubbles of an editor screen and runs the yes/no dialogs behind
 * them. Wake has to bind the controller and the bubble layer first, since without them no bubble
 * can be made. A shared bubble is created under a wrapper that is itself made on first use; when
 * it exists already it is only moved on request and given its action again. Back and save presses
 * act at once on a screen with a parent; on a top screen they start a coroutine on the controller,
 * and m_exit_task keeps those two flows from overlapping.
 */
#include "avatar/editor/AvatarCustomizationScreen.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SceneObjectExt.h"
#include "menus/SystemMenu.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuHelp.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "xr/XRSystemControl.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"

namespace Zorvik {

namespace {

enum Wrapper { LeftW = 0, RightW = 1, UtilityW = 2 };
// Passed as plain ints to place and makeShared, whose switches must stay in step. TiltDragS has no
// case of its own there and is served by the default branch, so a new value needs a case in both.
enum Settings { ExitS, SaveS, InfoS, RecenterS, GridS, TiltDragS };

// Null when there is no local avatar or it has no ChangeClothes below it, so callers check the
// result before use.
ChangeClothes* LiveClothes() {
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    return local ? local->gameObject()->GetComponentInChildren<ChangeClothes>(true) : nullptr;
}

void PlayBack() {
    if (UISFX::exists()) SystemMenu::Play(UISFX::instance()->back);
}

// With no open controls this is false, so back and save presses are still handled.
bool ControlsTransitioning() {
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    return controls && controls->Transitioning();
}

}  // namespace

// Without a controller both references stay empty, and the create methods then return early
// instead of failing.
void AvatarCustomizationScreen::Wake() {
    if (!AvatarCustomizationMenu2::exists()) return;
    AvatarCustomizationMenu2* menu = AvatarCustomizationMenu2::instance();
    m_menu = Engine::Ref<AvatarCustomizationMenu2>(menu);
    m_on_avatar_bubbles = menu->m_on_avatar_bubbles;
}

Engine::Coroutine AvatarCustomizationScreen::onShutterClosed() { co_return; }

// MenuHelp is a component on the info bubble's own game object, so this activates the bubble
// itself and not just its help.
void AvatarCustomizationScreen::onShow() {
    if (MenuHelp* help = m_help_instance.get()) help->gameObject()->SetActive(true);
}

// --- Wrappers ---

Engine::RectTransform* AvatarCustomizationScreen::makeWrapper(const std::string& name, int which) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!menu || !ui) return nullptr;
    // Bubble nodes normally hang under the layer's nodes object; the layer's own transform is the
    // fallback parent when there is none.
    Engine::Transform* parent = ui->nodes ? ui->nodes->transform() : ui->transform();
    Engine::GameObject* obj = Engine::GameObject::Create(name, parent);
    auto* rect = obj->AddComponent<Engine::RectTransform>();
    const BubbleWrapperSettings& settings = which == LeftW    ? menu->m_left_wrapper_settings
                                            : which == RightW ? menu->m_right_wrapper_settings
                                                              : menu->m_util_wrapper_settings;
    // Both anchors get the same value, so the wrapper is pinned to one point of its parent and
    // does not stretch with it.
    rect->SetAnchorMin(settings.getAnchor());
    rect->SetAnchorMax(settings.getAnchor());
    rect->SetAnchoredPosition3D(settings.getPosition());
    obj->transform()->SetLocalRotation(Engine::Quaternion::identity);
    // Only the utility wrapper takes its scale from the settings; the left and right ones are
    // forced to one.
    obj->transform()->SetLocalScale(which == UtilityW ? settings.getScale() : Engine::Vector3::one);
    return rect;
}

// Made on first use and kept. If makeWrapper returned null the reference is still empty, so the
// next call tries again. The right and utility wrappers work the same way.
Engine::RectTransform* AvatarCustomizationScreen::leftWrapper() {
    if (!m_left_wrapper) m_left_wrapper = Engine::Ref<Engine::RectTransform>(makeWrapper("Left Wrapper", LeftW));
    return m_left_wrapper.get();
}

Engine::RectTransform* AvatarCustomizationScreen::rightWrapper() {
    if (!m_right_wrapper) m_right_wrapper = Engine::Ref<Engine::RectTransform>(makeWrapper("Right Wrapper", RightW));
    return m_right_wrapper.get();
}

Engine::RectTransform* AvatarCustomizationScreen::utilityWrapper() {
    if (!m_utility_bubbles_wrapper)
        m_utility_bubbles_wrapper =
            Engine::Ref<Engine::RectTransform>(makeWrapper("Utility Bubbles Wrapper", UtilityW));
    return m_utility_bubbles_wrapper.get();
}

void AvatarCustomizationScreen::createUtilityWrapper() { utilityWrapper(); }

// A wrapper goes only when the last bubble it serves is gone: the left one serves back, the right
// one save and info, the utility one grid, recentre and tilt/drag. With save destroyed and info
// still present, for example, the right wrapper stays. It reads the bubble references, so these
// must be reset before the call.
void AvatarCustomizationScreen::dropEmptyWrappers() {
    auto drop = [](Engine::Ref<Engine::RectTransform>& wrapper) {
        if (wrapper) SceneObjectExt::Destroy(wrapper->gameObject(), 2.0);
        wrapper.reset();
    };
    if (!m_back_bubble) drop(m_left_wrapper);
    if (!m_save_bubble && !m_info_bubble) drop(m_right_wrapper);
    if (!m_grid_bubble && !m_recenter_bubble && !m_tilt_drag_toggle_bubble) drop(m_utility_bubbles_wrapper);
}

// Drops the utility wrapper without looking at its bubbles, unlike dropEmptyWrappers, so a bubble
// reference still held is not reset here.
void AvatarCustomizationScreen::destroyUtlityWrapper() {
    if (m_utility_bubbles_wrapper) SceneObjectExt::Destroy(m_utility_bubbles_wrapper->gameObject(), 2.0);
    m_utility_bubbles_wrapper.reset();
}

// --- Isolated bubbles ---

namespace {

// An isolated bubble of the editor's avatar layer, sized, labelled and selectable.
BubbleNode2* DressIsolated(BubbleNode2* bubble, const std::string& label, const Engine::Vector2& size,
                           const std::shared_ptr<Engine::Sprite>& icon, const Engine::Color& background_color,
                           std::function<void(BubbleNode2*)> action) {
    // Passes on a null from the layer, so callers can hand over a creation result unchecked. An
    // empty label or a null icon further down leaves that part of the bubble untouched.
    if (!bubble) return nullptr;
    bubble->SetIsolatedSize(size.x, size.y);
    if (!label.empty()) bubble->SetLabelText(label, true);
    bubble->SetIconBG(background_color);
    if (icon) bubble->SetIcon(icon);
    bubble->SetAction(std::move(action));
    bubble->selectedZShift = 5;
    bubble->selectedGrowFactor = 0.1f;
    if (Bubble2* image = bubble->bubble.get()) image->cutoutParent = image->cutoutChild;
    bubble->SetSelectable(true);
    return bubble;
}

}  // namespace

BubbleNode2* AvatarCustomizationScreen::createIsolatedBubble(const std::string& name, const std::string& label,
                                                             const Engine::Vector2& position,
                                                             const Engine::Vector2& size,
                                                             const std::shared_ptr<Engine::Sprite>& icon,
                                                             const Engine::Color& background_color,
                                                             BubbleAction action) {
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!ui) return nullptr;
    BubbleNode2* bubble = ui->CreateIsolated(BubbleType::Select, name, position);
    return DressIsolated(bubble, label, size, icon, background_color, std::move(action));
}

// Differs from createIsolatedBubble only in giving the layer a start and a target position; the
// dressing is shared.
BubbleNode2* AvatarCustomizationScreen::createIsolatedBubbleAt(const std::string& name, const std::string& label,
                                                               const Engine::Vector2& start_position,
                                                               const Engine::Vector2& target_position,
                                                               const Engine::Vector2& size,
                                                               const std::shared_ptr<Engine::Sprite>& icon,
                                                               const Engine::Color& background_color,
                                                               BubbleAction action) {
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!ui) return nullptr;
    BubbleNode2* bubble = ui->CreateIsolatedAt(BubbleType::Select, name, start_position, target_position);
    return DressIsolated(bubble, label, size, icon, background_color, std::move(action));
}

// --- Shared bubbles ---

void AvatarCustomizationScreen::place(BubbleNode2* bubble, int settings) const {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu || !bubble) return;
    const IsolatedBubbleSettings* s = nullptr;
    switch (settings) {
        case ExitS: s = &menu->m_exit_settings; break;
        case SaveS: s = &menu->m_save_settings; break;
        case InfoS: s = &menu->m_info_settings; break;
        case RecenterS: s = &menu->m_recenter_settings; break;
        case GridS: s = &menu->m_grid_settings; break;
        default: s = &menu->m_tilt_drag_settings; break;
    }
    s->setBubble(bubble);
}

// Creates a shared bubble at the position and size from the controller's settings and hangs it
// under the wrapper. Returns null when the controller, the wrapper or the layer is missing; the
// caller's reference then stays empty and a later create call tries again.
BubbleNode2* AvatarCustomizationScreen::makeShared(const std::string& name, Engine::RectTransform* wrapper,
                                                   int settings, const std::shared_ptr<Engine::Sprite>& icon,
                                                   const Engine::Color& background) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu || !wrapper) return nullptr;
    const IsolatedBubbleSettings* s = nullptr;
    switch (settings) {
        case ExitS: s = &menu->m_exit_settings; break;
        case SaveS: s = &menu->m_save_settings; break;
        case InfoS: s = &menu->m_info_settings; break;
        case RecenterS: s = &menu->m_recenter_settings; break;
        case GridS: s = &menu->m_grid_settings; break;
        default: s = &menu->m_tilt_drag_settings; break;
    }
    // The label is empty and so is the action: each create method arms the bubble itself
    // afterwards, because it has to do so for an existing bubble as well.
    BubbleNode2* bubble = createIsolatedBubble(name, "", s->getIsolatedPos(), s->getSize(), icon, background, {});
    if (!bubble) return nullptr;
    // The bubble is created under the layer and moved afterwards. Passing false keeps its local
    // placement, so the position from the settings now counts from the wrapper; the scale is then
    // set to one within it.
    bubble->transform()->SetParent(wrapper->transform(), false);
    bubble->transform()->SetLocalScale(Engine::Vector3::one);
    bubble->PulseOnSelect(BubblePulse::PulseSelection::IconAndBubble, 0.3f, 1.3f);
    return bubble;
}

void AvatarCustomizationScreen::createBackBubble(bool reset_position, BubbleAction action_override) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    if (!m_back_bubble) {
        const auto icon = NodeUI::GlobalSprite("BackIcon");
        const auto colour = NodeUI::GlobalColour("BackColor").value_or(Engine::Color::white);
        m_back_bubble = Engine::Ref<BubbleNode2>(makeShared("BACK", leftWrapper(), ExitS, icon, colour));
    } else if (reset_position) {
        place(m_back_bubble.get(), ExitS);
    }
    // Armed on every call, not just on creation: a bubble taken over from another screen would
    // otherwise still run that screen's action.
    if (BubbleNode2* back = m_back_bubble.get()) {
        // The action holds a Ref and tests it on each press, since the shared bubble can stay on
        // the layer after this screen has gone.
        Engine::Ref<AvatarCustomizationScreen> self(this);
        // An override replaces the whole default handler, including its transition check, but the
        // back sound is still played first. The default branch plays no sound here because
        // onBackBubble does so itself.
        if (action_override)
            back->SetAction([action_override](BubbleNode2* b) {
                PlayBack();
                action_override(b);
            });
        else
            back->SetAction([self](BubbleNode2* b) {
                if (self) self->onBackBubble(b);
            });
    }
    // One back-and-close entry per visit: the editor's own back-button case
    // takes the presses meanwhile, and the controller pops it when it closes.
    menu->pushBackEntry();
}

void AvatarCustomizationScreen::createSaveBubble(bool reset_position, BubbleAction action_override) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    if (!m_save_bubble)
        m_save_bubble =
            Engine::Ref<BubbleNode2>(makeShared("SAVE", rightWrapper(), SaveS, menu->m_accept_sprite, menu->m_accept_color));
    else if (reset_position)
        place(m_save_bubble.get(), SaveS);
    // An override is set as it is, with nothing run before it. Without one, onSaveBubble of the
    // screen that armed the bubble last gets the press.
    if (BubbleNode2* save = m_save_bubble.get()) {
        Engine::Ref<AvatarCustomizationScreen> self(this);
        if (action_override)
            save->SetAction(std::move(action_override));
        else
            save->SetAction([self](BubbleNode2* b) {
                if (self) self->onSaveBubble(b);
            });
    }
}

void AvatarCustomizationScreen::createInfoBubble(bool reset_position, std::function<void()> on_open_help,
                                                 std::function<void()> on_close_help) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    if (!m_info_bubble) {
        m_info_bubble =
            Engine::Ref<BubbleNode2>(makeShared("INFO", rightWrapper(), InfoS, menu->m_info_sprite, menu->m_info_color));
        // The help component is added only together with a new bubble, so an existing bubble does
        // not collect a second one.
        if (BubbleNode2* info = m_info_bubble.get())
            m_help_instance = Engine::Ref<MenuHelp>(info->gameObject()->AddComponent<MenuHelp>());
    } else if (reset_position) {
        place(m_info_bubble.get(), InfoS);
    }
    // Both callbacks are replaced on every call, so empty arguments clear what an earlier screen
    // had set. createRightBubbles does this, and a screen with its own help handlers must pass
    // them after it.
    if (MenuHelp* help = m_help_instance.get()) {
        help->m_on_open_action = std::move(on_open_help);
        help->m_on_close_action = std::move(on_close_help);
    }
}

void AvatarCustomizationScreen::createGridBubble(bool reset_position) {
    BubbleNode2* grid = m_grid_bubble.get();
    if (!grid) return;
    if (reset_position) place(grid, GridS);
    grid->SetAction({});
}

// Does nothing while drag-to-look is off, not even for an existing bubble. When the mode goes on,
// SetActive must therefore come before this call, as in onTiltDragToggle.
void AvatarCustomizationScreen::createRecenterBubble(bool reset_position) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu || !DragToLook::Active()) return;
    if (!m_recenter_bubble) {
        m_recenter_bubble = Engine::Ref<BubbleNode2>(
            makeShared("RECENTER", utilityWrapper(), RecenterS, menu->m_recenter_sprite, menu->m_square_bg_color));
        menu->squareifyNode(m_recenter_bubble.get());
    } else if (reset_position) {
        place(m_recenter_bubble.get(), RecenterS);
    }
    if (BubbleNode2* recenter = m_recenter_bubble.get()) {
        Engine::Ref<AvatarCustomizationScreen> self(this);
        recenter->SetAction([self](BubbleNode2* b) {
            if (self) self->onRecenterBubble(b);
        });
    }
}

void AvatarCustomizationScreen::createTiltDragToggleBubble(bool reset_position) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    if (!m_tilt_drag_toggle_bubble) {
        // The icon is chosen from the current mode at creation only: IconLookTilt while
        // drag-to-look is on, IconLookDrag while it is off. For an existing bubble
        // onTiltDragToggle swaps it.
        const auto icon = NodeUI::GlobalSprite(DragToLook::Active() ? "IconLookTilt" : "IconLookDrag");
        m_tilt_drag_toggle_bubble = Engine::Ref<BubbleNode2>(
            makeShared("TILT_DRAG_TOGGLE", utilityWrapper(), TiltDragS, icon, menu->m_square_bg_color));
        menu->squareifyNode(m_tilt_drag_toggle_bubble.get());
    } else if (reset_position) {
        place(m_tilt_drag_toggle_bubble.get(), TiltDragS);
    }
    if (BubbleNode2* toggle = m_tilt_drag_toggle_bubble.get()) {
        Engine::Ref<AvatarCustomizationScreen> self(this);
        toggle->SetAction([self](BubbleNode2* b) {
            if (self) self->onTiltDragToggle(b);
        });
    }
}

void AvatarCustomizationScreen::createRightBubbles() {
    createSaveBubble(false, {});
    createInfoBubble(false, {}, {});
}

void AvatarCustomizationScreen::createUtilityBubbles() {
    createRecenterBubble(false);
    createGridBubble(false);
}

// Takes the member by reference so that it can clear it. The reset has to come before
// dropEmptyWrappers, which would otherwise still count this bubble and keep its wrapper.
void AvatarCustomizationScreen::destroyShared(Engine::Ref<BubbleNode2>& bubble) {
    if (!bubble) return;
    bubble->OnBecomeDestroyed();
    bubble.reset();
    dropEmptyWrappers();
}

void AvatarCustomizationScreen::destroyBackBubble() { destroyShared(m_back_bubble); }
void AvatarCustomizationScreen::destroySaveBubble() { destroyShared(m_save_bubble); }
void AvatarCustomizationScreen::destroyInfoBubble() {
    // The help component lives on the info bubble's object, so its reference is given up before
    // the bubble goes. With no bubble there is nothing to clear.
    if (m_info_bubble) m_help_instance.reset();
    destroyShared(m_info_bubble);
}
void AvatarCustomizationScreen::destroyRightBubbles() {
    destroySaveBubble();
    destroyInfoBubble();
}
void AvatarCustomizationScreen::destroyGridBubble() { destroyShared(m_grid_bubble); }
void AvatarCustomizationScreen::destroyRecenterBubble() { destroyShared(m_recenter_bubble); }
void AvatarCustomizationScreen::destroyTiltDragToggleBubble() { destroyShared(m_tilt_drag_toggle_bubble); }
// Each step runs dropEmptyWrappers, so the utility wrapper goes with the last of the three that
// existed. Bubbles that are absent are skipped.
void AvatarCustomizationScreen::destroyUtilityBubbles() {
    destroyRecenterBubble();
    destroyTiltDragToggleBubble();
    destroyGridBubble();
}

// --- Back and save ---

void AvatarCustomizationScreen::onBackBubble(BubbleNode2*) {
    // Presses during a transition of the controls are ignored before the sound plays, so an
    // ignored press is also silent.
    if (ControlsTransitioning()) return;
    PlayBack();
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    // A child screen just returns to its parent without asking and without saving. Only a top
    // screen goes on to the exit dialog.
    if (m_parent) {
        menu->showScreen(m_parent.get(), false);
        return;
    }
    // Shared with onSaveBubble: while either dialog flow is running, a press that would start
    // another is dropped.
    if (m_exit_task) return;
    m_exit_task = menu->StartCoroutine(processExit());
}

// On a child screen this copies the edited look to the live avatar and stays on the screen. On a
// top screen it starts the finish flow, which asks first.
void AvatarCustomizationScreen::onSaveBubble(BubbleNode2*) {
    if (ControlsTransitioning()) return;
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    if (m_parent) {
        saveEditableAvatar();
        return;
    }
    if (m_exit_task) return;
    m_exit_task = menu->StartCoroutine(processFinish());
}

void AvatarCustomizationScreen::saveEditableAvatar() {
    AvatarCustomizationMenu2* menu = m_menu.get();
    ChangeClothes* edited = menu ? menu->m_editable_avatar.get() : nullptr;
    ChangeClothes* live = LiveClothes();
    if (!edited || !live) return;
    const std::string definition = edited->getDefinition();
    // Compared before setDefinition below, after which the two looks would no longer differ. The
    // flag is only ever raised here: saving look B over A sets it, and saving B again leaves it
    // set.
    menu->NeedsSelfie = menu->NeedsSelfie || live->getDefinition() != definition;
    live->setDefinition(definition, SetDefinitionType::WithRejig, true);
}

// True when either the edited or the live look differs from the first one. If the editor opened on
// A, a child screen saved B and the edited look is back at A, the first test passes over it but
// the live avatar still has B, so the result is true. Without a recorded first look the live
// avatar is not compared.
bool AvatarCustomizationScreen::changedSinceOpening() const {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return false;
    // Counted against the live look when the editor opened: what a child
    // screen saved is already on the live avatar and is a change all the same.
    if (ChangeClothes* edited = menu->m_editable_avatar.get())
        if (edited->getDefinition() != menu->InitialDefinition) return true;
    ChangeClothes* live = LiveClothes();
    return live && !menu->InitialDefinition.empty() && live->getDefinition() != menu->InitialDefinition;
}

// Fades the avatar layer and stops it taking input while a dialog is up, so its bubbles cannot be
// pressed behind the question. Each dim(true) needs a dim(false) when the flow carries on.
void AvatarCustomizationScreen::dim(bool dimmed) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    Engine::CanvasGroup* group = menu ? menu->m_on_avatar_canvas_group.get() : nullptr;
    if (!group) return;
    group->blocksRaycasts = !dimmed;
    group->interactable = !dimmed;
    group->alpha = dimmed ? AvatarCustomizationMenu2::kDimmedAlpha : 1.0f;
}

// Asks whether to leave and, on yes, undoes the changes of this visit before closing. The change
// test runs before the dialog because it picks the message, and the same result later decides
// whether anything is put back.
Engine::Coroutine AvatarCustomizationScreen::processExit() {
    Engine::Ref<AvatarCustomizationMenu2> menu = m_menu;
    const bool changes = changedSinceOpening();
    dim(true);
    if (NodeUI* ui = DialogBox::ui()) {
        auto params = DialogBoxParams(changes ? LocalizedStrings::AvatarCust_2_0_Msg_Exit_Changes
                                              : LocalizedStrings::AvatarCust_2_0_Msg_Exit_Cust)
                          .WithButtons(DialogButtons::yesNo)
                          .WithZOffset(1);
        Engine::Coroutine dialog = ui->DialogTask(std::move(params));
        co_await std::move(dialog);
    }
    // The controller may have gone while the dialog was open, so the reference is tested again
    // after the wait.
    if (!menu) co_return;
    if (DialogBox::m_lastButtonPressed() == DialogButtons::yes) {
        if (changes) {
            const std::string initial = menu->InitialDefinition;
            if (ChangeClothes* edited = menu->m_editable_avatar.get())
                edited->setDefinition(initial.empty() ? edited->getDefinition() : initial, SetDefinitionType::WithRejig,
                                      true);
            // What a child screen saved goes too: the live avatar leaves the
            // editor as it came in.
            if (ChangeClothes* live = LiveClothes(); live && !initial.empty() && live->getDefinition() != initial)
                live->setDefinition(initial, SetDefinitionType::WithRejig, true);
            // The look is back where it started, so an earlier save on a child screen no longer
            // calls for a selfie.
            menu->NeedsSelfie = false;
        }
        // Started as a separate coroutine and not awaited, so the lines below run without waiting
        // for the menu to finish closing.
        menu->StartCoroutine(menu->hideMenu());
    } else {
        menu->pushBackEntry();
    }
    dim(false);
    m_exit_task = {};
}

// Asks whether to finish and then saves with a selfie or simply closes. Answering no only lifts
// the dimming and lets a new press start a flow.
Engine::Coroutine AvatarCustomizationScreen::processFinish() {
    Engine::Ref<AvatarCustomizationMenu2> menu = m_menu;
    if (!menu) co_return;
    bool changes = false;
    if (ChangeClothes* edited = menu->m_editable_avatar.get()) {
        ChangeClothes* live = LiveClothes();
        // Measured against the live avatar as it is now, unlike the exit flow. If a child screen
        // already saved B and the edited look is B, this is false, and NeedsSelfie carries the
        // change instead.
        changes = !live || live->getDefinition() != edited->getDefinition();
    }
    dim(true);
    if (NodeUI* ui = DialogBox::ui()) {
        // A first-time edit gets the plain message even when there are changes.
        auto params = DialogBoxParams(changes && !menu->FirstTimeEdit ? LocalizedStrings::AvatarCust_2_0_Msg_Finish_Cust_Changes
                                                                      : LocalizedStrings::AvatarCust_2_0_Msg_Finish_Cust)
                          .WithButtons(DialogButtons::yesNo)
                          .WithZOffset(1);
        Engine::Coroutine dialog = ui->DialogTask(std::move(params));
        co_await std::move(dialog);
    }
    if (!menu) co_return;
    if (DialogBox::m_lastButtonPressed() == DialogButtons::yes) {
        if (changes || menu->FirstTimeEdit || menu->NeedsSelfie) {
            // The look goes on the live avatar before the selfie task starts, so the task finds
            // the finished look there.
            saveEditableAvatar();
            menu->StartCoroutine(menu->takeSelfieTask(true));
        } else {
            menu->StartCoroutine(menu->hideMenu());
        }
    }
    dim(false);
    m_exit_task = {};
    if (ScreenFade::exists()) ScreenFade::instance()->ShutterEnabled = false;
}

// --- Recentre and look mode ---

void AvatarCustomizationScreen::onRecenterBubble(BubbleNode2*) {
    if (AvatarCustomizationMenu2* menu = m_menu.get()) menu->StartCoroutine(processRecenter());
}

Engine::Coroutine AvatarCustomizationScreen::processRecenter() {
    Engine::Ref<AvatarCustomizationMenu2> menu = m_menu;
    if (!menu) co_return;
    {
        // A missing translation gives an empty message, and the question is still asked.
        const std::string text = LocalString::Get(LocalizedStrings::Notifications_Recenter).value_or(std::string());
        Engine::Coroutine ask = menu->showFollowMessage(text, DialogButtons::yesNo);
        co_await std::move(ask);
    }
    if (DialogBox::m_lastButtonPressed() != DialogButtons::yes || !Head::exists()) co_return;
    Engine::Transform* body = Head::instance()->Body();
    if (!body) co_return;
    // Body is held through a Ref because the coroutine gives up a frame below, and the object is
    // tested again before it is written to.
    Engine::Ref<Engine::Transform> kept(body);
    Engine::Vector3 euler = body->localEulerAngles();
    // The body keeps its own y and z angles but takes the head's x angle negated: a head x of 20
    // gives a body x of -20. This is read before RecentreHere and applied one frame later, so it
    // reflects the pose the user had when answering.
    euler.x = -Head::instance()->transform()->localEulerAngles().x;
    SystemMenu::RecentreHere();
    co_await Engine::NextFrame();
    if (kept) kept->SetLocalRotation(Engine::Quaternion::Euler(euler));
}

void AvatarCustomizationScreen::onTiltDragToggle(BubbleNode2* bubble) {
    // As the options menu's switch: the tracking subsystem and the look mode flip together.
    XRSystemControl::ToggleTrackingSubsystem();
    // Everything below asks DragToLook::Active() for the new mode, so the flip has to stay ahead
    // of it.
    DragToLook::SetActive(!DragToLook::Active());
    if (Head::exists())
        if (auto* drag = dynamic_cast<DragToLook*>(Head::instance()->DragLook.get())) drag->Recenter();
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    // Read before the zoom is forced below, so the level the user had is the one put back. It is
    // empty when there are no open controls or no current level.
    const std::string level = controls && controls->CurrentZoomLevel() ? controls->CurrentZoomLevel()->m_zoom_name : "";
    if (DragToLook::Active()) {
        if (bubble) bubble->SetIcon(NodeUI::GlobalSprite("IconLookTilt"));
        if (uses(Recenter)) createRecenterBubble(false);
        if (AvatarCustomizationMenu2* menu = m_menu.get()) {
            Engine::Ref<AvatarCustomizationControls> held(controls);
            // The lambda captures nothing and takes its data as parameters on purpose: a coroutine
            // copies its parameters into its own frame, while captures would die with the
            // temporary lambda before it resumes on the next frame.
            menu->StartCoroutine([](Engine::Ref<AvatarCustomizationControls> c, std::string name) -> Engine::Coroutine {
                co_await Engine::NextFrame();
                if (c) c->forceZoomLevel(name);
            }(held, level));
        }
    } else {
        if (bubble) bubble->SetIcon(NodeUI::GlobalSprite("IconLookDrag"));
        // Going back to tilt removes the recentre bubble, whether or not this screen uses it, and
        // forces the zoom level at once instead of a frame later.
        destroyRecenterBubble();
        if (controls) controls->forceZoomLevel(level);
    }
}

bool AvatarCustomizationScreen::ForceCloseTooltip() {
    DialogBox* tooltip = mTooltip.get();
    if (!tooltip) return false;
    tooltip->ForceClose();
    // Cleared so that a second call finds no tooltip and returns false.
    mTooltip.reset();
    return true;
}

}  // namespace Zorvik
