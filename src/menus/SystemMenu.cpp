/*
 * Runs the system menu around its menu ball: decides when the ball may show, opens and closes the
 * bubble menu, plays UI sounds, holds the busy, online, random-match and microphone toggles, and
 * hands out pooled bubbles. Update refreshes m_menuballState, which CanOpenSystemMenu reads before
 * Open builds the bubble menu through SystemBubbleMenu. Close puts the ball back to Closed unless
 * it is being hidden, and loading an experience or a change of host also leads there. State that
 * must be reachable without a menu, such as the hide flag, the busy bits and the current loop,
 * sits in ClassState, so many static methods work or quietly return when no instance exists.
 */
#include "menus/SystemMenu.h"

#include "net/objects/avatar/NetAvatarSources.h"

#include "backend/Account.h"
#include "backend/Analytics.h"
#include "backend/ServerEvents.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "media/MediaModule.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/StrongRandom.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "foundation/ObjectSync.h"
#include "menus/MenuBallController.h"
#include "menus/MonoMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "people/ConnectionScreenUI.h"
#include "menus/SystemMenuBall.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "people/MessageHandler.h"
#include "backend/Profile.h"
#include "facts/AvatarEditorSources.h"
#include "facts/EarlyAccess.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "ui/input/InteractionController.h"
#include "ui/panes/Notifications.h"
#include "voice/NetVoiceTransmit.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "storage/Database.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "xr/XRSystemControl.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SystemMenu, "Zorvik.SystemMenu",
                          Engine::Field("ball", &Zorvik::SystemMenu::ball),
                          Engine::Field("controller", &Zorvik::SystemMenu::controller),
                          Engine::Field("selectedColor", &Zorvik::SystemMenu::selectedColor),
                          Engine::Field("singleShotSound", &Zorvik::SystemMenu::singleShotSound),
                          Engine::Field("singleShotSound2", &Zorvik::SystemMenu::singleShotSound2),
                          Engine::Field("m_loopSound", &Zorvik::SystemMenu::m_loopSound),
                          Engine::Field("nodeUI", &Zorvik::SystemMenu::nodeUI),
                          Engine::Field("modalDialogueBubbles", &Zorvik::SystemMenu::modalDialogueBubbles),
                          Engine::Field("arHorizontalGroup", &Zorvik::SystemMenu::arHorizontalGroup));

namespace Zorvik {

namespace {

// Hides or shows the ball for the layers below the menus; false without a menu.
bool MenuBallFromBelow(bool hidden) {
    if (!SystemMenu::exists()) return false;
    SystemMenu::SetMenuBallHidden(hidden);
    return true;
}

// A broadcast from the backend: a notification ping, then the text in the
// avatar customisation menu's box while that menu exists, else in a passing
// dialog.
void PresentBroadcast(const std::string& text) {
    if (SystemMenu::exists() && UISFX::exists()) SystemMenu::Play(UISFX::Pick(UISFX::instance()->notify));
    if (AvatarEditorSources::ShowBroadcast(text)) return;
    if (NodeUI* ui = DialogBox::ui())
        ui->Dialog(DialogBoxParams(text).WithButtons(DialogButtons::skip).WithTime(10).WithModal(false));
}

}  // namespace

// The class state is a service of the runtime, not of one menu object, so its values can outlive a
// menu. That is why Wake resets the hide flag itself.
SystemMenu::ClassState& SystemMenu::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

// Claims the singleton first and stops there if another menu already holds it, so a duplicate
// never replaces the hooks of the registered menu. The hooks let lower layers reach the menu
// without depending on it. Those set with this as their key are removed by that key in Teardown;
// the plain functions and captureless lambdas check for a menu when they run.
void SystemMenu::Wake() {
    Singleton<SystemMenu>::Wake();
    if (instance() != this) return;
    Class().ballHideCount = 0;
    Analytics::SetTaskHost(this);
    Database::SetMenuBallSource(&MenuBallFromBelow);
    Account::SetMenuBallSource(&MenuBallFromBelow);
    NetAvatarSources::SetMenuBall(this, [](bool hidden) { SystemMenu::SetMenuBallHidden(hidden); });
    ZorvikDynamicReality::sides().closeSystemMenu.Set(this, [] { SystemMenu::Close(); });
    // Looks the menu up at call time instead of capturing it, so a caller gets null once the menu
    // or its group is gone, not a dangling pointer.
    ZorvikDynamicReality::sides().arHorizontalGroup.Set(this, []() -> Engine::Transform* {
        if (!SystemMenu::exists() || !SystemMenu::instance()->arHorizontalGroup) return nullptr;
        return SystemMenu::instance()->arHorizontalGroup->transform();
    });
    Account::SetSwitchingUserSource([] {
        if (SystemMenu::exists()) SystemMenu::SendSwitchingUser();
    });
    ServerEvents::SetBroadcastSource(&PresentBroadcast);
    ServerEvents::SetDialogSource([](const std::string& text) {
        if (NodeUI* ui = DialogBox::ui()) ui->Dialog(DialogBoxParams(text).WithButtons(DialogButtons::OK));
    });
}

// Finishes the set-up that needs the template's objects, then subscribes to events. A duplicate
// menu still gets its ball, holder and bounds but returns before subscribing, so m_subscribed
// stays false and Teardown has nothing to remove for it.
void SystemMenu::Start() {
    ballState(State::Closed);
    if (ball) {
        systemMenuBall = Engine::Ref<SystemMenuBall>(ball->GetComponent<SystemMenuBall>());
        if (auto* renderer = ball->GetComponent<Engine::Renderer>()) {
            const auto& own = renderer->materials();
            if (!own.empty()) ballMaterial = own.front();
        }
        // The colour is taken here, before SetBallOpening has a material to tint, because it is
        // the starting point of that blend. Reading it after a tint would make the tinted colour
        // the resting one.
        if (ballMaterial) unselectedColor = ballMaterial->color();
    }
    m_forceActive = false;
    auto* holder = Engine::GameObject::Create(std::string("AsyncActions"));
    holder->transform()->SetParent(transform(), false);
    asyncActions = Engine::Ref<Engine::GameObject>(holder);
    // The backing colliders of the menu and of its modal dialog layer.
    if (nodeUI) nodeUI->SetBounds(Engine::Vector3(0, -50, 0), 350, 450, true);
    if (modalDialogueBubbles) {
        modalDialogueBubbles->SetBounds(Engine::Vector3(0, 100, 0), 450, 300, true);
        modalDialogueBubbles->SetCanvasOrder(9);
    }
    // A second menu (its singleton already taken) stays out of the events.
    if (!exists() || instance() != this) return;
    // The messaging object lives under the menu, where it was made.
    if (Engine::GameObject* messaging = MessageHandler::Create())
        messaging->transform()->SetParent(transform(), true);
    EventHandlers::Add(MakeHandler(this, &SystemMenu::OnPreLoadExperience));
    EventHandlers::Add(MakeHandler(this, &SystemMenu::OnPostLoadExperience));
    EventHandlers::Add(MakeHandler(this, &SystemMenu::OnOnboardingStateChange));
    // This handler is a lambda, so the key made of this and 1 is what identifies it. Teardown must
    // pass the same key to take it off again.
    NetSession::AllSessions().OnHostChanged.Add(NetSession::HostChangedFunc::HandlerType(
        HandlerKey(this, 1), [](NetSession*, std::int32_t, std::int32_t, bool) { SystemMenu::Close(); }));
    ObjectSync::Subscribe(MakeHandler(this, &SystemMenu::OnFeaturesReady));
    // Set after the last subscription; Teardown relies on it to undo exactly this group.
    m_subscribed = true;
}

void SystemMenu::Teardown() {
    // Read before the base teardown, which gives up the singleton; asked afterwards, the answer
    // could no longer tell the registered menu from a duplicate.
    const bool registered = exists() && instance() == this;
    Singleton<SystemMenu>::Teardown();
    // Whatever this menu subscribed goes with it, registered or not: the
    // handlers hold this menu.
    if (m_subscribed) {
        m_subscribed = false;
        EventHandlers::Remove(MakeHandler(this, &SystemMenu::OnPreLoadExperience));
        EventHandlers::Remove(MakeHandler(this, &SystemMenu::OnPostLoadExperience));
        EventHandlers::Remove(MakeHandler(this, &SystemMenu::OnOnboardingStateChange));
        // Removal goes by key, so the function part can stay empty. The key must match the one
        // used in Start.
        NetSession::AllSessions().OnHostChanged.Remove(
            NetSession::HostChangedFunc::HandlerType(HandlerKey(this, 1), {}));
        ObjectSync::UnSubscribe(MakeHandler(this, &SystemMenu::OnFeaturesReady));
    }
    if (!registered) return;
    NetAvatarSources::RemoveMenuBall(this);
    ZorvikDynamicReality::sides().closeSystemMenu.Remove(this);
    ZorvikDynamicReality::sides().arHorizontalGroup.Remove(this);
    // Clears the task host only while it is still this menu, so a host set by someone else in the
    // meantime is kept.
    if (Analytics::TaskHost() == this) Analytics::SetTaskHost(nullptr);
    Engine::Debug::Log("SystemMenu: destroyed");
}

void SystemMenu::OnPreLoadExperience(const void*, PreLoadExperience&) { Close(); }

void SystemMenu::OnPostLoadExperience(const void*, PostLoadExperience&) {
    // Stops the previous fill loop first. FillPools never returns, so without this each loaded
    // experience would add another loop and the pools would fill faster and faster.
    StopCoroutine(m_fillTask);
    m_fillTask = StartCoroutine(FillPools());
}

void SystemMenu::OnOnboardingStateChange(const void*, Onboarding::OnboardingStateChange& e) {
    using S = Onboarding::OnboardingState;
    switch (e.state) {
        case S::StartedOnboarding: isOnboarding = true; break;
        case S::StartTutorial: inTutorial = true; break;
        case S::EndTutorial:
            // Cleared before ReInitBubbles, since the bubbles are greyed according to the tutorial
            // state and would otherwise be dressed as if it were still running.
            inTutorial = false;
            ConnectionScreenUI::ShowBackButton();
            if (SystemBubbleMenu* menu = SystemBubbleMenu::ActiveSystemBubbleMenu()) menu->ReInitBubbles();
            break;
        case S::EndOnboarding: isOnboarding = false; break;
        case S::NotStarted: break;
    }
}

void SystemMenu::OnFeaturesReady(const std::shared_ptr<Features::Ready>& ready) {
    // Spectating is the Orbiq feature's: without it nobody may watch.
    if (ready && !Features::IsEnabled(Feature::Orbiq2)) NetSessions::m_spectableMode(NetSessions::NoSpectate);
}

// --- Ball visibility ---

bool SystemMenu::AllowMenuBall() {
    // Each check is a veto, and the ball is allowed only when none applies. SetMenuBallHidden asks
    // this for a request to show, never for one to hide.
    if (!EarlyAccess::isComplete()) return false;
    if (!Onboarding::IsCompleted()) return false;
    if (ExperienceLoader::exists() && ExperienceLoader::instance()->IsLoading) return false;
    if (AvatarEditorSources::EditingAvatar()) return false;
    if (ExperienceLibrary::exists() && ExperienceLibrary::instance()->ExperienceIsAvatarCustomization()) return false;
    if (Profile::exists()) {
        Profile* profile = Profile::instance();
        // Blocks the ball between starting and completing the avatar step. A profile that has
        // neither mark, or has both, passes.
        if (profile->HasCompleted("onboard_avatar_started") && !profile->HasCompleted("onboard_avatar")) return false;
    }
    // With augmented reality enabled the final answer rests on the reality being set up and
    // active; without that feature nothing more is required.
    if (Features::IsEnabled(Feature::AugmentedReality)) return ZorvikDynamicReality::RealitySetUpAndActive();
    return true;
}

// Hiding is always accepted, while showing is dropped without any change when AllowMenuBall
// refuses, so the caller has to ask again later. The ball state changes even without a menu; the
// ball and its controller are touched only when one exists.
void SystemMenu::SetMenuBallHidden(bool hidden) {
    if (!hidden && !AllowMenuBall()) return;
    ClassState& c = Class();
    // Holds 0 or 1 and does not nest: after two hides, a single permitted show brings it back to
    // 0.
    c.ballHideCount = hidden ? 1 : 0;
    SystemMenu* menu = exists() ? instance() : nullptr;
    const bool hiding = c._state.value() == State::Hiding;
    // Acts only on a real change of state, so a repeated hide or show does not switch the
    // controller again or report another close to it.
    if (hidden && !hiding) {
        ballState(State::Hiding);
        if (!menu) return;
        menu->SetBallActive(false);
        if (menu->controller) menu->controller->gameObject()->SetActive(false);
    } else if (!hidden && hiding) {
        ballState(State::Closed);
        if (!menu) return;
        // In a magic window the 3D ball stays off even when shown; there Update uses MonoMenu's
        // ball instead.
        menu->SetBallActive(!InMagicWindow());
        if (menu->controller) {
            menu->controller->gameObject()->SetActive(true);
            menu->controller->OnSystemMenuClosed();
        }
    }
}

bool SystemMenu::InMagicWindow() {
    using Reality = ZorvikDynamicReality::Reality;
    // False only for stereo display in the Virtual or MagicWindow reality. Any other reality
    // counts as a magic window, stereo or not.
    switch (ZorvikDynamicReality::CurrentReality()) {
        case Reality::Virtual:
        case Reality::MagicWindow: return !XRSystemControl::IsStereo();
        default: return true;
    }
}

MenuBallController* SystemMenu::GetController() {
    if (!exists()) return nullptr;
    return instance()->controller.get();
}

void SystemMenu::SetBallActive(bool active) {
    // Update calls this each frame, so the active flag is written only when it differs.
    if (ball && ball->activeSelf() != active) ball->SetActive(active);
}

// Decides each frame which ball shows: the 3D one outside a magic window, MonoMenu's otherwise. A
// hidden ball or an open pane turns both off and clears m_menuballState, which also makes
// CanOpenSystemMenu refuse. m_forceActive skips that first test but not the checks in
// CanOpenSystemMenu.
void SystemMenu::Update() {
    const bool magicWindow = InMagicWindow();
    if (!magicWindow && ball && controller) {
        // Size and position are copied from the controller before the visibility tests, so a ball
        // that becomes visible in this frame already stands in the right place.
        const float size = controller->GetBallSize();
        ball->transform()->SetLocalScale(Engine::Vector3(size, size, size));
        ball->transform()->SetPosition(controller->GetBallPosition());
    }
    if (!m_forceActive) {
        const bool paneOpen = UIStack::exists() && UIStack::instance()->IsActive();
        if (IsHidden() || paneOpen) {
            m_menuballState = false;
            SetBallActive(false);
            MonoMenu::HideBall();
            return;
        }
    }
    // Must be set before the call below, because CanOpenSystemMenu returns false while it is
    // false. In the other order the ball would appear a frame late.
    m_menuballState = true;
    if (CanOpenSystemMenu()) {
        SetBallActive(!magicWindow);
        MonoMenu::BigUpBall();
    } else {
        SetBallActive(false);
        MonoMenu::HideBall();
    }
}

// --- Opening and closing ---

bool SystemMenu::CanOpenSystemMenu() {
    if (SystemBubbleMenu::IsActive()) return false;
    // Uses the flag from the latest Update, so a menu that has not yet been updated, or whose ball
    // is suppressed, cannot be opened.
    if (!exists() || !instance()->m_menuballState) return false;
    if (ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading()) return false;
    if (InteractionController::inputDisabled()) return false;
    if (MediaModule::BlockingSystemMenu()) return false;
    return true;
}

bool SystemMenu::CanCloseSystemMenu() { return SystemBubbleMenu::IsActive(); }

void SystemMenu::Open() {
    if (SystemBubbleMenu::IsActive() || !CanOpenSystemMenu()) return;
    SystemBubbleMenu::ShowMainMenu();
    if (UISFX::exists()) Play(UISFX::instance()->bubbleExpand);
    // No check for a menu is needed here: CanOpenSystemMenu has already returned false if none
    // exists.
    if (NodeUI* ui = instance()->nodeUI.get()) {
        ui->Fade(1.0f, 0.5f);
        ui->acceptsInput = true;
    }
    EventHandlers::Send(instance(), OpenedClosed(true));
}

// May be called with nothing open and even without a menu, as happens before an experience loads
// or when the host changes. It still closes the pane stack's menu and sends OpenedClosed(false),
// then with a null sender, so listeners must accept a close that had no matching open.
void SystemMenu::Close() {
    if (UIStack::exists()) UIStack::instance()->SystemMenuClose();
    SystemMenu* menu = exists() ? instance() : nullptr;
    // A ball being hidden keeps its Hiding state. Setting Closed here would bring the controller
    // back while the ball should be hidden, and a later SetMenuBallHidden(false) would no longer
    // see a change to undo.
    if (ballState().value() != State::Hiding) {
        ballState(State::Closed);
        if (menu && menu->controller) {
            menu->controller->OnSystemMenuClosed();
            menu->controller->gameObject()->SetActive(true);
        }
    }
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(false);
    EventHandlers::Send(menu, OpenedClosed(false));
}

void SystemMenu::SetBallOpening(float t) {
    if (!exists()) return;
    SystemMenu* menu = instance();
    // Blends from the resting colour at t = 0 to selectedColor at t = 1, so 0.5 gives the colour
    // halfway between. Without a ball material nothing happens.
    if (menu->ballMaterial) menu->ballMaterial->SetColor(Engine::Color::Lerp(menu->unselectedColor, menu->selectedColor, t));
}

void SystemMenu::RecentreHere() { XRSystemControl::Recenter(); }

// --- UI sounds ---

void SystemMenu::Play(const UISFXRecord* sound) {
    // A sound lacking its record, clip or mixer is logged and dropped before the player switch
    // moves.
    if (!sound) {
        Engine::Debug::LogWarning("Trying to play Null SFX!");
        return;
    }
    if (!sound->audio) {
        Engine::Debug::LogError("SFX.audio is NULL!");
        return;
    }
    if (!sound->mixer) {
        Engine::Debug::LogError("SFX.mixer is NULL!");
        return;
    }
    // Without the menu there are no players: a run without menus plays nothing.
    if (!exists()) return;
    SystemMenu* menu = instance();
    ClassState& c = Class();
    // One-shots alternate between two players: false picks singleShotSound and flips the switch,
    // so the next call picks singleShotSound2. The mixer group and reverb flag belong to the
    // player and not to the single shot, so with one player a new sound would change the routing
    // of one still ringing out.
    const bool second = c.singleShotSwitch;
    c.singleShotSwitch = !second;
    Engine::AudioSource* player = second ? menu->singleShotSound2.get() : menu->singleShotSound.get();
    if (!player) {
        Engine::Debug::LogError(second ? "singleShotSound2 is NULL!" : "SingleShotSound is NULL!");
        return;
    }
    player->outputAudioMixerGroup = sound->mixer;
    player->bypassReverbZones = sound->bypassReverb;
    player->PlayOneShot(sound->audio, sound->volume);
}

void SystemMenu::PlayLoop(const UISFXRecord& sound) {
    ClassState& c = Class();
    // Asking for the loop that is already current leaves it running instead of restarting it from
    // the beginning.
    if (c.looping == sound) return;
    c.looping = sound;
    Engine::AudioSource* player = exists() ? instance()->m_loopSound.get() : nullptr;
    if (!player || !sound.audio) return;
    player->clip = sound.audio;
    player->outputAudioMixerGroup = sound.mixer;
    player->volume = sound.volume;
    player->loop = true;
    player->Play();
}

void SystemMenu::StopLoop(const UISFXRecord& sound) {
    ClassState& c = Class();
    // Stops the loop only if it is still the current one. If A was replaced by B, a late
    // StopLoop(A) leaves B playing.
    if (c.looping != sound) return;
    c.looping.reset();
    if (Engine::AudioSource* player = exists() ? instance()->m_loopSound.get() : nullptr) player->Stop();
}

// --- Busy state and toggles ---

void SystemMenu::SetSystemBusy(bool busy, BusyReason reason) {
    ClassState& c = Class();
    const int bits = static_cast<int>(reason);
    // Each reason holds its own bits, so they can overlap and end independently. For example, with
    // bits 1 and 4 set the value is 5; clearing 4 leaves 1, and the user is still reported busy.
    c.busy = busy ? (c.busy | bits) : (c.busy & ~bits);
    NetClient::SetBusyState(c.busy != 0);
}

bool SystemMenu::IsBusyBecause(BusyReason reason) {
    const int bits = static_cast<int>(reason);
    const int busy = Class().busy;
    // All bits of the reason must be set, not just some. The test for nonzero keeps a reason with
    // no bits from matching while nothing is busy, as 0 & 0 equals 0.
    return busy != 0 && (busy & bits) == bits;
}

void SystemMenu::ShowNotice(int id) {
    if (!Notifications::exists()) return;
    Notifications* notices = Notifications::instance();
    // Cancels the notice shown before, so flipping toggles quickly replaces the message instead of
    // queueing several.
    if (prevNotification) notices->Cancel(prevNotification.get());
    prevNotification = Engine::Ref<Notification>(notices->Show(static_cast<LocalizedStrings>(id)));
}

// Flips only the user's own reason. Others may remain, so the notice goes by IsBusy: switching the
// user's reason off while another holds still shows User_Busy.
void SystemMenu::ToggleBusyState() {
    const bool set = !IsBusyBecause(BusyReason::UserSet);
    SetSystemBusy(set, BusyReason::UserSet);
    NetClient::SetBusyState(IsBusy());
    // Until the busy tutorial is completed, becoming busy sends a select event in place of the
    // notice. Becoming free shows the notice either way.
    if (IsBusy() && !(Profile::exists() && Profile::instance()->HasCompleted("BusyEnableTutorial"))) {
        EventHandlers::Send(BubbleNode2::UIEvent(BubbleNode2::UIEvent::UIEventType::Select, "MENU_BUSY_STATE"));
        return;
    }
    if (exists())
        instance()->ShowNotice(static_cast<int>(IsBusy() ? LocalizedStrings::User_Busy : LocalizedStrings::User_NotBusy));
}

void SystemMenu::ToggleOnlineState(std::optional<bool> on) {
    const bool value = on.value_or(!NetSessions::m_online());
    // Outside a session of one's own the request is dropped: the state stays as it was and no
    // notice appears, even for an explicit value.
    if (!ExperienceSession::GetIsAlone()) return;
    NetSessions::m_online(value);
    NetClient::SetOnlineState(NetSessions::m_online());
    if (exists())
        instance()->ShowNotice(
            static_cast<int>(NetSessions::m_online() ? LocalizedStrings::User_Online : LocalizedStrings::User_Offline));
}

// Goes online directly, without the alone check and the notice of ToggleOnlineState.
void SystemMenu::GoOnline() {
    NetSessions::m_online(true);
    NetClient::SetOnlineState(true);
}

void SystemMenu::ToggleRandomMatch(std::optional<bool> on) {
    const bool value = on.value_or(!NetSessions::m_randomMatches());
    NetSessions::m_randomMatches(value);
    if (exists())
        instance()->ShowNotice(
            static_cast<int>(value ? LocalizedStrings::User_RandomOn : LocalizedStrings::User_RandomOff));
}

void SystemMenu::ToggleMicrophoneMute(std::optional<bool> on) {
    // No value means flip the current state; a given value is set as it is, so repeating it is
    // harmless.
    const bool muted = on.value_or(!NetVoiceTransmit::muteMicrophone());
    NetVoiceTransmit::SetMuteMicrophone(muted);
    if (Engine::GameObject* indicator = NodeUI::GlobalObject("MicMute")) indicator->SetActive(muted);
}

// --- Pools ---

Engine::GameObject* SystemMenu::GetBubbleFromPool(Engine::Transform* parent, const std::string& name) {
    // Null without a menu, or when the pool is empty and no new bubble could be cloned; callers
    // must check.
    if (!exists()) return nullptr;
    return FromPool(instance()->bubble2Pool, &SystemMenu::AddBubbleToPool, parent, name);
}

Engine::GameObject* SystemMenu::GetWartFromPool(Engine::Transform* parent, const std::string& name) {
    if (!exists()) return nullptr;
    return FromPool(instance()->wartPool, &SystemMenu::AddWartToPool, parent, name);
}

// Adds at most one object per call. Once the bubble pool has reached its size the call goes to the
// wart pool instead, which is how FillPools fills both through this one method.
void SystemMenu::AddBubbleToPool() {
    if (static_cast<int>(bubble2Pool.size()) >= bubble2PoolSize) {
        AddWartToPool();
        return;
    }
    AddToPool(bubble2Pool, bubble2PoolSize, "TemplateNode", "PoolNode");
}

void SystemMenu::AddWartToPool() { AddToPool(wartPool, wartPoolSize, "TemplateWart", "WartNode"); }

bool SystemMenu::AddToPool(std::vector<Engine::Ref<Engine::GameObject>>& pool, int capacity, const char* templateName,
                           const char* pooledName) {
    // Pooled objects destroyed by others are gone for good.
    std::erase_if(pool, [](const Engine::Ref<Engine::GameObject>& o) { return !o; });
    if (pool.capacity() < static_cast<std::size_t>(capacity)) pool.reserve(capacity);
    // A full pool is left alone, so further ticks of FillPools cost no clones.
    if (static_cast<int>(pool.size()) >= capacity) return false;
    auto tmpl = NodeUI::GlobalTemplate(templateName);
    Engine::GameObject* made =
        tmpl ? SceneObjectExt::CloneTemplate(tmpl, NodeUI::GlobalObjectPool(), pooledName, false) : nullptr;
    if (!made) return false;
    made->SetName(pooledName);
    // Pooled objects wait inactive, and FromPool does not activate them, so whoever takes one has
    // to switch it on.
    made->SetActive(false);
    pool.emplace_back(made);
    return true;
}

// Takes the last live object from the pool, building one on the spot through add when none is
// left. The object then belongs to the caller: the pool forgets it, and nothing here takes it
// back. Both callers check that a menu exists, which the call through instance() depends on.
Engine::GameObject* SystemMenu::FromPool(std::vector<Engine::Ref<Engine::GameObject>>& pool, void (SystemMenu::*add)(),
                                         Engine::Transform* parent, const std::string& name) {
    while (!pool.empty() && !pool.back()) pool.pop_back();
    if (pool.empty()) (instance()->*add)();
    if (pool.empty()) return nullptr;
    Engine::GameObject* obj = pool.back().get();
    pool.pop_back();
    Engine::Transform* t = obj->transform();
    t->SetParent(parent, false);
    // SetParent with false keeps the local values the clone had, so position, rotation and scale
    // are reset to sit exactly on the new parent.
    t->SetLocalPosition(Engine::Vector3::zero);
    t->SetLocalRotation(Engine::Quaternion::identity);
    t->SetLocalScale(Engine::Vector3(1, 1, 1));
    obj->SetName(name);
    return obj;
}

Engine::Coroutine SystemMenu::FillPools() {
    for (;;) {
        // Waits before each single addition, which spreads the cost of cloning over time instead
        // of causing one long frame after loading. Bubbles come first, then warts; a bubble taken
        // meanwhile is replaced on a later tick.
        co_await Engine::WaitForSeconds(kPoolFill_s);
        AddBubbleToPool();
    }
}

void SystemMenu::SendSwitchingUser() {
    SwitchingUser e;
    // The sender is null when there is no menu; the event is sent all the same.
    EventHandlers::Send(exists() ? instance() : nullptr, e);
}

}  // namespace Zorvik
