/*
 * Shows or hides the AR fallback bubble round by round and turns its selection into the switcher's
 * fallback routine. Initialise ties the bubble's action to Choose and starts HandleRealityButton
 * on the switcher; that loop applies ShouldBeVisible and hands over to HandleCustomisaton while an
 * avatar is being edited. The dRMenuDestroyed flag lives in a runtime service shared by the
 * buttons: OnEnable clears it, OnDestroy sets it, and a running watch ends when it sees it set.
 */
#include "menus/reality/SwitchRealityButton.h"

#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "facts/ARSources.h"
#include "facts/EarlyAccess.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "onboarding/Onboarding.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "ui/bubbles/BubbleNode2.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SwitchRealityButton, "Zorvik.SwitchRealityButton");

namespace Zorvik {

namespace {

SwitchRealityButton::State& StateOf() { return Engine::Runtime::Get().Service<SwitchRealityButton::State>(); }

bool EditingAvatar() {
    return ExperienceLibrary::exists() && ExperienceLibrary::instance()->ExperienceIsAvatarCustomization();
}

}  // namespace

bool SwitchRealityButton::dRMenuDestroyed() { return StateOf().dRMenuDestroyed; }

void SwitchRealityButton::OnEnable() {
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &SwitchRealityButton::OnProfileUpdated));
        m_subscribed = true;
    }
    // The handler is run once by hand, because a tutorial completed before this subscription would
    // otherwise go unnoticed until the next profile update.
    Profile::Updated now(Profile::exists());
    OnProfileUpdated(nullptr, now);
    StateOf().dRMenuDestroyed = false;
}

void SwitchRealityButton::OnDestroy() {
    if (m_subscribed) EventHandlers::Remove(MakeHandler(this, &SwitchRealityButton::OnProfileUpdated));
    m_subscribed = false;
    StateOf().dRMenuDestroyed = true;
}

void SwitchRealityButton::OnProfileUpdated(const void*, Profile::Updated&) {
    connectionScreenTutorialCompleted =
        Profile::exists() && Profile::instance()->HasCompleted(kConnectionTutorialFlag);
}

void SwitchRealityButton::Initialise(BubbleNode2* bubbleNodeParent, Engine::Ref<ARStartup> arStartupScript) {
    node = bubbleNodeParent;
    arStartup = arStartupScript;
    // The bubble's action and the watch each keep this Ref and test it before use, since either
    // can still be held after the button is gone.
    Engine::Ref<SwitchRealityButton> self(this);
    if (node) node->SetAction([self](BubbleNode2*) {
        if (self) self->Choose();
    });
    if (ZorvikDynamicReality::exists()) ZorvikDynamicReality::instance()->StartCoroutine(HandleRealityButton(self));
}

void SwitchRealityButton::Choose() {
    if (ARStartup* startup = arStartup.get()) ARSources::DismissStartupUI(*startup, false);
    ARSources::ShowPlanes(false);
    if (ZorvikDynamicReality::exists()) ZorvikDynamicReality::instance()->StartFallbackRoutine();
    // Clearing node afterwards keeps a second choice from destroying the bubble twice.
    if (node) node->OnBecomeDestroyed();
    node = nullptr;
}

void SwitchRealityButton::ToggleSwitchRealityButton(bool state) {
    if (gameObject()->activeSelf() != state) gameObject()->SetActive(state);
}

bool SwitchRealityButton::ShouldBeVisible() const {
    if (SystemBubbleMenu::IsActive()) return false;
    if (ExperienceLoader::exists() && ExperienceLoader::instance()->IsLoading) return false;
    // An open AR start-up UI shows the bubble even before onboarding or the tutorial is done, but
    // not over the system menu or during loading, as those tests come first.
    if (ARSources::StartupOpen()) return true;
    const int busy = SystemMenu::userBusy();
    const bool busyAllowed =
        busy == static_cast<int>(SystemMenu::BusyReason::None) || SystemMenu::IsBusyBecause(SystemMenu::BusyReason::UserSet);
    return Onboarding::IsCompleted() && busyAllowed && EarlyAccess::isComplete() && connectionScreenTutorialCompleted;
}

Engine::Coroutine SwitchRealityButton::HandleRealityButton(Engine::Ref<SwitchRealityButton> self) {
    // Read before the first wait, so a menu that wakes later changes the count: with 2 remembered,
    // the next menu makes it 3 and the watch ends.
    const int remembered = DynamicRealityMenu::menuDisplayCount();
    co_await Engine::NextFrame();
    for (;;) {
        if (!self || !ZorvikDynamicReality::isAR() || StateOf().dRMenuDestroyed ||
            DynamicRealityMenu::menuDisplayCount() != remembered)
            co_return;
        self->ToggleSwitchRealityButton(self->ShouldBeVisible());
        co_await Engine::NextFrame();
        if (self && EditingAvatar()) {
            Engine::Coroutine hidden = HandleCustomisaton(self, remembered);
            co_await std::move(hidden);
        }
    }
}

Engine::Coroutine SwitchRealityButton::HandleCustomisaton(Engine::Ref<SwitchRealityButton> self, int MenuDisplayCount) {
    if (!self) co_return;
    self->gameObject()->SetActive(false);
    {
        // Besides the end of editing, the wait gives up on the same conditions that end the watch,
        // so it cannot outlast them.
        auto left = Engine::WaitUntil([self, MenuDisplayCount] {
            return !self || !EditingAvatar() || DynamicRealityMenu::menuDisplayCount() != MenuDisplayCount ||
                   StateOf().dRMenuDestroyed || !ZorvikDynamicReality::isAR();
        });
        co_await left;
    }
    // Shown without asking ShouldBeVisible; the caller's next round then applies the rules or ends
    // the watch.
    if (self && !StateOf().dRMenuDestroyed) self->gameObject()->SetActive(true);
}

}  // namespace Zorvik
