/*
 * Moves the program between AR, stereo VR and the magic window, and answers which reality is
 * current and which is the target. Start-up waits for its services and an account, then switches
 * to VR or lets a menu choose. A switch is a coroutine that marks the reality as Switching,
 * reloads the experience where needed, brings up XR or AR and ends in finishSwitchingReality,
 * which sends ViewModeChanged. A new switch replaces the running one, so fader, handler and task
 * handle are members that StopSwitchTask can clean up.
 */
#include "xr/reality/ZorvikDynamicReality.h"

#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Analytics.h"
#include "backend/ServerStatus.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "net/objects/avatar/NetAvatarSources.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/xr/XRViewer.h"
#include "storage/DBPrefs.h"
#include "xr/XRSystemControl.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikDynamicReality, "Zorvik.ZorvikDynamicReality",
                          Engine::Field("realityMenuTemplate", &Zorvik::ZorvikDynamicReality::realityMenuTemplate),
                          Engine::Field("RestoreMenuOnChange", &Zorvik::ZorvikDynamicReality::RestoreMenuOnChange));

namespace Zorvik {

namespace {
using Reality = ZorvikDynamicReality::Reality;
using ViewMode = ViewModeChanged::ViewMode;

// Both run on the XR runtime and differ in whether it shows stereo, which is why isMagicWindow
// asks XRSystemControl as well.
bool IsVRReality(Reality r) { return r == Reality::Virtual || r == Reality::MagicWindow; }

bool ExperienceLoading() {
    auto catalogue = ExperienceCatalogue::Installed();
    return catalogue && catalogue->IsLoading();
}

void SetOwnHeadVisible(bool visible) {
    ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
    if (!avatar) return;
    if (const auto* a = NetAvatarSources::assembly(); a && a->setHeadVisible)
        a->setHeadVisible(avatar->gameObject(), visible);
}

void SetOverrideShowFX(bool show) {
    if (ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance())
        if (AvatarRezFx* fx = avatar->GetAvatarRezFx()) fx->m_overrideShowFX = show;
}
}  // namespace

const char* ZorvikDynamicReality::NameOf(Reality reality) {
    switch (reality) {
        case Reality::Invalid:
            return "Invalid";
        case Reality::Virtual:
            return "Virtual";
        case Reality::Augmented:
            return "Augmented";
        case Reality::Switching:
            return "Switching";
        case Reality::MagicWindow:
            return "MagicWindow";
    }
    // Reached only for a value outside the enum. Without a default case, a compiler can warn when
    // a new enumerator is not handled above.
    return "Invalid";
}

// The shared state belongs to the runtime and not to the component, so toggles can register and
// queries be answered while no instance exists.
ZorvikDynamicReality::Statics& ZorvikDynamicReality::StaticsOf() { return Engine::Runtime::Get().Service<Statics>(); }

ZorvikDynamicReality::Sides& ZorvikDynamicReality::sides() { return StaticsOf().sides; }

// MagicWindow when the welcome cast is due to play, else nothing chosen.
ZorvikDynamicReality::Reality ZorvikDynamicReality::InitialReality() {
    const Sides& s = sides();
    // canPlay is not considered here; InitDynamicReality decides again, with canPlay and the
    // server state, once those are known.
    return s.welcomeCast && s.welcomeCast.fn().shouldPlay ? Reality::MagicWindow : Reality::Invalid;
}

// --- static queries and registration ---

bool ZorvikDynamicReality::Active() {
    return exists() && instance()->gameObject()->activeInHierarchy() && Features::IsEnabled(Feature::AugmentedReality);
}

void ZorvikDynamicReality::setVRToggler(IVRToggle* toggle) {
    Statics& s = StaticsOf();
    // The first registration wins. To replace a toggle, clear the old one first.
    if (s.s_vr_toggle) {
        Engine::Debug::LogError("VR Toggle already passed to DynamicReality!");
        return;
    }
    s.s_vr_toggle = toggle;
}

IVRToggle* ZorvikDynamicReality::VRToggler() { return StaticsOf().s_vr_toggle; }

void ZorvikDynamicReality::setARToggler(IARToggle* toggle) {
    Statics& s = StaticsOf();
    if (s.s_ar_toggle) {
        Engine::Debug::LogError("AR Toggle already passed to DynamicReality");
        return;
    }
    s.s_ar_toggle = toggle;
}

IARToggle* ZorvikDynamicReality::ARToggler() { return StaticsOf().s_ar_toggle; }

void ZorvikDynamicReality::clearARToggler(const IARToggle* toggle) {
    Statics& s = StaticsOf();
    // Only the registered toggle can clear itself, so one that was refused cannot remove the one
    // in use. The pointer is not owned: a toggle must be cleared before it is destroyed.
    if (s.s_ar_toggle == toggle) s.s_ar_toggle = nullptr;
}

void ZorvikDynamicReality::clearVRToggler(const IVRToggle* toggle) {
    Statics& s = StaticsOf();
    if (s.s_vr_toggle == toggle) s.s_vr_toggle = nullptr;
}

// Only the AR side counts, because VR is driven through XRSystemControl without a toggle. Both
// switchToVR and switchToAR refuse to run while this is false.
bool ZorvikDynamicReality::HasAllRealities() { return StaticsOf().s_ar_toggle != nullptr; }

ZorvikDynamicReality::Reality ZorvikDynamicReality::CurrentReality() {
    return exists() ? instance()->_m_current_reality : InitialReality();
}

ZorvikDynamicReality::Reality ZorvikDynamicReality::TargetReality() {
    return exists() ? instance()->_m_target_reality : InitialReality();
}

// Writes the field only: no switch runs and no event is sent.
void ZorvikDynamicReality::SetCurrentReality(Reality reality) {
    if (!exists()) {
        Engine::Debug::LogError(std::string("CurrentReality failed to change to: ") + NameOf(reality));
        return;
    }
    instance()->_m_current_reality = reality;
}

void ZorvikDynamicReality::SetTargetReality(Reality reality) {
    if (exists()) instance()->_m_target_reality = reality;
}

bool ZorvikDynamicReality::RealitySetUpAndActive() {
    if (!exists()) return false;
    const ZorvikDynamicReality* dr = instance();
    const Reality c = dr->_m_current_reality;
    // Current matching target is not enough: switchToARTask sets Augmented while AR set-up is
    // still going on, hence the Switching() test too.
    return (IsVRReality(c) || c == Reality::Augmented) && !dr->Switching() && c == dr->_m_target_reality;
}

ZorvikDynamicReality::RealityState ZorvikDynamicReality::CurrentRealityState() {
    // Judged by the target, so a switch under way already reports on where it is going. VR has no
    // Enabled step: it is Loading until the runtime has started, then EnabledAndSetup.
    const Reality t = TargetReality();
    if (IsVRReality(t)) return XRSystemControl::Started() ? RealityState::EnabledAndSetup : RealityState::Loading;
    if (t == Reality::Augmented) {
        const IARToggle* ar = ARToggler();
        if (ar && ar->isARSetupComplete()) return RealityState::EnabledAndSetup;
        if (ar && ar->isAREnabled()) return RealityState::Enabled;
        return RealityState::Loading;
    }
    return RealityState::None;
}

bool ZorvikDynamicReality::userHasSelectedReality() {
    const bool setup = StaticsOf().m_reality_setup;
    if (CurrentReality() != Reality::Augmented) return setup;
    const IARToggle* ar = ARToggler();
    // In AR the set-up flag alone does not do; the world must also be synced to a plane.
    // WaitAndShowSystemMenu relies on this to keep the menu ball hidden until then.
    return setup && ar && ar->isSyncedToPlane();
}

bool ZorvikDynamicReality::realitySetup() { return StaticsOf().m_reality_setup; }

Engine::Coroutine ZorvikDynamicReality::waitFotInitialSetup() {
    for (;;) {
        // Everything is fetched anew on each pass, since the reality and the AR toggle can change
        // between frames. The pass that finds the reality ready sets the flag, and the next pass,
        // a frame later, returns.
        Statics& s = StaticsOf();
        if (s.m_reality_setup) co_return;
        const Reality c = CurrentReality();
        const IARToggle* ar = ARToggler();
        if ((IsVRReality(c) && XRSystemControl::Started()) ||
            (c == Reality::Augmented && ar && ar->isARSetupComplete()))
            s.m_reality_setup = true;
        co_await Engine::NextFrame();
    }
}

bool ZorvikDynamicReality::AllowStartupArt() { return StaticsOf().m_allowStartupArt; }
void ZorvikDynamicReality::SetAllowStartupArt(bool allow) { StaticsOf().m_allowStartupArt = allow; }
bool ZorvikDynamicReality::HasAREverBeenActive() { return StaticsOf().HasAREverBeenActive; }

bool ZorvikDynamicReality::isAR() { return TargetReality() == Reality::Augmented; }

bool ZorvikDynamicReality::isMagicWindow() {
    // Invalid, Switching and Augmented all answer true. A switch must therefore write its final
    // reality before it sends ViewModeChanged, or a switch to stereo would be announced as Mono.
    return IsVRReality(CurrentReality()) ? !XRSystemControl::IsStereo() : true;
}

// --- life cycle ---

void ZorvikDynamicReality::Wake() {
    Singleton<ZorvikDynamicReality>::Wake();
    // A provisional value: InitDynamicReality works out the current reality again once the
    // start-up check is done.
    _m_current_reality = _m_target_reality = InitialReality();
}

void ZorvikDynamicReality::Teardown() {
    removeSubSceneHandler();
    // Removed here because stopping the component in mid-switch would otherwise leave the view
    // covered.
    if (m_switch_fader) ScreenFade::Remove(m_switch_fader);
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &ZorvikDynamicReality::onFeaturesEnabled));
        EventHandlers::Remove(MakeHandler(this, &ZorvikDynamicReality::onFeaturesDisabled));
        EventHandlers::Remove(MakeHandler(this, &ZorvikDynamicReality::OnLocalAvatarMoved));
        NetSession::Events& all = NetSession::AllSessions();
        all.OnJoinedSession.Remove(MakeHandler(this, &ZorvikDynamicReality::OnJoinedSession));
        all.OnSpectateSession.Remove(MakeHandler(this, &ZorvikDynamicReality::OnJoinedSession));
        all.OnLeaveSession.Remove(MakeHandler(this, &ZorvikDynamicReality::OnLeaveSession));
        all.OnBecomeHost.Remove(MakeHandler(this, &ZorvikDynamicReality::OnBecomeHost));
    }
    // Tracked by its own flag because this subscription ends by itself when an account arrives,
    // long before the others.
    if (m_account_subscribed) ObjectSync::UnSubscribe(MakeHandler(this, &ZorvikDynamicReality::OnAccountUpdated));
    Singleton<ZorvikDynamicReality>::Teardown();
}

void ZorvikDynamicReality::OnEnable() {
    // Only this handler follows enabling and disabling. The ones added in InitDynamicReality last
    // until Teardown, because onFeaturesEnabled has to be heard while the object is inactive in
    // order to activate it again.
    EventHandlers::Add(MakeHandler(this, &ZorvikDynamicReality::CheckButtonState));
}

void ZorvikDynamicReality::OnDisable() {
    EventHandlers::Remove(MakeHandler(this, &ZorvikDynamicReality::CheckButtonState));
}

void ZorvikDynamicReality::Update() {
    // The viewer's buttons count only while the view is in the viewer; a
    // press outside it is dropped.
    const bool close = Engine::XRViewer::IsCloseButtonPressed();
    const bool settings = Engine::XRViewer::IsSettingsButtonPressed();
    if ((close || settings) && XRSystemControl::IsStereo()) {
        if (close) Engine::Application::Quit();
        if (settings) StartCoroutine(SettingsButtonTask());
    }
    // The switch to stereo VR that the loss of AR started has finished: the
    // switcher goes inactive now that its fade-in is over too, not before
    // (its tasks stop with it).
    if (m_deactivate_when_switched && !Switching() && !m_fade_in_task) {
        m_deactivate_when_switched = false;
        gameObject()->SetActive(false);
    }
}

// --- start-up ---

void ZorvikDynamicReality::Initialise() { StartCoroutine(InitDynamicReality(true)); }

Engine::Coroutine ZorvikDynamicReality::InitDynamicReality(bool firstTime) {
    StaticsOf().m_allowStartupArt = firstTime;
    {
        auto ready = Engine::WaitUntil([] {
            // welcomeCast is a hook that another part fills in, so its presence is waited for as
            // well as the completed server check.
            return sides().welcomeCast && ServerStatus::exists() && ServerStatus::instance()->startupCheckCompleted;
        });
        co_await ready;
    }
    const WelcomeCast cast = sides().welcomeCast ? sides().welcomeCast.fn() : WelcomeCast{};
    const bool online = ServerStatus::exists() && ServerStatus::instance()->online;
    // Comes down to shouldPlay and (canPlay or offline). A cast that should play but cannot is due
    // when offline, and not due when online.
    const bool castDue = (cast.shouldPlay && cast.canPlay) || (cast.shouldPlay && !cast.canPlay && !online);
    _m_current_reality = castDue ? Reality::MagicWindow : Reality::Invalid;
    // No reload is pending at start-up, so waits on this flag pass until a switch clears it.
    m_sub_scenes_loaded = true;

    // Keeps a second initialisation from adding the same handlers twice.
    if (!m_subscribed) {
        m_subscribed = true;
        NetSession::Events& all = NetSession::AllSessions();
        all.OnJoinedSession.Add(MakeHandler(this, &ZorvikDynamicReality::OnJoinedSession));
        all.OnSpectateSession.Add(MakeHandler(this, &ZorvikDynamicReality::OnJoinedSession));
        all.OnLeaveSession.Add(MakeHandler(this, &ZorvikDynamicReality::OnLeaveSession));
        all.OnBecomeHost.Add(MakeHandler(this, &ZorvikDynamicReality::OnBecomeHost));
        EventHandlers::Add(MakeHandler(this, &ZorvikDynamicReality::onFeaturesEnabled));
        EventHandlers::Add(MakeHandler(this, &ZorvikDynamicReality::onFeaturesDisabled));
        EventHandlers::Add(MakeHandler(this, &ZorvikDynamicReality::OnLocalAvatarMoved));
    }
    StartCoroutine(resetARSettingsOnStartup());

    // An account counts only with both a non-empty id and a non-empty token. Otherwise start-up
    // goes on from OnAccountUpdated.
    const bool account = Account::exists() && Account::instance()->id && !Account::instance()->id->empty() &&
                         Account::instance()->token && !Account::instance()->token->empty();
    if (account) {
        StartCoroutine(startupDynamicReality());
    } else if (!m_account_subscribed) {
        m_account_subscribed = true;
        ObjectSync::Subscribe(MakeHandler(this, &ZorvikDynamicReality::OnAccountUpdated));
    }
}

void ZorvikDynamicReality::OnAccountUpdated(const std::shared_ptr<Account::ID>& id) {
    // The flag is tested too, and cleared before start-up begins, so a further account update
    // cannot run startupDynamicReality a second time.
    if (!id || id->ToString().empty() || !m_account_subscribed) return;
    m_account_subscribed = false;
    ObjectSync::UnSubscribe(MakeHandler(this, &ZorvikDynamicReality::OnAccountUpdated));
    StartCoroutine(startupDynamicReality());
}

Engine::Coroutine ZorvikDynamicReality::resetARSettingsOnStartup() {
    {
        auto ready = Engine::WaitUntil([] { return DBPrefs::ready(); });
        co_await ready;
    }
    // The reality is read after the wait, not before it, so the stored environment is cleared only
    // if nothing has been chosen by the time the preferences are ready.
    if (_m_current_reality == Reality::Invalid) DBPrefs::SetString(DynamicEnvironmentChanged::c_db_key, std::string());
}

Engine::Coroutine ZorvikDynamicReality::startupDynamicReality() {
    {
        auto ready = Engine::WaitUntil([] { return static_cast<bool>(sides().mixerDelayPlaying); });
        co_await ready;
    }
    Statics& s = StaticsOf();
    // True only on the welcome cast route, where the reality is already decided. Otherwise it
    // stays false until waitFotInitialSetup, or a failed XR start, sets it.
    s.m_reality_setup = _m_current_reality != Reality::Invalid;
    if (s.m_reality_setup) {
        // The welcome cast plays in the magic window: no menu.
        _m_target_reality = _m_current_reality;
        switchToVR(true, ViewMode::Mono);
        co_return;
    }
    // Turned off again by finishSwitchingReality when the first switch ends.
    if (sides().mixerDelayPlaying) sides().mixerDelayPlaying.fn(true);
    // Separate from m_switch_fader, so StopSwitchTask at the start of the coming switch does not
    // lift this cover.
    auto fader = std::make_shared<Fader>();
    FadeParams params;
    params.time = kStartupFadeOut_s;
    {
        Engine::Coroutine fade = ScreenFade::FadeOut(fader, params);
        co_await std::move(fade);
    }
    co_await Engine::NextFrame();

    if (Features::IsEnabled(Feature::AugmentedReality)) {
        // The user's choice in the menu starts the switch.
        Engine::Coroutine menu = StartupMenu(fader);
        co_await std::move(menu);
        co_return;
    }
    Engine::Debug::Log("<color=yellow>Dynamic Reality: No AR feature</color>");
    {
        auto ready = Engine::WaitUntil([this] { return m_sub_scenes_loaded; });
        co_await ready;
    }
    // skip_setup is false because the view is already covered by the start-up fader; the switch
    // then makes no fader of its own.
    switchToVR(false, ViewMode::Mono);
    {
        // The cover stays until the switch has ended, the experience has loaded and the avatar has
        // made its first move, so none of these is seen. A failed XR start also ends in the magic
        // window and lets this wait finish.
        auto ready = Engine::WaitUntil(
            [this] { return IsVRReality(_m_current_reality) && !ExperienceLoading() && m_avatar_initially_moved; });
        co_await ready;
    }
    // The same parameters served the fade-out, so its duration has to be replaced.
    params.time = FadeParams::DEFAULT_DURATION;
    {
        Engine::Coroutine fade = ScreenFade::FadeIn(fader, params);
        co_await std::move(fade);
    }
}

Engine::Coroutine ZorvikDynamicReality::StartupMenu(std::shared_ptr<Fader> fader) {
    Engine::Ref<Engine::GameObject> menuObj(CreateRealityMenu());
    co_await Engine::NextFrame();
    FadeParams in;
    in.time = FadeParams::DEFAULT_DURATION;
    // Started without waiting, so that watching the menu begins while the view is still fading in.
    StartCoroutine(ScreenFade::FadeIn(fader, in));
    Engine::Coroutine wait = WaitForMenu(menuObj);
    co_await std::move(wait);
}

Engine::Coroutine ZorvikDynamicReality::WaitForMenu(Engine::Ref<Engine::GameObject> menuObj) {
    IRealityMenu* menu = MenuOf(menuObj.get());
    if (!menu) co_return;
    // Named awaiters throughout: this compiler destroys a temporary that
    // holds a handle inside a co_await expression twice.
    auto done = Engine::WaitUntil([menuObj, menu] { return !menuObj || menu->Finished(); });
    // The object is tested before the menu is asked: the raw menu pointer is good only while its
    // object lives, and the menu may destroy itself.
    co_await done;
    if (menuObj) Engine::Object::Destroy(menuObj.get());
}

void ZorvikDynamicReality::OnLocalAvatarMoved(const void*, NetBehaviourAvatar::LocalAvatarMoved&) {
    m_avatar_initially_moved = true;
}

// --- switching ---

std::shared_ptr<Fader> ZorvikDynamicReality::NewSwitchFader() {
    // Shared between the running task and this member. If the task is stopped, the member is what
    // lets StopSwitchTask or Teardown take the cover away.
    m_switch_fader = std::make_shared<Fader>();
    return m_switch_fader;
}

void ZorvikDynamicReality::StopSwitchTask() {
    // The realities are left untouched, so after a stop in mid-switch the current one can still be
    // Switching. The next switch to VR sees that and reloads the experience.
    if (m_reality_switch_task) StopCoroutine(m_reality_switch_task);
    m_reality_switch_task = {};
    // A stopped switch must not keep the view covered and input off.
    if (m_switch_fader) ScreenFade::Remove(m_switch_fader);
    m_switch_fader.reset();
    removeSubSceneHandler();
}

void ZorvikDynamicReality::applyNotificationPause() {
    const Sides& s = sides();
    if (!s.notificationsPaused || !s.pauseNotifications) return;
    const bool paused = s.notificationsPaused.fn();
    // Records whether the pause is ours. Not paused: pause and set the flag. Paused by an earlier
    // switch that was replaced: keep the flag. Paused by someone else: clear it, so
    // finishSwitchingReality does not lift their pause.
    if (!paused || m_notifications_manually_paused) {
        m_notifications_manually_paused = true;
        if (!paused) s.pauseNotifications.fn(true);
    } else {
        m_notifications_manually_paused = false;
    }
}

void ZorvikDynamicReality::registerSubSceneHandler() {
    // A replaced switch's handler goes first: one handler at a time.
    removeSubSceneHandler();
    // Kept in a member so that exactly this handler can be removed later; an empty one means that
    // none is registered.
    m_on_experience_loaded = MakeHandler(this, &ZorvikDynamicReality::onSubScenesLoaded);
    DelayStartExt::AddOnSubsceneLoadCompleted(m_on_experience_loaded);
}

void ZorvikDynamicReality::removeSubSceneHandler() {
    if (!m_on_experience_loaded) return;
    DelayStartExt::RemoveOnSubsceneLoadCompleted(m_on_experience_loaded);
    m_on_experience_loaded = {};
}

void ZorvikDynamicReality::onSubScenesLoaded() { m_sub_scenes_loaded = true; }

void ZorvikDynamicReality::switchToVR(bool skip_setup, ViewMode target_mode, std::string experienceID,
                                      std::function<void()> postLoad, bool skipLoad) {
    if (!HasAllRealities()) {
        Engine::Debug::LogError("Can't switch to VR, DynamicReality not setup properly!");
        return;
    }
    // A newer request replaces a running switch; there is no queue.
    StopSwitchTask();
    m_reality_switch_task =
        StartCoroutine(switchToVRTask(skip_setup, target_mode, std::move(experienceID), std::move(postLoad), skipLoad));
}

// The string and callback are taken by value because the coroutine runs on after switchToVR has
// returned.
Engine::Coroutine ZorvikDynamicReality::switchToVRTask(bool skip_setup, ViewMode target_mode, std::string experienceID,
                                                       std::function<void()> postLoad, bool skipLoad) {
    // Read before the target is overwritten, as it picks the fade time: entry 1 when nothing had
    // been chosen yet, entry 0 for a change from a known reality.
    const Reality previousTarget = _m_target_reality;
    if (sides().closeSystemMenu) sides().closeSystemMenu.fn();
    NetAvatarSources::SetMenuBallHidden(true);
    std::shared_ptr<Fader> fader;
    if (skip_setup) {
        fader = NewSwitchFader();
        FadeParams out;
        out.time = kFadeOutTime_s[previousTarget == Reality::Invalid ? 1 : 0];
        {
            Engine::Coroutine fade = ScreenFade::FadeOut(fader, out);
            co_await std::move(fade);
        }
    }
    _m_target_reality = target_mode == ViewMode::Stereo ? Reality::Virtual : Reality::MagicWindow;
    // Has to be read before Switching is written below, since it decides whether the experience is
    // reloaded.
    const Reality lastReality = _m_current_reality;
    applyNotificationPause();
    _m_current_reality = Reality::Switching;

    if (IARToggle* ar = ARToggler(); ar && ar->isAREnabled()) {
        // AR is taken down before the XR runtime is touched, and the camera goes back to its
        // defaults before VR uses it.
        co_await ar->disableAR();
        resetCameraRigForRealityChange();
    }
    // Reloads when coming from AR or from an interrupted switch. Going from MagicWindow to Virtual
    // keeps the loaded experience. experienceID and postLoad are used only in this branch.
    if ((lastReality == Reality::Augmented || lastReality == Reality::Switching) && !skipLoad) {
        // Cleared before the load is requested, and the handler is added before it too. In another
        // order a quick load could be missed, or the old true value could end the wait early.
        m_sub_scenes_loaded = false;
        DBPrefs::SetString(DynamicEnvironmentChanged::c_db_key, std::string());
        DynamicEnvironmentChanged changed;
        EventHandlers::Send(changed);
        registerSubSceneHandler();
        reloadScene(experienceID, postLoad);
        {
            auto ready = Engine::WaitUntil([this] { return m_sub_scenes_loaded; });
            co_await ready;
        }
    }
    // Hidden for both VR forms; switchToARTask shows it again.
    SetOwnHeadVisible(false);

    const bool mono = target_mode == ViewMode::Mono;
    if (XRSystemControl::Started()) {
        // From stereo to mono the runtime keeps running and only tracking and display are turned
        // off, with dragging taking over for looking around. If the runtime is already in the
        // wanted form, neither branch applies and nothing is restarted.
        if (mono && XRSystemControl::IsStereo()) {
            {
                auto ready = Engine::WaitUntil([] { return XRSystemControl::HasHeadMountedTrackingDevice(); });
                co_await ready;
            }
            if (XRSystemControl::TrackingEnabled()) {
                XRSystemControl::ToggleTrackingSubsystem();
                DragToLook::SetActive(true);
            }
            if (XRSystemControl::DisplayEnabled()) XRSystemControl::ToggleDisplaySubsystem();
        } else if (!mono && !XRSystemControl::IsStereo()) {
            DragToLook::SetActive(false);
            // Going to stereo takes a full restart, because a mono start passes false for both
            // arguments and a stereo start passes true.
            XRSystemControl::Stop();
            co_await XRSystemControl::Start(true, true);
        }
    } else if (mono) {
        co_await XRSystemControl::Start(false, false);
        DragToLook::SetActive(true);
    } else {
        DragToLook::SetActive(false);
        XRSystemControl::Stop();
        co_await XRSystemControl::Start(true, true);
    }

    // The runtime may never start (its loader failed): the wait has a limit,
    // after which the switch ends in the magic window, uncovered.
    const double until = Engine::Time::unscaledTime() + kXRStartWait_s;
    {
        auto ready =
            Engine::WaitUntil([until] { return XRSystemControl::Started() || Engine::Time::unscaledTime() >= until; });
        // Ends on a start or on the time limit, whichever comes first; the next test tells them
        // apart. Unscaled time keeps the limit from stretching when the time scale is lowered.
        co_await ready;
    }
    if (!XRSystemControl::Started()) {
        Engine::Debug::LogError("XR did not start within 10 seconds; staying in the magic window.");
        // There is a fader only with skip_setup; otherwise the view is uncovered by whoever
        // covered it.
        if (fader) {
            Engine::Coroutine fade = ScreenFade::FadeIn(fader, FadeParams{});
            co_await std::move(fade);
        }
        m_switch_fader.reset();
        _m_target_reality = _m_current_reality = Reality::MagicWindow;
        // Set by hand because waitFotInitialSetup waits for a started runtime in the VR realities,
        // and here none came up. Without it, whatever waits for a chosen reality, such as the menu
        // ball, would stay waiting.
        StaticsOf().m_reality_setup = true;
        DragToLook::SetActive(true);
        SetOverrideShowFX(false);
        m_reality_switch_task = {};
        finishSwitchingReality();
        RecordRealityAnalytics();
        co_return;
    }
    if (skip_setup && !skipLoad) {
        // The fade-in task owns the fader from here.
        m_fade_in_task = StartCoroutine(ScreenFade::FadeIn(fader, FadeParams{}));
        m_switch_fader.reset();
    }
    // Written before finishSwitchingReality, whose event depends on isMagicWindow and would report
    // Mono while this was still Switching.
    _m_current_reality = _m_target_reality;
    SetOverrideShowFX(false);
    // The handle is dropped before the event goes out, so a listener that asks for another switch
    // does not stop this coroutine in the middle of its last steps.
    m_reality_switch_task = {};
    finishSwitchingReality();
    RecordRealityAnalytics();
    if (skip_setup && skipLoad) {
        {
            // With skipLoad this switch starts no load itself, so the cover stays until the
            // catalogue is idle. The switch already counts as finished by then, and its event has
            // been sent.
            auto ready = Engine::WaitUntil([] { return !ExperienceLoading(); });
            co_await ready;
        }
        m_fade_in_task = StartCoroutine(ScreenFade::FadeIn(fader, FadeParams{}));
        m_switch_fader.reset();
    }
}

void ZorvikDynamicReality::switchToAR(bool skip_setup) {
    if (!HasAllRealities()) {
        Engine::Debug::LogError("Cant switch to AR, DynamicReality not setup properly!");
        return;
    }
    StopSwitchTask();
    m_reality_switch_task = StartCoroutine(switchToARTask(skip_setup));
}

Engine::Coroutine ZorvikDynamicReality::switchToARTask(bool skip_setup) {
    const Reality previousTarget = _m_target_reality;
    // Set before the fade, where switchToVRTask sets it after, so CurrentRealityState reports on
    // AR from the start of the switch.
    _m_target_reality = Reality::Augmented;
    std::shared_ptr<Fader> fader = NewSwitchFader();
    if (sides().closeSystemMenu) sides().closeSystemMenu.fn();
    NetAvatarSources::SetMenuBallHidden(true);
    applyNotificationPause();
    FadeParams out;
    out.time = kFadeOutTime_s[previousTarget == Reality::Invalid ? 1 : 0];
    {
        Engine::Coroutine fade = ScreenFade::FadeOut(fader, out);
        co_await std::move(fade);
    }
    _m_current_reality = Reality::Switching;
    if (XRSystemControl::Started()) {
        // The XR runtime is stopped and the camera reset before AR is brought up. Both steps are
        // left out when no runtime was running.
        XRSystemControl::Stop();
        resetCameraRigForRealityChange();
    }
    Statics& s = StaticsOf();
    IARToggle* ar = ARToggler();
    // A toggle that has been active before is taken down first, so that AR starts afresh after the
    // reload. The first switch to AR has nothing to take down.
    if (s.HasAREverBeenActive && ar) co_await ar->disableAR();

    m_sub_scenes_loaded = false;
    DBPrefs::SetString(DynamicEnvironmentChanged::c_db_key, std::string("AR"));
    DynamicEnvironmentChanged changed;
    EventHandlers::Send(changed);
    registerSubSceneHandler();
    reloadScene(std::string(), {});
    {
        auto ready = Engine::WaitUntil([this] { return m_sub_scenes_loaded; });
        co_await ready;
    }

    s.HasAREverBeenActive = true;
    // Fetched again because the toggle may have been cleared while the reload was awaited, which
    // would leave the earlier pointer dangling.
    ar = ARToggler();
    if (!ar) {
        // The toggle went away mid-switch: nothing to bring up.
        ScreenFade::Remove(fader);
        m_switch_fader.reset();
        removeSubSceneHandler();
        m_reality_switch_task = {};
        co_return;
    }
    // Run as its own task, not awaited: the steps below need only isAREnabled, while the rest of
    // the set-up goes on with the view uncovered.
    StartCoroutine(ar->enableAR(skip_setup));
    {
        auto ready = Engine::WaitUntil([] { return ARToggler() && ARToggler()->isAREnabled(); });
        co_await ready;
    }
    if (sides().parkARScene) sides().parkARScene.fn();
    if (ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance()) {
        SetOwnHeadVisible(true);
        if (AvatarIK* ik = avatar->GetAvatarIK()) ik->SyncHeadRotation = true;
        SetOverrideShowFX(true);
    }
    m_fade_in_task = StartCoroutine(ScreenFade::FadeIn(fader, FadeParams{}));
    m_switch_fader.reset();
    // AR is current from here, though its set-up may still be running. The task handle is kept
    // until isARSetupComplete, so the menu, the notifications and ViewModeChanged wait for that.
    _m_current_reality = Reality::Augmented;
    RecordRealityAnalytics();
    {
        auto ready = Engine::WaitUntil([] { return ARToggler() && ARToggler()->isARSetupComplete(); });
        co_await ready;
    }
    m_reality_switch_task = {};
    finishSwitchingReality();
}

void ZorvikDynamicReality::finishSwitchingReality() {
    // A separate task, because in AR the user may take a long time to sync to a plane and the rest
    // of the finish should not wait for it.
    if (RestoreMenuOnChange) StartCoroutine(WaitAndShowSystemMenu());
    // Lifts only a pause that applyNotificationPause recorded as ours.
    if (m_notifications_manually_paused) {
        if (sides().pauseNotifications) sides().pauseNotifications.fn(false);
        m_notifications_manually_paused = false;
    }
    removeSubSceneHandler();
    if (sides().mixerDelayPlaying) sides().mixerDelayPlaying.fn(false);
    // AR is announced as Mono, because isMagicWindow is true outside the VR realities.
    ViewModeChanged changed(isMagicWindow() ? ViewMode::Mono : ViewMode::Stereo);
    EventHandlers::Send(changed);
}

Engine::Coroutine ZorvikDynamicReality::WaitAndShowSystemMenu() {
    {
        auto ready = Engine::WaitUntil([] { return userHasSelectedReality(); });
        co_await ready;
    }
    NetAvatarSources::SetMenuBallHidden(false);
}

void ZorvikDynamicReality::reloadScene(const std::string& experienceID, std::function<void()> postLoad) {
    auto catalogue = ExperienceCatalogue::Installed();
    std::string id = experienceID;
    // The id is the one given, else the root experience now loaded, else the default. A switch
    // that passes no id therefore reloads where the user already is.
    if (id.empty() && catalogue)
        if (auto root = catalogue->CurrentRootID()) id = *root;
    if (id.empty()) id = ExperienceCatalogue::DefaultExperienceID();
    if (catalogue) catalogue->Load(id, std::move(postLoad), false, false, nullptr);
}

void ZorvikDynamicReality::resetCameraRigForRealityChange() {
    if (!Head::exists()) return;
    Head* head = Head::instance();
    auto reset = [](Engine::Transform* t) {
        if (!t) return;
        t->SetLocalPosition(Engine::Vector3());
        t->SetLocalRotation(Engine::Quaternion::identity);
        t->SetLocalScale(Engine::Vector3(1, 1, 1));
    };
    reset(head->Body());
    reset(head->transform());
    Engine::Camera* mono = head->CameraRig ? head->CameraRig->MonoCamera.get() : nullptr;
    if (!mono) return;
    reset(mono->transform());
    mono->nearClipPlane = 0.05f;
    mono->farClipPlane = 1000;
    // A projection or view matrix that was set explicitly would stay in force, so both are handed
    // back to the camera's own settings.
    mono->ResetAspect();
    mono->ResetProjectionMatrix();
    mono->ResetWorldToCameraMatrix();
}

void ZorvikDynamicReality::RecordRealityAnalytics() {
    const char* name = NameOf(_m_current_reality);
    Engine::Debug::Log(std::string("Logging reality ") + name);
    Analytics::RecordReality(name);
}

// --- AR check, menus, fallback bubble ---

Engine::Coroutine ZorvikDynamicReality::DelayedARCheck(std::function<void()> SupportedCallback,
                                                       std::function<void()> NotSupportedCallback) {
    if (sides().runPermissionsScreen) co_await sides().runPermissionsScreen.fn(true);
    co_await Engine::WaitFrames(2);
    // One of the two callbacks answers in either case: without an AR toggle the check counts as
    // not supported.
    if (IARToggle* ar = ARToggler())
        ar->checkARCompatible(std::move(SupportedCallback), std::move(NotSupportedCallback));
    else if (NotSupportedCallback)
        NotSupportedCallback();
}

IRealityMenu* ZorvikDynamicReality::MenuOf(Engine::GameObject* obj) const {
    if (!obj) return nullptr;
    // The interface is not itself a component, so each component is tried by cast. The search
    // takes in the inactive children too, and the first match wins.
    for (Engine::Component* c : obj->GetComponentsInChildren<Engine::Component>(true))
        if (auto* menu = dynamic_cast<IRealityMenu*>(c)) return menu;
    return nullptr;
}

Engine::GameObject* ZorvikDynamicReality::CreateRealityMenu() {
    // At most one menu exists at a time: a live one is handed out again. The result is null when
    // there is neither a menu nor a template.
    if (!dRMenuObj && realityMenuTemplate) dRMenuObj = Engine::Instantiate(*realityMenuTemplate);
    return dRMenuObj.get();
}

void ZorvikDynamicReality::StartFallbackRoutine() { StartCoroutine(fallbackTask()); }

Engine::Coroutine ZorvikDynamicReality::fallbackTask() {
    if (sides().closeSystemMenu) sides().closeSystemMenu.fn();
    StaticsOf().m_allowStartupArt = false;
    Engine::GameObject* menuObj = CreateRealityMenu();
    IRealityMenu* menu = MenuOf(menuObj);
    if (!menu) co_return;
    // The menu destroys itself here, which WaitForMenu allows for by testing the object before it
    // uses it.
    menu->destroyOnFinish();
    menu->SetDisplayCurrentRealityNode(false);
    Engine::Coroutine wait = WaitForMenu(Engine::Ref<Engine::GameObject>(menuObj));
    co_await std::move(wait);
}

void ZorvikDynamicReality::NativeVRButtonBehaviour() { StartCoroutine(SettingsButtonTask()); }

Engine::Coroutine ZorvikDynamicReality::SettingsButtonTask() {
    if (IRealityMenu* menu = MenuOf(dRMenuObj.get())) {
        menu->destroyOnFinish();
        menu->SetFinished(true);
        Engine::Object::Destroy(dRMenuObj.get());
        // Cleared at once so that fallbackTask builds a new menu; CreateRealityMenu could
        // otherwise hand back the one being destroyed.
        dRMenuObj = nullptr;
    }
    StartCoroutine(fallbackTask());
    co_await Engine::NextFrame();
}

void ZorvikDynamicReality::CheckButtonState(const void*, ExperienceCatalogue::Loaded&) {
    // A newly loaded experience gets the fallback bubble only in AR, built with the start-up
    // component remembered from the last CreateDrFallbackBubble call.
    if (_m_current_reality == Reality::Augmented) CreateDrFallbackBubble(arStartUpRef.get());
}

void ZorvikDynamicReality::CreateDrFallbackBubble(BaseComponent* arStartUp) {
    if (arStartUpRef.get() != arStartUp) arStartUpRef = arStartUp;
    if (sides().buildFallbackBubble) sides().buildFallbackBubble.fn(*this);
}

// --- feature changes ---

void ZorvikDynamicReality::onFeaturesEnabled(const void*, Features::Enabled& e) {
    if (e.feature == Feature::AugmentedReality && !gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void ZorvikDynamicReality::onFeaturesDisabled(const void*, Features::Disabled& e) {
    if (e.feature != Feature::AugmentedReality || !gameObject()->activeSelf()) return;
    if (_m_current_reality == Reality::Augmented) {
        // Tested here although switchToVR tests it too: that call would only log and return, and
        // the flag set below would then deactivate the object while still in AR.
        if (!HasAllRealities()) {
            Engine::Debug::LogError("Can't switch to VR, DynamicReality not setup properly!");
            return;
        }
        // AR can be current while its switch is still waiting for the set-up. That switch is
        // stopped and finished by hand, so its notification pause and mixer delay are released
        // before the next one begins.
        if (Switching()) {
            StopSwitchTask();
            finishSwitchingReality();
        }
        switchToVR(true, ViewMode::Stereo);
        // Deactivated once the switch has reached stereo VR (Update).
        m_deactivate_when_switched = true;
        return;
    }
    // Outside AR there is no view to move away from, so the object goes inactive at once.
    gameObject()->SetActive(false);
}

// --- screen time-out in the magic window ---

void ZorvikDynamicReality::OnJoinedSession(NetSession*) {
    // Only the magic window changes the time-out; in stereo the setting is left alone. Spectating
    // comes through here as well as joining.
    if (isMagicWindow()) DetectedDevice::DisableScreenTimeout();
}

void ZorvikDynamicReality::OnLeaveSession(NetSession*) {
    if (isMagicWindow()) DetectedDevice::EnableScreenTimeout();
}

void ZorvikDynamicReality::OnBecomeHost(NetSession* session, std::int32_t, std::int32_t, bool) {
    if (!isMagicWindow()) return;
    // A host alone lets the screen time out, and company keeps it on: with a member count of 1 the
    // time-out is enabled, with 2 it is disabled. A null or unjoined session counts as alone.
    if (session && session->IsJoined() && session->GetMemberCount() > 1)
        DetectedDevice::DisableScreenTimeout();
    else
        DetectedDevice::EnableScreenTimeout();
}

}  // namespace Zorvik
