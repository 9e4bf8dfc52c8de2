#include "menus/SystemMenu.h"

#include "net/objects/avatar/NetAvatarSources.h"

#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "backend/Account.h"
#include "backend/Analytics.h"
#include "backend/ServerEvents.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/StrongRandom.h"
#include "menus/MenuBallController.h"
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
                          Engine::Field("m_menuBall", &Zorvik::SystemMenu::m_menuBall),
                          Engine::Field("m_menuController", &Zorvik::SystemMenu::m_menuController),
                          Engine::Field("singleShotSound", &Zorvik::SystemMenu::singleShotSound),
                          Engine::Field("singleShotSound2", &Zorvik::SystemMenu::singleShotSound2),
                          Engine::Field("m_loopSound", &Zorvik::SystemMenu::m_loopSound),
                          Engine::Field("nodeUI", &Zorvik::SystemMenu::nodeUI),
                          Engine::Field("modalDialogueBubbles", &Zorvik::SystemMenu::modalDialogueBubbles),
                          Engine::Field("arHorizontalGroup", &Zorvik::SystemMenu::arHorizontalGroup));

namespace Zorvik {

namespace {

// The phone's magic-window view (no stereo, or a reality other than
// virtual) shows no menu ball.
bool InMagicWindow() {
    using Reality = ZorvikDynamicReality::Reality;
    switch (ZorvikDynamicReality::CurrentReality()) {
        case Reality::Virtual:
        case Reality::MagicWindow: return !XRSystemControl::IsStereo();
        default: return true;
    }
}

// Hides or shows the ball for the layers below the menus; false without a menu.
bool MenuBallFromBelow(bool hidden) {
    if (!SystemMenu::exists()) return false;
    SystemMenu::SetMenuBallHidden(hidden);
    return true;
}

// A broadcast from the backend: a notification ping, then the text in the
// avatar customisation menu's box while that menu exists (the avatar behind
// it faded and out of pointer input until skip), else in a passing dialog.
void PresentBroadcast(const std::string& text) {
    if (SystemMenu::exists() && UISFX::exists()) SystemMenu::Play(UISFX::Pick(UISFX::instance()->notify));
    if (!AvatarCustomizationMenu2::exists()) {
        if (NodeUI* ui = DialogBox::ui())
            ui->Dialog(DialogBoxParams(text).WithButtons(DialogButtons::skip).WithTime(10).WithModal(false));
        return;
    }
    AvatarCustomizationMenu2* menu = AvatarCustomizationMenu2::instance();
    Engine::Ref<Engine::CanvasGroup> group = menu->m_on_avatar_canvas_group;
    auto params = DialogBoxParams(text).WithButtons(DialogButtons::skip).WithButtonAction(
        DialogButtons::skip, [group](DialogButtons) {
            if (!group) return;
            group->alpha = 1.0f;
            group->blocksRaycasts = true;
        });
    // The menu refuses a second box while one is up; that one keeps the fade
    // and restores it when skipped.
    if (!menu->box() && group) {
        group->alpha = 0.33f;
        group->blocksRaycasts = false;
    }
    menu->StartCoroutine(menu->showMessageBox(std::move(params)));
}

}  // namespace

void SystemMenu::Close() {
    if (UIStack::exists()) UIStack::instance()->SystemMenuClose();
    Class().open = false;
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(false);
}

SystemMenu::ClassState& SystemMenu::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

void SystemMenu::Wake() {
    Singleton<SystemMenu>::Wake();
    if (instance() != this) return;
    Analytics::SetTaskHost(this);
    Database::SetMenuBallSource(&MenuBallFromBelow);
    Account::SetMenuBallSource(&MenuBallFromBelow);
    NetAvatarSources::SetMenuBall(this, [](bool hidden) { SystemMenu::SetMenuBallHidden(hidden); });
    ZorvikDynamicReality::sides().closeSystemMenu.Set(this, [] { SystemMenu::Close(); });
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
    ApplyBall();
}

void SystemMenu::Teardown() {
    const bool registered = exists() && instance() == this;
    Singleton<SystemMenu>::Teardown();
    if (!registered) return;
    NetAvatarSources::RemoveMenuBall(this);
    ZorvikDynamicReality::sides().closeSystemMenu.Remove(this);
    ZorvikDynamicReality::sides().arHorizontalGroup.Remove(this);
    if (Analytics::TaskHost() == this) Analytics::SetTaskHost(nullptr);
    Engine::Debug::Log("SystemMenu: destroyed");
}

void SystemMenu::Play(const UISFXRecord* sound) {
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
    const bool second = c.secondPlayer;
    c.secondPlayer = !second;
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
    if (c.looping != sound) return;
    c.looping.reset();
    if (Engine::AudioSource* player = exists() ? instance()->m_loopSound.get() : nullptr) player->Stop();
}

void SystemMenu::Start() {
    // The backing colliders of the menu and of its modal dialog layer.
    if (nodeUI) nodeUI->SetBounds(Engine::Vector3(0, -50, 0), 350, 450, true);
    if (modalDialogueBubbles) modalDialogueBubbles->SetBounds(Engine::Vector3(0, 100, 0), 450, 300, true);
}

Engine::GameObject* SystemMenu::GetBubbleFromPool(Engine::Transform* parent, const std::string& name) {
    if (!exists()) return nullptr;
    return FromPool(instance()->m_bubblePool, kBubblePoolSize, "TemplateNode", "PoolNode", parent, name);
}

Engine::GameObject* SystemMenu::GetWartFromPool(Engine::Transform* parent, const std::string& name) {
    if (!exists()) return nullptr;
    return FromPool(instance()->m_wartPool, kWartPoolSize, "TemplateWart", "WartNode", parent, name);
}

Engine::GameObject* SystemMenu::FromPool(std::vector<Engine::Ref<Engine::GameObject>>& pool, int capacity,
                                         const char* templateName, const char* pooledName, Engine::Transform* parent,
                                         const std::string& name) {
    // Pooled objects destroyed by others are gone for good.
    while (!pool.empty() && !pool.back()) pool.pop_back();
    if (pool.empty()) {
        if (pool.capacity() < static_cast<std::size_t>(capacity)) pool.reserve(capacity);
        auto tmpl = NodeUI::GlobalTemplate(templateName);
        Engine::GameObject* made =
            tmpl ? SceneObjectExt::CloneTemplate(tmpl, NodeUI::GlobalObjectPool(), pooledName, false) : nullptr;
        if (!made) return nullptr;
        made->SetName(pooledName);
        pool.emplace_back(made);
    }
    Engine::GameObject* obj = pool.back().get();
    pool.pop_back();
    Engine::Transform* t = obj->transform();
    t->SetParent(parent, false);
    t->SetLocalPosition(Engine::Vector3::zero);
    t->SetLocalRotation(Engine::Quaternion::identity);
    t->SetLocalScale(Engine::Vector3(1, 1, 1));
    obj->SetName(name);
    return obj;
}

MenuBallController* SystemMenu::Controller() {
    if (!exists()) return nullptr;
    const auto& object = instance()->m_menuController;
    return object ? object->GetComponent<MenuBallController>() : nullptr;
}

void SystemMenu::SetMenuBallHidden(bool hidden) {
    ClassState& c = Class();
    if (hidden) {
        if (c.ballHidden) return;
        c.ballHidden = true;
    } else {
        if (!c.ballHidden || !c.ballAllowed) return;
        c.ballHidden = false;
        // The controller is told that the menu closed.
        c.open = false;
    }
    if (exists()) instance()->ApplyBall();
}

void SystemMenu::ApplyBall() {
    const bool hidden = Class().ballHidden;
    if (m_menuController) m_menuController->SetActive(!hidden);
    if (m_menuBall) m_menuBall->SetActive(!hidden && !InMagicWindow());
}

void SystemMenu::SendSwitchingUser() {
    SwitchingUser e;
    EventHandlers::Send(exists() ? instance() : nullptr, e);
}

}  // namespace Zorvik
