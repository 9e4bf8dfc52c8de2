/*
 * Runs one avatar editing session from opening to closing. Start begins showMenu, which quiets the
 * rest of the app, loads the editor's experience, builds two bubble layers and the controls, and
 * shows the first screen. hideMenu goes back to the default experience, gives back what showMenu
 * changed and destroys the object last. In between, the screens draw on the helpers here for the
 * editable avatar, message boxes, back entries and boxes that follow the head. menuOpen guards
 * both coroutines and is also what other systems read through IsEditingAvatar.
 */
#include "avatar/editor/AvatarCustomizationMenu2.h"

#include <algorithm>
#include <cmath>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/catalogue/AvatarCustomizationPackage.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/stitching/AvatarStitcher.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/TransformExt.h"
#include "menus/SystemMenu.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/SessionConnector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/Reticule.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/Notifications.h"
#include "voice/NetVoiceTransmit.h"
#include "xr/XRSystemControl.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/tracking/PositionalTrackingSupport.h"
#include "xr/tracking/TrackingSources.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationMenu2, "Zorvik.AvatarCustomizationMenu2");

namespace Zorvik {

namespace {

// Finds the clothes on the user's own networked avatar, as opposed to m_editable_avatar, the copy
// being edited. The result is null while there is no local avatar.
ChangeClothes* LiveClothes() {
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    return local ? local->gameObject()->GetComponentInChildren<ChangeClothes>(true) : nullptr;
}

// Prefers the effect held by the local ZorvikAvatar and falls back on the one its clothes refer
// to, so callers need a single null check whichever of the two is there.
AvatarRezFx* LiveRezFx() {
    ZorvikAvatar* local = ZorvikAvatar::LocalInstance();
    if (local && local->GetAvatarRezFx()) return local->GetAvatarRezFx();
    ChangeClothes* clothes = LiveClothes();
    return clothes ? clothes->m_rez_fx.get() : nullptr;
}

void SetMonoNearClip(float value) {
    if (!Head::exists()) return;
    if (Engine::Camera* camera = Head::instance()->MonoCamera()) camera->nearClipPlane = value;
}

AvatarCustomizationMenu2* Current() {
    return AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
}

ExperienceLibrary* Library() { return ExperienceLibrary::exists() ? ExperienceLibrary::instance() : nullptr; }

// Without a library the id is empty, so callers can compare it without testing for the library
// first.
std::string CurrentExperienceID() {
    ExperienceLibrary* library = Library();
    return library ? library->currentExperienceID : std::string();
}

void LoadExperience(const std::string& id) {
    if (ExperienceLibrary* library = Library()) library->Load(id, std::nullopt, {}, false, false);
}

void SetLocalCameraMode(NetBehaviourAvatar::CameraMode mode) {
    if (NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance()) local->SetCameraMode(mode);
}

Engine::GameObject* MicMuteIndicator() { return NodeUI::GlobalObject("MicMute"); }

}  // namespace

void AvatarCustomizationMenu2::RegisterFields(Engine::ComponentFields<AvatarCustomizationMenu2>& f) {
    using M = AvatarCustomizationMenu2;
    f.Add("m_screens", &M::m_screens);
    f.Add("m_bubbles_template", &M::m_bubbles_template);
    f.Add("m_controls_template", &M::m_controls_template);
    f.Add("m_zorvik_avatar_template", &M::m_zorvik_avatar_template);
    f.Add("m_on_avatar_settings", &M::m_on_avatar_settings);
    f.Add("m_exit_settings", &M::m_exit_settings);
    f.Add("m_save_settings", &M::m_save_settings);
    f.Add("m_info_settings", &M::m_info_settings);
    f.Add("m_recenter_settings", &M::m_recenter_settings);
    f.Add("m_grid_settings", &M::m_grid_settings);
    f.Add("m_tilt_drag_settings", &M::m_tilt_drag_settings);
    f.Add("m_rotate_left_settings", &M::m_rotate_left_settings);
    f.Add("m_rotate_right_settings", &M::m_rotate_right_settings);
    f.Add("m_left_wrapper_settings", &M::m_left_wrapper_settings);
    f.Add("m_right_wrapper_settings", &M::m_right_wrapper_settings);
    f.Add("m_util_wrapper_settings", &M::m_util_wrapper_settings);
    f.Add("m_rotate_wrapper_settings", &M::m_rotate_wrapper_settings);
    f.Add("m_accept_sprite", &M::m_accept_sprite);
    f.Add("m_accept_color", &M::m_accept_color);
    f.Add("m_info_sprite", &M::m_info_sprite);
    f.Add("m_info_color", &M::m_info_color);
    f.Add("m_recenter_sprite", &M::m_recenter_sprite);
    f.Add("m_square_cutout", &M::m_square_cutout);
    f.Add("m_square_solid", &M::m_square_solid);
    f.Add("m_square_bg", &M::m_square_bg);
    f.Add("m_square_bg_color", &M::m_square_bg_color);
    f.Add("m_default_bubble_bg", &M::m_default_bubble_bg);
    f.Add("m_default_bubble_selected_bg", &M::m_default_bubble_selected_bg);
    f.Add("m_slider_font", &M::m_slider_font);
    f.Add("m_customisation_option_template", &M::m_customisation_option_template);
    f.Add("m_option_active_color", &M::m_option_active_color);
    f.Add("m_option_inactive_color", &M::m_option_inactive_color);
    f.Add("m_style_icon", &M::m_style_icon);
    f.Add("m_color_icon", &M::m_color_icon);
    f.Add("m_pattern_icon", &M::m_pattern_icon);
    f.Add("m_optional_icon", &M::m_optional_icon);
    f.Add("m_option_collapsed", &M::m_option_collapsed);
    f.Add("m_option_expanded", &M::m_option_expanded);
    f.Add("m_slider_background", &M::m_slider_background);
    f.Add("m_slider_pip", &M::m_slider_pip);
    f.Add("m_slider_pip_grey", &M::m_slider_pip_grey);
    f.Add("m_arrow_framed_icon", &M::m_arrow_framed_icon);
    f.Add("m_color_wheel_icon", &M::m_color_wheel_icon);
    f.Add("m_color_wheel_stereo_pos", &M::m_color_wheel_stereo_pos);
    f.Add("m_color_wheel_mono_pos", &M::m_color_wheel_mono_pos);
    f.Add("m_color_wheel_mono_cardboard_pos", &M::m_color_wheel_mono_cardboard_pos);
    f.Add("m_on_avatar_canvas_group", &M::m_on_avatar_canvas_group);
    f.Add("m_selfie_preview_RT", &M::m_selfie_preview_RT);
    f.Add("magicWindowHelpIcon", &M::magicWindowHelpIcon);
    f.Add("skipBubbleColour", &M::skipBubbleColour);
    f.Add("defaultSkipMonoPos", &M::defaultSkipMonoPos);
}

// exists() is tested first because Current() returns null without an instance, and the second half
// dereferences it.
bool AvatarCustomizationMenu2::IsEditingAvatar() { return exists() && Current()->menuOpen; }

AvatarIK* AvatarCustomizationMenu2::GetAvatarIK() {
    if (!IsEditingAvatar()) return nullptr;
    return Current()->m_editable_ik.get();
}

void AvatarCustomizationMenu2::Wake() {
    Singleton<AvatarCustomizationMenu2>::Wake();
    // An instance that did not become the registered one stops here, so it never installs its
    // hooks over those of the real menu. Start and Teardown make the same test.
    if (Current() != this) return;
    FirstTimeEdit = false;
    // Drag-to-look turns this avatar's head in the editor.
    DragToLook::SetEditorIKSource(this, &AvatarCustomizationMenu2::GetAvatarIK);
    TrackingSources::sides().editingAvatar.Set(this, &AvatarCustomizationMenu2::IsEditingAvatar);
}

void AvatarCustomizationMenu2::Teardown() {
    // This has to be read before the base Teardown, after which Current() may no longer return
    // this object and the hooks below would be left in place.
    const bool registered = Current() == this;
    Singleton<AvatarCustomizationMenu2>::Teardown();
    if (!registered) return;
    DragToLook::RemoveEditorIKSource(this);
    TrackingSources::sides().editingAvatar.Remove(this);
    // m_view_subscribed is set by showMenu and cleared by hideMenu, so the handler is removed here
    // only if the menu goes away without a finished close.
    if (m_view_subscribed) EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationMenu2::OnViewModeChanged));
    m_view_subscribed = false;
    if (BackAndClose::exists()) BackAndClose::instance()->RemoveBackButtonSpecialCase<AvatarCustomizationMenu2>();
}

void AvatarCustomizationMenu2::Start() {
    if (Current() != this) return;
    if (ScreenFade::exists()) ScreenFade::instance()->ShutterEnabled = true;
    ExistingBox.reset();
    menuOpen = false;
    m_on_avatar_bubbles_obj.reset();
    m_on_avatar_bubbles.reset();
    NeedsSelfie = false;
    IsMakingSelfie = false;
    // Wake sets the flag to false, and a true set between Wake and Start is kept. Otherwise the
    // edit counts as a first one when there is no profile or the profile lacks the completed key.
    FirstTimeEdit = FirstTimeEdit || !(Profile::exists() && Profile::instance()->HasCompleted(ChangeClothes::COMPLETED_KEY));
    ChangeClothes* live = LiveClothes();
    // The definition is taken before showMenu hides the live avatar and is empty when there is
    // none.
    InitialDefinition = live ? live->getDefinition() : std::string();
    // showMenu loads another experience, and the menu must live through that change of scene to go
    // on running its own coroutine.
    SceneObjectExt::KeepAcrossScenes(gameObject(), true);
    if (BackAndClose::exists())
        BackAndClose::instance()->AddBackButtonSpecialCase<AvatarCustomizationMenu2>([] { HandleBackButton(); }, false);
    StartCoroutine(showMenu());
}

// --- Opening ---

Engine::Coroutine AvatarCustomizationMenu2::showMenu() {
    if (menuOpen) {
        Engine::Debug::LogError("Attempting to show Avatar 2.0 menu twice!");
        co_return;
    }
    if (SystemMenu::exists()) SystemMenu::Close();
    SystemMenu::SetMenuBallHidden(true);
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::EditAvatar);
    if (Engine::GameObject* mute = MicMuteIndicator()) mute->SetActive(false);
    if (Notifications::exists()) Notifications::instance()->Pause(true);
    SessionConnector::CancelAllPending();
    EventHandlers::Add(MakeHandler(this, &AvatarCustomizationMenu2::OnViewModeChanged));
    m_view_subscribed = true;
    // This is set before the first wait, so a second call made during the load ends at the guard
    // above. IsEditingAvatar is therefore true from here on, before any screen is up.
    menuOpen = true;
    NetBehaviourAvatar::SetManualPlacement(true);
    SetLocalCameraMode(NetBehaviourAvatar::CameraMode::AvatarEdit);
    if (Reticule::exists()) {
        // The depth must be read before it is overwritten; hideMenu puts this value back.
        m_pre_edit_reticule_depth = Reticule::instance()->DefaultDepth();
        Reticule::instance()->SetDefaultDepth(kEditReticuleDepth);
    }
    if (AvatarRezFx* fx = LiveRezFx()) fx->TriggerRezOut();
    SetMonoNearClip(kEditNearClip);
    if (AvatarCustomizationDatabase::exists()) AvatarCustomizationDatabase::instance()->updateNewCustomizablesCount(nullptr);
    if (ChangeClothes* live = LiveClothes()) live->setHidden(true, false);
    ExperienceLibrary* library = Library();
    if (library && !library->ExperienceIsAvatarCustomization()) LoadExperience(kCustomisationExperience);
    {
        // The library is looked up afresh at each poll, and its absence counts as done, so the
        // wait cannot hang on a library that has gone. When the editor's experience is already
        // current, the coroutine goes on without suspending.
        auto current = Engine::WaitUntil([] { return !Library() || Library()->ExperienceIsAvatarCustomization(); });
        if (!(library && library->ExperienceIsAvatarCustomization())) co_await current;
    }

    // The on-avatar layer, then the controls (which the preparer waits for).
    if (m_bubbles_template) {
        if (Engine::GameObject* layer = Engine::Instantiate(m_bubbles_template)) {
            layer->SetName(kOnAvatarLayerName);
            layer->transform()->SetLocalRotation(Engine::Quaternion::identity);
            if (auto* place = layer->GetComponent<PositionInFrontOfAvatar>()) place->SetEnabled(false);
            m_on_avatar_bubbles_obj = Engine::Ref<Engine::GameObject>(layer);
        }
    }
    if (m_controls_template) Engine::Instantiate(m_controls_template);
    if (Engine::GameObject* layer = m_on_avatar_bubbles_obj.get()) {
        SceneObjectExt::KeepAcrossScenes(layer, true);
        m_on_avatar_bubbles = Engine::Ref<NodeUI>(layer->GetComponentInChildren<NodeUI>(true));
        if (NodeUI* ui = m_on_avatar_bubbles.get()) {
            // The on-avatar layer gets canvas order 5 and the popup layer 10, so popups are drawn
            // over the bubbles around the avatar.
            ui->SetCanvasOrder(5);
            if (DetectedDevice::isDaydream)
                ui->SetBounds(Engine::Vector3(0, -60, 0), 400, 600, true);
            else
                ui->SetBounds(Engine::Vector3(0, -60, 0), 240, 100, true);
            m_on_avatar_settings.setBubbles(ui);
            // An existing canvas group is used before a new one is added. It is kept in
            // m_on_avatar_canvas_group, through which the help dims the layer and HandleBackButton
            // tells whether it takes input.
            Engine::CanvasGroup* group = ui->gameObject()->GetComponent<Engine::CanvasGroup>();
            if (!group) group = ui->gameObject()->AddComponent<Engine::CanvasGroup>();
            m_on_avatar_canvas_group = Engine::Ref<Engine::CanvasGroup>(group);
        }
    }
    if (m_bubbles_template) {
        // The popup layer is a second copy of the same template, told apart from the first by its
        // name and canvas order.
        if (Engine::GameObject* layer = Engine::Instantiate(m_bubbles_template)) {
            layer->SetName(kPopupLayerName);
            layer->transform()->SetLocalRotation(Engine::Quaternion::identity);
            if (auto* place = layer->GetComponent<PositionInFrontOfAvatar>()) place->SetEnabled(false);
            SceneObjectExt::KeepAcrossScenes(layer, true);
            m_popup_bubbles_obj = Engine::Ref<Engine::GameObject>(layer);
            m_popup_bubbles = Engine::Ref<NodeUI>(layer->GetComponentInChildren<NodeUI>(true));
            if (NodeUI* ui = m_popup_bubbles.get()) ui->SetCanvasOrder(10);
        }
    }

    // Each screen is active for one frame and then switched off again. That lets start-up code
    // such as the entry screen's Wake, which picks its bubbles, run before a screen is shown.
    for (const auto& screen : m_screens)
        if (screen) screen->gameObject()->SetActive(true);
    co_await Engine::NextFrame();
    for (const auto& screen : m_screens)
        if (screen) screen->gameObject()->SetActive(false);
    adjustMenuToViewMode();
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    // The zoom starts at the level of the first screen in the list, whichever screen is the target
    // below. It is forced, since there is no earlier view to move from.
    if (controls && !m_screens.empty() && m_screens.front()) controls->forceZoomLevel(m_screens.front()->m_zoom_level_name);
    const std::string target = FirstTimeEdit ? "SelectArchetype" : "EntryPoint";
    {
        // The wait ends when the library stops loading or is gone. The customization experience
        // may already be current while its load is still running, so the earlier wait does not
        // cover this.
        auto loaded = Engine::WaitWhile([] { return Library() && Library()->IsLoading(); });
        co_await loaded;
    }
    // The rig resets its cameras at the end of every load: the editor's near
    // clip plane goes on again once the room has loaded.
    SetMonoNearClip(kEditNearClip);
    Engine::Ref<AvatarCustomizationScreen> first(getScreen(target));
    if (!first) co_return;
    Engine::Coroutine show = showScreenTask(first);
    co_await std::move(show);
}

// --- Closing ---

Engine::Coroutine AvatarCustomizationMenu2::hideMenu() {
    if (!menuOpen) {
        Engine::Debug::LogError("Avatar 2.0 menu is not open!");
        co_return;
    }
    if (m_view_subscribed) EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationMenu2::OnViewModeChanged));
    m_view_subscribed = false;
    // The id is copied once and captured by value, so the request, the test and each poll of the
    // wait below compare against the same string.
    const std::string defaultID = ExperienceLibrary::defaultExperienceID();
    if (CurrentExperienceID() != defaultID) LoadExperience(defaultID);
    SessionConnector::CancelAllPending();
    for (NodeUI* ui : {m_on_avatar_bubbles.get(), m_popup_bubbles.get()})
        if (ui) {
            // The bubbles are taken down at once, while the layer objects below go after a delay
            // of kLayerDestroy_s.
            ui->DestroyGraph();
            ui->DestroyAllIsolated();
        }
    for (Engine::GameObject* layer : {m_on_avatar_bubbles_obj.get(), m_popup_bubbles_obj.get()})
        if (layer) SceneObjectExt::Destroy(layer, kLayerDestroy_s);
    // The references are dropped right away, so nothing reaches a layer through them while it
    // waits for its delayed destruction.
    m_on_avatar_bubbles_obj.reset();
    m_on_avatar_bubbles.reset();
    m_popup_bubbles_obj.reset();
    m_popup_bubbles.reset();
    // The coroutine is started but not awaited, so hiding the screen runs alongside the steps that
    // follow.
    StartCoroutine(hideScreen());
    if (BackAndClose::exists()) BackAndClose::instance()->RemoveBackButtonSpecialCase<AvatarCustomizationMenu2>();
    popBackEntries();
    {
        auto back = Engine::WaitUntil([defaultID] { return !Library() || CurrentExperienceID() == defaultID; });
        if (CurrentExperienceID() != defaultID) co_await back;
    }
    if (AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance()) controls->close();
    if (PositionalTrackingSupport::exists()) PositionalTrackingSupport::instance()->Recenter();
    NetBehaviourAvatar::SetManualPlacement(false);
    if (Reticule::exists()) Reticule::instance()->SetDefaultDepth(m_pre_edit_reticule_depth);
    // IsEditingAvatar stays true up to here, so drag-to-look and the tracking sources still see an
    // editing session during the wait for the default experience.
    menuOpen = false;
    SetLocalCameraMode(NetBehaviourAvatar::CameraMode::FirstPerson);

    if (AvatarCustomizationDatabase::exists()) {
        AvatarCustomizationDatabase* database = AvatarCustomizationDatabase::instance();
        // After a first edit each stock and additional package is marked completed in the profile,
        // under the prefix plus its package name, instead of having its new state checked one by
        // one. Empty entries and packages without info are skipped.
        if (FirstTimeEdit) {
            if (Profile::exists()) {
                Profile* profile = Profile::instance();
                for (const auto* list : {&database->m_stock_packages, &database->m_additional_packages})
                    for (const auto& package : *list)
                        if (package && package->m_package_info)
                            profile->SetCompleted(AvatarCustomizationDatabase::Package::C_COMPLETE_PREFIX +
                                                  package->m_package_info->m_package_name);
            }
        } else {
            database->verifyAllPackagesNewState();
        }
        // The count is refreshed after either branch, since both may change which items are new.
        database->updateNewCustomizablesCount(nullptr);
    }
    SetMonoNearClip(kDefaultNearClip);
    ZorvikAvatar* local = ZorvikAvatar::LocalInstance();
    // The clothes of the local ZorvikAvatar are preferred; only when there is no such avatar does
    // the search go through the networked one. If it has none, localClothes is null and the
    // unhiding and rebuilding are skipped.
    ChangeClothes* localClothes =
        local ? local->gameObject()->GetComponentInChildren<ChangeClothes>(true) : LiveClothes();
    if (localClothes) localClothes->setHidden(false, false);
    if (!DetectedDevice::isMixedReality && localClothes) {
        // Raw pointers might dangle across the wait for the next frame, so references are taken
        // first and the avatar is tested again before stitching.
        Engine::Ref<ChangeClothes> clothes(localClothes);
        Engine::Ref<ZorvikAvatar> avatar(local);
        // A failed rejig is logged and closing goes on, since an exception leaving the coroutine
        // here would keep the menu ball hidden and the system busy. Stitching has its own try, so
        // it is still attempted after a failed rejig.
        try {
            clothes->DoRejig(ChangeClothes::kRejigAll);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Failed to stitch avatar on-menu2-exit with error:\n") + e.what());
        }
        co_await Engine::NextFrame();
        if (avatar) {
            try {
                AvatarStitcher::StitchNow(*avatar);
            } catch (const std::exception& e) {
                Engine::Debug::LogError(std::string("Failed to stitch avatar on-menu2-exit with error:\n") + e.what());
            }
        }
    }
    // The effect comes after the rejig and stitching, so the avatar appears in its rebuilt form.
    if (AvatarRezFx* fx = LiveRezFx()) fx->TriggerRezIn();
    const auto reality = ZorvikDynamicReality::TargetReality();
    if (reality == ZorvikDynamicReality::Reality::Virtual || reality == ZorvikDynamicReality::Reality::MagicWindow)
        XRSystemControl::Recenter();
    SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::EditAvatar);
    SystemMenu::SetMenuBallHidden(false);
    // The indicator was switched off for the session and comes back only if the microphone is
    // muted now, whatever it showed before.
    if (Engine::GameObject* mute = MicMuteIndicator()) mute->SetActive(NetVoiceTransmit::muteMicrophone());
    // Notifications resume only once the profile has completed onboard_avatar. Without a profile,
    // or before that step, they stay paused even though the editor is closing.
    if (Notifications::exists())
        Notifications::instance()->Pause(!(Profile::exists() && Profile::instance()->HasCompleted("onboard_avatar")));
    if (AvatarRezFx* fx = LiveRezFx()) fx->SetForceInvisibleOff();
    // The rig resets its cameras when that load ends: the near clip plane
    // is put back once more then.
    {
        auto loaded = Engine::WaitWhile([] { return Library() && Library()->IsLoading(); });
        co_await loaded;
    }
    SetMonoNearClip(kDefaultNearClip);
    // Destroying the object ends the coroutine's owner, so no step may follow. Teardown then
    // removes the hooks that Wake installed.
    SceneObjectExt::Destroy(gameObject());
}

// --- Back-and-close ---

void AvatarCustomizationMenu2::pushBackEntry() {
    // There is at most one entry at a time, so screens may call this repeatedly. The depth is
    // noted before the push: at depth 2 the entry makes it 3, and popBackEntries later pops until
    // 2 is reached again, taking along whatever was pushed on top.
    if (m_back_entry_pushed || !BackAndClose::exists()) return;
    BackAndClose* controls = BackAndClose::instance();
    m_back_depth_before = controls->depth();
    m_back_entry_pushed = true;
    Engine::Ref<AvatarCustomizationMenu2> self(this);
    controls->Push([self](BubbleNode2*) {
        if (!self) return;
        AvatarCustomizationScreen* screen = self->m_current_screen.get();
        BubbleNode2* back = screen ? screen->m_back_bubble.get() : nullptr;
        // The entry passes the press on to the back bubble of the screen that is current at that
        // time, not of the one shown when the entry was pushed. Without a bubble or action the
        // entry is simply popped.
        if (back && back->GetAction()) back->GetAction()(nullptr);
        // The action may have closed the menu or called popBackEntries itself, so both the menu
        // and the flag are tested again. Clearing the flag before Pop keeps the entry from being
        // popped twice.
        if (self && self->m_back_entry_pushed && BackAndClose::exists()) {
            self->m_back_entry_pushed = false;
            BackAndClose::instance()->Pop();
        }
    });
    controls->ShowControls(false, false);
}

void AvatarCustomizationMenu2::popBackEntries() {
    if (!m_back_entry_pushed || !BackAndClose::exists()) return;
    m_back_entry_pushed = false;
    BackAndClose* controls = BackAndClose::instance();
    while (controls->depth() > m_back_depth_before) controls->Pop();
}

// --- Back button ---

bool AvatarCustomizationMenu2::HandleBackButton() {
    if (!exists()) return false;
    AvatarCustomizationMenu2* self = Current();
    Engine::Debug::Log("##### AvatarCustomizationMenu2:  HandleBackButton ");
    AvatarCustomizationScreen* screen = self->m_current_screen.get();
    if (!screen) return false;
    if (screen->ForceCloseTooltip()) {
        Engine::Debug::Log("#### closed tooltip");
        return true;
    }
    BubbleNode2* back = screen->m_back_bubble.get();
    Engine::CanvasGroup* group = self->m_on_avatar_canvas_group.get();
    // A layer that does not block raycasts is dimmed, as under the help, so its back bubble must
    // not act through the hardware button either.
    if (!back || (group && !group->blocksRaycasts)) return false;
    Engine::Debug::Log("#### Hitting back button ");
    if (back->GetAction()) back->GetAction()(nullptr);
    return true;
}

// --- Editable avatar ---

void AvatarCustomizationMenu2::createEditableAvatar() {
    // There can be only one editable avatar. A caller that wants a fresh one must call
    // destroyEditableAvatar first, which frees this reference at once.
    if (m_editable_avatar_obj) {
        Engine::Debug::LogError("Trying to spawn editable avatar twice!");
        return;
    }
    if (!m_zorvik_avatar_template) return;
    Engine::GameObject* obj = Engine::Instantiate(m_zorvik_avatar_template);
    if (!obj) return;
    obj->SetName(kEditableAvatarName);
    m_editable_avatar_obj = Engine::Ref<Engine::GameObject>(obj);
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    Engine::Transform* anchor = nullptr;
    // Magic window has its own anchor for the avatar. Without controls there is no anchor, and the
    // avatar stays where the template places it.
    if (controls)
        anchor = ZorvikDynamicReality::isMagicWindow() ? controls->m_avatar_pos_mono.get() : controls->m_avatar_pos.get();
    m_editable_zorvik_avatar = Engine::Ref<ZorvikAvatar>(obj->GetComponentInChildren<ZorvikAvatar>(true));
    if (ZorvikAvatar* avatar = m_editable_zorvik_avatar.get()) avatar->SpawnNonLive();
    m_editable_avatar = Engine::Ref<ChangeClothes>(obj->GetComponentInChildren<ChangeClothes>(true));
    // The new avatar starts rezzed out, and whoever asked for it has to trigger the rez-in, as the
    // entry screen does once the definition is set.
    if (ChangeClothes* clothes = m_editable_avatar.get())
        if (AvatarRezFx* fx = clothes->m_rez_fx.get()) fx->TriggerRezOut();
    if (anchor) {
        // In augmented reality only the position comes from the anchor, while the heading is given
        // to the controls from the sitting area's yaw. In the other modes the anchor sets both.
        if (ZorvikDynamicReality::CurrentReality() == ZorvikDynamicReality::Reality::Augmented) {
            if (controls && controls->m_sitting_area) controls->forceAvatarRotation(controls->m_sitting_area->eulerAngles().y);
            obj->transform()->SetPosition(anchor->position());
        } else {
            obj->transform()->SetPositionAndRotation(anchor->position(), anchor->rotation());
        }
    }
    if (ChangeClothes* clothes = m_editable_avatar.get()) {
        // This is the IK that GetAvatarIK hands to drag-to-look while the menu is open.
        m_editable_ik = Engine::Ref<AvatarIK>(clothes->gameObject()->GetComponentInChildren<AvatarIK>(true));
        if (AvatarIK* ik = m_editable_ik.get()) ik->SetNonLive(true);
    }
    // The controls' target starts at the anchor's yaw, so it agrees with the heading the avatar
    // has been placed at.
    if (controls && anchor) controls->m_target_rotation = anchor->eulerAngles().y;
}

void AvatarCustomizationMenu2::destroyEditableAvatar() {
    if (!m_editable_avatar_obj) return;
    if (ChangeClothes* clothes = m_editable_avatar.get())
        if (AvatarRezFx* fx = clothes->m_rez_fx.get()) fx->TriggerRezOut();
    // The delay of 2.0 leaves time for the rez-out effect to play. The references are cleared at
    // once, so a new avatar can be created while the old one is still fading.
    SceneObjectExt::Destroy(m_editable_avatar_obj.get(), 2.0);
    m_editable_avatar_obj.reset();
    m_editable_avatar.reset();
}

// --- Message boxes ---

Engine::Coroutine AvatarCustomizationMenu2::showMessageBox(DialogBoxParams params) {
    if (ExistingBox) {
        Engine::Debug::LogWarning("ExistingBox != null, no box for you ");
        co_return;
    }
    NodeUI* ui = DialogBox::ui();
    if (!ui) co_return;
    DialogBox* created = ui->Dialog(params);
    if (!created) co_return;
    ExistingBox = Engine::Ref<DialogBox>(created);
    if (ui->nodes) created->transform()->SetParent(ui->nodes->transform(), true);
    // As the last sibling the box is drawn over the others under the same parent.
    created->transform()->SetAsLastSibling();
    const Engine::Ref<DialogBox> box = ExistingBox;
    // Waits on its own box: a box taken away without a button ends it too.
    auto pressed = Engine::WaitUntil(
        [box] { return !box || box->m_buttonPressed != DialogBox::Buttons::none || !box->isOpen(); });
    co_await pressed;
    // ExistingBox is cleared only if it still refers to this box or to nothing. If box A has gone
    // and box B was opened before this waiter woke, B's reference stays and still blocks a third
    // box.
    if (ExistingBox.get() == box.get() || !ExistingBox) ExistingBox.reset();
}

// Works like showMessageBox and shares its one-box rule, but puts the box on the on-avatar layer
// and, outside magic window, keeps it in front of the user's head until it is answered.
Engine::Coroutine AvatarCustomizationMenu2::showFollowMessage(std::string text, DialogButtons buttons) {
    if (ExistingBox) {
        Engine::Debug::LogWarning("ExistingBox != null, no box for you ");
        co_return;
    }
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!ui) co_return;
    auto params = DialogBoxParams(text).WithButtons(buttons);
    DialogBox* created = ui->Dialog(params);
    if (!created) co_return;
    ExistingBox = Engine::Ref<DialogBox>(created);
    created->transform()->SetParent(ui->transform(), true);
    created->transform()->SetAsLastSibling();
    // This is decided once, when the box opens; a later change of view mode neither starts nor
    // stops the following.
    const bool follows = !ZorvikDynamicReality::isMagicWindow();
    Engine::CoroutineHandle follow;
    if (follows && Head::exists()) {
        AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
        // Without controls or a zoom level the target is null, and the following coroutine then
        // ends at its first check, so the box stays where it was created.
        ZoomLevel* level = controls ? controls->CurrentZoomLevel() : nullptr;
        Engine::Ref<Engine::Transform> head(Head::instance()->transform());
        Engine::Ref<Engine::Transform> target(level ? level->m_menu_target.get() : nullptr);
        follow = StartCoroutine(dynamicStickTransformInFrontOfCamera(Engine::Ref<Engine::Transform>(created->transform()),
                                                                     head, target));
    }
    const Engine::Ref<DialogBox> box = ExistingBox;
    auto pressed = Engine::WaitUntil(
        [box] { return !box || box->m_buttonPressed != DialogBox::Buttons::none || !box->isOpen(); });
    co_await pressed;
    // The handle is empty when following never began. Otherwise it is stopped as soon as the wait
    // ends, so a box that is still closing no longer moves.
    if (follow) StopCoroutine(follow);
    if (ExistingBox.get() == box.get() || !ExistingBox) ExistingBox.reset();
}

// --- Following the head ---

namespace {

// The head's heading turned towards the previous offset by at most maxTurn
// radians, in the horizontal plane.
Engine::Vector3 FollowHeading(const Engine::Vector3& headForward, const Engine::Vector3& previous, float maxTurn) {
    // Height is dropped, so looking up or down does not move the box. Looking straight up or down
    // leaves almost no horizontal part, and a fixed forward stands in because a vector of no
    // length cannot be normalized.
    Engine::Vector3 flat(headForward.x, 0, headForward.z);
    if (flat.sqrMagnitude() < 1e-12f) flat = Engine::Vector3::forward;
    flat = flat.normalized();
    Engine::Vector3 prev(previous.x, 0, previous.z);
    // The callers start with a zero offset, so their first call returns the head's own heading and
    // the box begins straight ahead.
    if (prev.sqrMagnitude() < 1e-12f) return flat;
    prev = prev.normalized();
    // Rounding can bring the dot product of two unit vectors slightly above 1, for which acos
    // gives no number, hence the clamp.
    const float angle = std::acos(std::clamp(Engine::Vector3::Dot(flat, prev), -1.0f, 1.0f));
    // Within maxTurn the old heading is kept, so small head movements leave the box at rest in
    // direction.
    if (angle <= maxTurn) return prev;
    // Turn prev towards flat by (angle - maxTurn) so that flat lags prev by maxTurn.
    const float sign = Engine::Vector3::Cross(prev, flat).y >= 0 ? 1.0f : -1.0f;
    // AngleAxis takes degrees, hence the factor 57.29578. With an angle of 0.8 and maxTurn 0.5 the
    // box turns by 0.3 radians, about 17.2 degrees, and stays 0.5 behind the head. A positive
    // cross product in y means the head lies on the side of positive turns about the up axis.
    const float turn = (angle - maxTurn) * sign * 57.29578f;
    return Engine::Quaternion::AngleAxis(turn, Engine::Vector3::up) * prev;
}

}  // namespace

Engine::Coroutine AvatarCustomizationMenu2::dynamicStickTransformInFrontOfCamera(Engine::Ref<Engine::Transform> t,
                                                                                 Engine::Ref<Engine::Transform> pos_1,
                                                                                 Engine::Ref<Engine::Transform> pos_2) {
    if (!t || !pos_1 || !pos_2 || !Head::exists()) {
        Engine::Debug::LogError("Null Transform(s) passed.");
        co_return;
    }
    // The offset is carried from frame to frame because FollowHeading needs the last direction to
    // decide how far to turn.
    Engine::Vector3 offset = Engine::Vector3::zero;
    while (t) {
        if (!Head::exists() || !pos_1 || !pos_2) co_return;
        Engine::Transform* head = Head::instance()->transform();
        const Engine::Vector3 heading = FollowHeading(head->forward(), offset, kFollowMaxTurn_rad);
        // The distance between the two marks is measured each frame, so the box moves nearer or
        // farther as they do. The heading is horizontal, so the box stays at head height: with the
        // marks 2 apart it stands 2 from the head.
        offset = heading * Engine::Vector3::Distance(pos_1->position(), pos_2->position());
        t->SetPosition(head->position() + offset);
        TransformExt::LookAtXZ(t.get(), head->position(), false);
        co_await Engine::NextFrame();
    }
}

// This form also copes with a change of view mode while it runs. In stereo it follows the head as
// the other one does; in mono it leaves the position alone after placing the target once.
Engine::Coroutine AvatarCustomizationMenu2::dynamicStickTransformInFrontOfCamera(Engine::Ref<Engine::Transform> t,
                                                                                 Engine::Vector3 mono_pos,
                                                                                 Engine::Vector3 mono_scale,
                                                                                 Engine::Ref<Engine::Transform> pos_1,
                                                                                 Engine::Ref<Engine::Transform> pos_2) {
    if (!t || !pos_1 || !pos_2 || !Head::exists()) {
        Engine::Debug::LogError("Null Transform(s) passed.");
        co_return;
    }
    // The stereo scale is read before the mono scale can replace it, as it is needed to restore
    // the target on a return to stereo.
    const Engine::Vector3 stereoScale = t->localScale();
    bool mono = ZorvikDynamicReality::isMagicWindow();
    if (mono) t->SetLocalScale(mono_scale);
    Engine::Vector3 offset = Engine::Vector3::zero;
    while (t) {
        const bool nowMono = ZorvikDynamicReality::isMagicWindow();
        // mono_pos is applied only on the change from stereo to mono. A target that starts in mono
        // gets the mono scale but keeps the position its caller gave it.
        if (nowMono && !mono) {
            t->SetLocalPosition(mono_pos);
            t->SetLocalScale(mono_scale);
        } else if (!nowMono && mono) {
            t->SetLocalScale(stereoScale);
        }
        mono = nowMono;
        if (!mono) {
            // The head and marks are needed in stereo only, so losing them while in mono does not
            // end the loop until the view changes back.
            if (!Head::exists() || !pos_1 || !pos_2) co_return;
            Engine::Transform* head = Head::instance()->transform();
            const Engine::Vector3 heading = FollowHeading(head->forward(), offset, kFollowMaxTurn_rad);
            offset = heading * Engine::Vector3::Distance(pos_1->position(), pos_2->position());
            t->SetPosition(head->position() + offset);
            TransformExt::LookAtXZ(t.get(), head->position(), false);
        }
        co_await Engine::NextFrame();
    }
}

Engine::Coroutine AvatarCustomizationMenu2::scaleFade(Engine::Ref<Engine::Transform> target, float init_scale,
                                                      float target_scale, float seconds) {
    float t = 0;
    while (target) {
        // Time is counted as a share of seconds and capped at 1. From 0 to 1 over 0.5 seconds with
        // frames of 0.1, t grows by 0.2 and the first frame already shows 0.2. With seconds at
        // zero or below, the first frame jumps to the final scale.
        t = seconds > 0 ? std::min(t + static_cast<float>(Engine::Time::deltaTime()) / seconds, 1.0f) : 1.0f;
        const float s = init_scale + (target_scale - init_scale) * t;
        target->SetLocalScale(Engine::Vector3(s, s, s));
        co_await Engine::NextFrame();
        // The test comes after the wait, so the final scale has been up for a frame before an
        // awaiting caller goes on.
        if (t >= 1) co_return;
    }
}

// Turns a round bubble into a square one in place and returns the same pointer, so it can wrap a
// creating call; null passes through. Sprites that are not set in the menu leave the bubble's own
// in place, while the colour is applied regardless.
BubbleNode2* AvatarCustomizationMenu2::squareifyNode(BubbleNode2* bubble) const {
    if (!bubble) return nullptr;
    if (Bubble2* image = bubble->bubble.get()) {
        if (m_square_cutout) image->cutoutChild = image->cutoutParent = m_square_cutout;
        if (m_square_solid) image->solidChild = image->solidParent = m_square_solid;
    }
    if (m_square_bg) bubble->SetIconBG(m_square_bg);
    bubble->SetIconBG(m_square_bg_color);
    if (Engine::Image* bg = bubble->iconBG.get())
        if (auto* rect = bg->gameObject()->GetComponent<Engine::RectTransform>()) {
            // The background is 96 wide and the icon 64, which leaves a margin of 16 on each side
            // when both are centred.
            rect->SetSizeDelta(Engine::Vector2(96, 96));
            rect->SetAnchoredPosition(Engine::Vector2(0, 0));
        }
    if (Engine::Image* icon = bubble->icon.get())
        if (auto* rect = icon->gameObject()->GetComponent<Engine::RectTransform>()) {
            rect->SetSizeDelta(Engine::Vector2(64, 64));
            rect->SetAnchoredPosition(Engine::Vector2(0, 0));
        }
    bubble->selectedZShift = 5;
    bubble->selectedGrowFactor = 0.1f;
    return bubble;
}

}  // namespace Zorvik
