// The controller's screen switch and view mode: one screen at a time on the
// on-avatar layer, the shared bubbles handed from screen to screen.

#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "foundation/DetectedDevice.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"
#include "ui/input/InputHandler.h"
#include "xr/fade/ScreenFade.h"
#include "xr/input/DragToLook.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace {

// The recentre bubble exists while drag-to-look is active (see the screen
// base's header): the switch and the view change ask for it then.
// The recentre and tilt/drag bubbles are offered only in the phone's view on
// Cardboard, outside AR and after the first visit.
bool OffersLookBubbles(bool firstTime) {
    // The cheapest way out comes first: on a first visit this is false whatever the device or
    // view. After that all three view conditions must hold, so a Cardboard phone in magic window
    // answers true, and the same phone in stereo or in AR answers false.
    return !firstTime && ZorvikDynamicReality::isMagicWindow() && DetectedDevice::isCardboard &&
           !ZorvikDynamicReality::isAR();
}

}  // namespace

// A linear search that returns the first match, so two screens with the same object name would
// hide the second. Empty entries are skipped, and the result is null when nothing matches. The
// caller gets a plain pointer and should put it in a Ref before waiting on anything.
AvatarCustomizationScreen* AvatarCustomizationMenu2::getScreen(const std::string& name) const {
    for (const auto& screen : m_screens)
        if (screen && screen->gameObject()->name() == name) return screen.get();
    return nullptr;
}

void AvatarCustomizationMenu2::showScreen(const std::string& name, bool force_show) {
    // A request made during a switch is dropped, not queued, so the caller must ask again.
    // force_show skips only this test; an unknown name is still refused below.
    if (ChangingScreens && !force_show) {
        Engine::Debug::LogWarning("Tryng to show screen '" + name + "' during other show screen procedure!!!");
        return;
    }
    AvatarCustomizationScreen* screen = getScreen(name);
    if (!screen) {
        Engine::Debug::LogWarning("Customization Screen: " + name + " not found!");
        return;
    }
    StartCoroutine(showScreenTask(Engine::Ref<AvatarCustomizationScreen>(screen)));
}

// Unlike the overload by name, this one accepts null: the task then hides the current screen and
// shows nothing in its place.
void AvatarCustomizationMenu2::showScreen(AvatarCustomizationScreen* screen, bool force_show) {
    if (ChangingScreens && !force_show) {
        Engine::Debug::LogWarning("Tryng to show screen '" + (screen ? screen->gameObject()->name() : std::string()) +
                                  " during other show screen procedure!!!");
        return;
    }
    StartCoroutine(showScreenTask(Engine::Ref<AvatarCustomizationScreen>(screen)));
}

// The whole switch in order: zoom, hide the old screen, activate the new one, hand over the
// bubbles, show, wait for the zoom to settle. Input is off and ChangingScreens is set for all of
// it, so each of the three ways out has to undo both; a new early exit must do the same or the
// editor stays without input and refuses further unforced switches.
Engine::Coroutine AvatarCustomizationMenu2::showScreenTask(Engine::Ref<AvatarCustomizationScreen> screen) {
    Engine::Ref<AvatarCustomizationControls> controls(AvatarCustomizationControls::s_open_instance());
    ChangingScreens = true;
    InputHandler::disableAllInput();
    // Kept in a local because hideScreen clears m_current_screen, while the zoom choice and the
    // bubble handover still need the old screen.
    Engine::Ref<AvatarCustomizationScreen> previous = m_current_screen;

    if (screen && controls) {
        // An empty zoom name on the screen means the controls' default level.
        const std::string level =
            screen->m_zoom_level_name.empty() ? controls->m_default_zoom_level : screen->m_zoom_level_name;
        // With no screen before, the level is forced at once. Otherwise the screens' own names are
        // compared, before the default is filled in: two screens with empty names cause no zoom,
        // while going from an empty name to "Head" does.
        if (!previous)
            controls->forceZoomLevel(level);
        else if (screen->m_zoom_level_name != previous->m_zoom_level_name)
            controls->setZoomLevel(level);
        if (controls->Transitioning()) {
            // Stays set while the old screen is hidden and the new one runs onShutterClosed, and
            // is cleared just before the bubbles are arranged, so the swap falls inside that span.
            // The wait ends at once if there is no ScreenFade.
            controls->LockClosedState = true;
            auto closing = Engine::WaitWhile([] { return ScreenFade::exists() && ScreenFade::instance()->ShutterIsClosing(); });
            co_await closing;
        }
    }
    {
        Engine::Coroutine hide = hideScreen();
        co_await std::move(hide);
    }

    if (!screen) {
        // m_current_screen is already null here, so the bubbles can be reached only through the
        // old screen. It is tested again because it may have gone during the hide.
        if (AvatarCustomizationScreen* old = previous.get()) {
            old->destroyBackBubble();
            old->destroyUtilityBubbles();
            old->destroySaveBubble();
            old->destroyInfoBubble();
        }
        if (controls) controls->hideRotate();
        InputHandler::enableAllInput();
        ChangingScreens = false;
        co_return;
    }

    screen->gameObject()->SetActive(true);
    {
        Engine::Coroutine closed = screen->onShutterClosed();
        co_await std::move(closed);
    }
    // The screen may have been destroyed while onShutterClosed was awaited, so the Ref is tested
    // again before it is used.
    if (!screen) {
        InputHandler::enableAllInput();
        ChangingScreens = false;
        co_return;
    }
    if (controls) controls->LockClosedState = false;
    // The order matters: the bubbles are in place and m_current_screen is set before onShow runs,
    // so onShow can rely on both.
    arrangeBubbles(screen.get(), previous.get());
    m_current_screen = screen;
    screen->onShow();
    {
        // Input stays off until the zoom ends. Controls that go away meanwhile end the wait
        // instead of holding it forever.
        auto settled = Engine::WaitWhile([controls] { return controls && controls->Transitioning(); });
        co_await settled;
    }
    InputHandler::enableAllInput();
    ChangingScreens = false;
}

// Gives the new screen the bubbles it uses and removes those it doesn't. With a previous screen,
// existing bubbles are taken over and the unwanted ones destroyed; with none, there is nothing to
// remove and bubbles are only created.
void AvatarCustomizationMenu2::arrangeBubbles(AvatarCustomizationScreen* screen, AvatarCustomizationScreen* previous) {
    using B = AvatarCustomizationScreen;
    // Showing the same screen again needs no copying, as its fields already hold the bubbles, but
    // it still takes the branch for a previous screen below.
    const bool handOver = previous && previous != screen;
    if (handOver) {
        screen->m_left_wrapper = previous->m_left_wrapper;
        screen->m_right_wrapper = previous->m_right_wrapper;
        screen->m_utility_bubbles_wrapper = previous->m_utility_bubbles_wrapper;
        screen->m_back_bubble = previous->m_back_bubble;
        screen->m_save_bubble = previous->m_save_bubble;
        screen->m_info_bubble = previous->m_info_bubble;
        screen->m_help_instance = previous->m_help_instance;
        screen->m_recenter_bubble = previous->m_recenter_bubble;
        screen->m_grid_bubble = previous->m_grid_bubble;
        screen->m_tilt_drag_toggle_bubble = previous->m_tilt_drag_toggle_bubble;
    }
    // Runs after the handover, so the screen prepares with the wrappers and bubbles it has just
    // taken over.
    screen->prepareForShow();
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    // The bubble callbacks hold this Ref and test it, so a press that arrives after the screen is
    // gone does nothing.
    Engine::Ref<AvatarCustomizationScreen> self(screen);
    if (previous) {
        if (screen->uses(B::Back))
            screen->createBackBubble(true, [self](BubbleNode2* b) {
                if (self) self->onBackBubble(b);
            });
        else
            screen->destroyBackBubble();
        if (screen->uses(B::Save))
            screen->createSaveBubble(true, [self](BubbleNode2* b) {
                if (self) self->onSaveBubble(b);
            });
        else
            screen->destroySaveBubble();
        if (screen->uses(B::Info))
            screen->createInfoBubble(true, {}, {});
        else
            screen->destroyInfoBubble();
        if (screen->uses(B::Grid))
            screen->createGridBubble(true);
        else
            screen->destroyGridBubble();
        // When look bubbles aren't offered, this branch neither creates nor destroys them.
        if (OffersLookBubbles(FirstTimeEdit)) {
            if (DragToLook::Active() && screen->uses(B::Recenter))
                screen->createRecenterBubble(true);
            else
                screen->destroyRecenterBubble();
            if (screen->uses(B::TiltDrag))
                screen->createTiltDragToggleBubble(true);
            else
                screen->destroyTiltDragToggleBubble();
        }
    } else {
        if (screen->uses(B::Back)) screen->createBackBubble(false, {});
        if (screen->uses(B::Save)) screen->createSaveBubble(false, {});
        if (screen->uses(B::Info)) screen->createInfoBubble(false, {}, {});
        if (screen->uses(B::Grid)) screen->createGridBubble(false);
        if (OffersLookBubbles(FirstTimeEdit)) {
            if (DragToLook::Active() && screen->uses(B::Recenter)) screen->createRecenterBubble(false);
            if (screen->uses(B::TiltDrag)) screen->createTiltDragToggleBubble(false);
        }
    }
    // The rotate buttons belong to the controls, not to a screen, so they are switched on or off
    // here rather than handed over.
    if (controls) {
        if (screen->uses(B::Rotate))
            controls->showRotate();
        else
            controls->hideRotate();
    }
}

Engine::Coroutine AvatarCustomizationMenu2::hideScreen() {
    Engine::Ref<AvatarCustomizationScreen> current = m_current_screen;
    // A missing or already inactive screen skips onHide and the 0.66 s pause.
    if (current && current->gameObject()->activeSelf()) {
        current->onHide();
        current->gameObject()->SetActive(false);
        co_await Engine::WaitForSeconds(kHideScreen_s);
    }
    // Cleared only after the pause, so until then m_current_screen still names the screen being
    // hidden.
    m_current_screen.reset();
}

void AvatarCustomizationMenu2::adjustMenuToViewMode() {
    const bool mono = ZorvikDynamicReality::isMagicWindow();
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    ZoomLevel* level = controls ? controls->CurrentZoomLevel() : nullptr;
    // In mono the layer's local transform is reset. In stereo it takes its scale and position from
    // the zoom level: a menu scale of 0.002 makes 500 pixels one unit wide, before any parent
    // scale. Without a level, scale and position stay as they were and only the first child is
    // turned.
    auto place = [&](Engine::GameObject* layer, const Engine::Ref<Engine::Transform>& target) {
        if (!layer) return;
        Engine::Transform* t = layer->transform();
        Engine::Transform* child = t->childCount() > 0 ? t->GetChild(0) : nullptr;
        if (mono) {
            t->SetLocalScale(Engine::Vector3::one);
            t->SetLocalRotation(Engine::Quaternion::identity);
            t->SetLocalPosition(Engine::Vector3::zero);
            if (child) child->SetLocalRotation(Engine::Quaternion::identity);
            return;
        }
        if (level) {
            t->SetLocalScale(Engine::Vector3::one * level->m_menu_scale);
            if (target) t->SetPosition(target->position());
        }
        if (child) child->SetLocalRotation(Engine::Quaternion::Euler(0, 270, 0));
    };
    place(m_on_avatar_bubbles_obj.get(), level ? level->m_menu_target : Engine::Ref<Engine::Transform>());
    place(m_popup_bubbles_obj.get(), level ? level->m_popups_target : Engine::Ref<Engine::Transform>());
    // The editor's own bubbles and its questions lie flat on the phone's
    // screen, as the system's dialogs do: in the world both layers stood at
    // its origin at one unit a pixel, where the phone's camera saw them
    // edge-on, far off and giant, or not at all. In stereo they stand at the
    // zoom level's menu and popups targets.
    for (NodeUI* ui : {m_on_avatar_bubbles.get(), m_popup_bubbles.get()}) {
        Engine::Canvas* canvas = ui ? ui->GetComponent<Engine::Canvas>() : nullptr;
        if (!canvas) continue;
        const Engine::RenderMode mode = mono ? Engine::RenderMode::ScreenSpaceOverlay : Engine::RenderMode::WorldSpace;
        // Tested first so that repeated calls in the same view don't make the canvas sort again.
        if (canvas->renderMode != mode) {
            canvas->renderMode = mode;
            // Raising and lowering the draw order makes the canvas sort again.
            ++canvas->sortingOrder;
            --canvas->sortingOrder;
        }
    }
    // Both layers, popups included, take the on-avatar settings, applied once the render mode is
    // right.
    if (NodeUI* ui = m_on_avatar_bubbles.get()) m_on_avatar_settings.setBubbles(ui);
    if (NodeUI* ui = m_popup_bubbles.get()) m_on_avatar_settings.setBubbles(ui);
}

// The event's arguments are ignored and the current view is asked for directly. Bubbles that exist
// get their settings applied again instead of being rebuilt. Without the on-avatar layer there is
// nothing to adjust; without a current screen, as in the middle of a switch, the rotate wrapper
// and the layers are still updated.
void AvatarCustomizationMenu2::OnViewModeChanged(const void*, ViewModeChanged&) {
    const bool mono = ZorvikDynamicReality::isMagicWindow();
    if (!m_on_avatar_bubbles_obj) return;
    if (AvatarCustomizationScreen* screen = m_current_screen.get()) {
        m_exit_settings.setBubble(screen->m_back_bubble.get());
        m_save_settings.setBubble(screen->m_save_bubble.get());
        m_info_settings.setBubble(screen->m_info_bubble.get());
        if (DetectedDevice::isCardboard && DragToLook::Active() && mono) {
            // A new view can make this bubble necessary for the first time, so it is created if
            // missing and otherwise only given its settings again.
            if (!screen->m_recenter_bubble)
                screen->createRecenterBubble(false);
            else
                m_recenter_settings.setBubble(screen->m_recenter_bubble.get());
        } else {
            screen->destroyRecenterBubble();
        }
        m_grid_settings.setBubble(screen->m_grid_bubble.get());
        m_tilt_drag_settings.setBubble(screen->m_tilt_drag_toggle_bubble.get());
        m_left_wrapper_settings.setWrapper(screen->m_left_wrapper.get());
        m_right_wrapper_settings.setWrapper(screen->m_right_wrapper.get());
        m_util_wrapper_settings.setWrapper(screen->m_utility_bubbles_wrapper.get());
    }
    if (AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance())
        m_rotate_wrapper_settings.setWrapper(controls->m_rotate_wrapper.get());
    // The selfie's picture faces the phone straight on.
    if (Grid* selfie = m_selfie_grid.get(); selfie && mono) selfie->transform()->SetLocalRotation(Engine::Quaternion::identity);
    adjustMenuToViewMode();
}

}  // namespace Zorvik
