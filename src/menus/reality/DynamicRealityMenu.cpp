/*
 * Lets the user choose between stereo, mono and, where available, augmented reality from a row of
 * bubbles. Wake picks the background and decides whether to show at all; a coroutine then waits
 * for the database, fades the background in and creates the bubbles along with an entry on the UI
 * stack. A choice starts the switch, and popping the entry removes the bubbles and fades the
 * background out. Another coroutine watches the switch and sets m_finished once it has settled,
 * upon which Update may schedule destruction. Callbacks hold references that read null once the
 * menu has gone.
 */
#include "menus/reality/DynamicRealityMenu.h"

#include <algorithm>
#include <string>

#include "experiences/ExperienceLibrary.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "foundation/SceneObjectExt.h"
#include "menus/MonoMenu.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "recording/OrbiqAutoLoader.h"
#include "storage/Database.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DynamicRealityMenu, "Zorvik.DynamicRealityMenu",
                          Engine::Field("m_ui", &Zorvik::DynamicRealityMenu::m_ui),
                          Engine::Field("m_startup_background_bits",
                                        &Zorvik::DynamicRealityMenu::m_startup_background_bits),
                          Engine::Field("m_normal_background_bits",
                                        &Zorvik::DynamicRealityMenu::m_normal_background_bits),
                          Engine::Field("m_vr_icon", &Zorvik::DynamicRealityMenu::m_vr_icon),
                          Engine::Field("m_mw_icon", &Zorvik::DynamicRealityMenu::m_mw_icon),
                          Engine::Field("m_ar_icon", &Zorvik::DynamicRealityMenu::m_ar_icon),
                          Engine::Field("m_icon_bg", &Zorvik::DynamicRealityMenu::m_icon_bg),
                          Engine::Field("bigMenuText", &Zorvik::DynamicRealityMenu::bigMenuText),
                          Engine::Field("smallMenuText", &Zorvik::DynamicRealityMenu::smallMenuText),
                          Engine::Field("DisplayCurrentRealityNode",
                                        &Zorvik::DynamicRealityMenu::DisplayCurrentRealityNode));

namespace Zorvik {

namespace {

using Reality = ZorvikDynamicReality::Reality;

DynamicRealityMenu::State& StateOf() { return Engine::Runtime::Get().Service<DynamicRealityMenu::State>(); }

// A string that cannot be found becomes empty text.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Every non-empty entry of a background list.
template <class F>
void EachBit(const std::vector<Engine::Ref<Engine::Graphic>>& bits, F&& f) {
    for (const auto& bit : bits)
        if (bit) f(*bit);
}

}  // namespace

// Counts every Wake in this runtime, including those where the welcome cast keeps the menu from
// showing.
int DynamicRealityMenu::menuDisplayCount() { return StateOf().menuDisplayCount; }

void DynamicRealityMenu::Wake() {
    ++StateOf().menuDisplayCount;
    Singleton<DynamicRealityMenu>::Wake();
    SceneObjectExt::KeepAcrossScenes(gameObject(), false);
    // Startup art needs both permission and no target reality chosen yet; a menu opened later,
    // with a target set, uses the normal background.
    m_use_startup_art = ZorvikDynamicReality::AllowStartupArt() &&
                        ZorvikDynamicReality::TargetReality() == Reality::Invalid;
    m_cast_due = OrbiqAutoLoader::shouldPlay();
    // The two lists are switched in opposition, so at most one background is active, and neither
    // when the cast is due. Black and clear are the base colours TintBackground starts from, so
    // the fade begins without a jump.
    EachBit(m_startup_background_bits, [&](Engine::Graphic& g) {
        g.gameObject()->SetActive(!m_cast_due && m_use_startup_art);
        g.color = Engine::Color::black;
    });
    EachBit(m_normal_background_bits, [&](Engine::Graphic& g) {
        g.gameObject()->SetActive(!m_cast_due && !m_use_startup_art);
        g.color = Engine::Color::clear;
    });
    // With nothing to tint, the fade counts as done and goGoDynamicReality skips its loop;
    // otherwise the user would wait for an invisible fade.
    if (!m_cast_due && m_startup_background_bits.empty() && m_normal_background_bits.empty()) m_background_fade = 1;
    EventHandlers::Add(MakeHandler(this, &DynamicRealityMenu::onFeatureEnabled));
    EventHandlers::Add(MakeHandler(this, &DynamicRealityMenu::onFeatureDisabled));
    m_subscribed = true;
    if (m_cast_due) {
        // The welcome cast is due: the menu never shows.
        SystemMenu::SetMenuBallHidden(false);
        // Lets Update destroy the menu when m_destroy_on_finish is set, although no choice was
        // made.
        m_finished = true;
        return;
    }
    SystemMenu::SetMenuBallHidden(true);
    if (bigMenuText) bigMenuText->text = Text(LocalizedStrings::Menu_AR_PleaseSelectReality);
    if (smallMenuText) smallMenuText->text = Text(LocalizedStrings::Menu_AR_Choose);
    m_finished = false;
}

void DynamicRealityMenu::Teardown() {
    Unsubscribe();
    // A menu taken away before a choice (the viewer's gear replaces it)
    // leaves no entry behind that would count as an open pane.
    if (m_stack_entry && UIStack::exists()) {
        m_stack_entry = false;
        // Set before the removal: should that run the entry's action, sendMenuToDepthsOfHell must
        // not start on a menu that is being taken apart.
        m_tearing_down = true;
        // The entry was pushed with a null object, so null is what identifies it here.
        UIStack::instance()->Remove(nullptr);
    }
    Singleton<DynamicRealityMenu>::Teardown();
}

// Called both when the menu is dismissed and at teardown; the flag makes the second call do
// nothing.
void DynamicRealityMenu::Unsubscribe() {
    if (!m_subscribed) return;
    m_subscribed = false;
    EventHandlers::Remove(MakeHandler(this, &DynamicRealityMenu::onFeatureEnabled));
    EventHandlers::Remove(MakeHandler(this, &DynamicRealityMenu::onFeatureDisabled));
}

void DynamicRealityMenu::Start() {
    if (!m_cast_due) StartCoroutine(goGoDynamicReality());
}

void DynamicRealityMenu::Update() {
    // m_finished stays set, so m_destroying is needed to schedule the destruction once and not on
    // every frame of the delay.
    if (m_destroy_on_finish && m_finished && !m_destroying) {
        m_destroying = true;
        Engine::Object::Destroy(gameObject(), kDestroyDelay_s);
    }
}

Engine::Coroutine DynamicRealityMenu::goGoDynamicReality() {
    {
        // The menu is held back until the database exists and has opened; there is no timeout.
        auto opened = Engine::WaitUntil([] { return Database::exists() && Database::instance()->HasOpened(); });
        co_await opened;
    }
    // Adds elapsed seconds, so the fade takes about one second at any frame rate. With frames of
    // 0.3 s it goes 0.3, 0.6, 0.9 and then 1, capped so that the last tint is exactly white.
    while (m_background_fade < 1) {
        m_background_fade = std::min(m_background_fade + static_cast<float>(Engine::Time::deltaTime()), 1.0f);
        TintBackground(true, m_background_fade);
        co_await Engine::NextFrame();
    }
    co_await Engine::NextFrame();
    CreateDynamicRealityMenu();
}

// Blends the active background between its base colour and white. With fromBase it fades in as t
// grows; without it the same range runs the other way. For startup art, t = 0.25 is a dark grey
// when fading in and a light grey when fading out.
void DynamicRealityMenu::TintBackground(bool fromBase, float t) {
    const auto& bits = m_use_startup_art ? m_startup_background_bits : m_normal_background_bits;
    const Engine::Color base = m_use_startup_art ? Engine::Color::black : Engine::Color::clear;
    const Engine::Color from = fromBase ? base : Engine::Color::white;
    const Engine::Color to = fromBase ? Engine::Color::white : base;
    EachBit(bits, [&](Engine::Graphic& g) { g.color = Engine::Color::Lerp(from, to, t); });
}

void DynamicRealityMenu::CreateDynamicRealityMenu() {
    if (ZorvikDynamicReality::isMagicWindow()) MonoMenu::HideBall();
    if (!m_ui) {
        Engine::Debug::LogError("UI is null, can't spawn Menu!");
        // No choice can be made without bubbles, so the menu is marked finished instead of staying
        // open for good.
        m_finished = true;
        return;
    }
    if (UIStack::exists()) {
        Engine::Ref<DynamicRealityMenu> self(this);
        // Pushed without an object: the entry makes the menu count as an open pane, and its action
        // takes the menu down when something pops it.
        UIStack::instance()->Push(nullptr, [self] {
            if (self && !self->m_tearing_down) self->sendMenuToDepthsOfHell();
        });
        m_stack_entry = true;
    }
    // Set before the bubbles exist; from here on a change of the augmented reality feature
    // rebuilds them.
    m_shown = true;
    createBubbles();
}

// Creates one choice bubble with a permanent label. Returns null when the node UI gives no node,
// so callers check before attaching an action.
BubbleNode2* DynamicRealityMenu::CreateNode(const char* name, const Engine::Vector2& pos, const char* label,
                                            const std::shared_ptr<Engine::Sprite>& icon, bool inUse, float k) {
    BubbleNode2* node = m_ui->CreateIsolatedAt(BubbleType::Select, name, pos, pos);
    if (!node) return nullptr;
    node->SetLabelText(label);
    node->SetLabelAlwaysVisible(true);
    if (node->labelBG) node->labelBG->color = m_icon_bg;
    node->SetIcon(icon);
    Engine::Color bg = m_icon_bg;
    // The reality in use gets a different icon background unless DisplayCurrentRealityNode is set.
    // If that global colour is missing, the ordinary one stays.
    if (inUse && !DisplayCurrentRealityNode)
        if (auto disabled = NodeUI::GlobalColour("Avatar2IconBG")) bg = *disabled;
    node->SetIconBG(bg);
    const float r = node->GetIsolatedRadius();
    // The size is derived from the node's own radius: a radius of 40 with k = 1.5 gives 60 by 60.
    node->SetIsolatedSize(k * r, k * r);
    return node;
}

// Places the bubbles symmetrically about the centre. With d = 100 they stand at -100, 0 and 100
// when augmented reality is available, and at -100 and 100 when it is not, the mono bubble moving
// to the right. The in-use conditions exclude each other, so no two bubbles are marked as current.
void DynamicRealityMenu::createBubbles() {
    if (!m_ui) return;
    const Layout l = m_use_startup_art ? kStartupLayout : kNormalLayout;
    const bool arAvailable = ZorvikDynamicReality::Active();
    const bool inAR = ZorvikDynamicReality::CurrentReality() == Reality::Augmented;
    const bool magic = ZorvikDynamicReality::isMagicWindow();
    Engine::Ref<DynamicRealityMenu> self(this);

    m_vr_node = CreateNode("VR_STEREO_NODE", Engine::Vector2(-l.d, l.y), c_vr_icon_text, m_vr_icon, !inAR && !magic,
                           l.k);
    if (m_vr_node)
        m_vr_node->SetAction([self](BubbleNode2*) {
            if (self) self->OnVRNode(ViewModeChanged::ViewMode::Stereo);
        });
    m_mw_node = CreateNode("VR_MW_NODE", Engine::Vector2(arAvailable ? 0.0f : l.d, l.y), c_mw_icon_text, m_mw_icon,
                           !inAR && magic, l.k);
    if (m_mw_node)
        m_mw_node->SetAction([self](BubbleNode2*) {
            if (self) self->OnVRNode(ViewModeChanged::ViewMode::Mono);
        });
    if (arAvailable) {
        m_ar_node = CreateNode("AR_NODE", Engine::Vector2(l.d, l.y), c_ar_icon_text, m_ar_icon, inAR, l.k);
        if (m_ar_node)
            m_ar_node->SetAction([self](BubbleNode2*) {
                if (self) self->OnARNode();
            });
    }
}

void DynamicRealityMenu::destroyBubbles() {
    // Nulling the references allows repeated calls, and keeps an old augmented reality bubble from
    // lingering when the next createBubbles makes none.
    for (Engine::Ref<BubbleNode2>* node : {&m_vr_node, &m_mw_node, &m_ar_node}) {
        if (*node) (*node)->OnBecomeDestroyed();
        *node = nullptr;
    }
}

void DynamicRealityMenu::OnVRNode(ViewModeChanged::ViewMode mode) {
    // A choice is ignored while the compatibility check runs, since its answer could start a
    // second switch.
    if (m_checking_ar_compatible || !ZorvikDynamicReality::exists()) return;
    ZorvikDynamicReality* dr = ZorvikDynamicReality::instance();
    dr->switchToVR(true, mode);
    // Runs on the dynamic reality object, so the wait goes on even if this menu is destroyed
    // meanwhile.
    dr->StartCoroutine(waitForNewModeAndHandleFirstTimers(Engine::Ref<DynamicRealityMenu>(this)));
}

void DynamicRealityMenu::OnARNode() {
    const bool experienceNotForAR =
        ExperienceLibrary::exists() && ExperienceLibrary::instance()->GetFeatureSet().notAR;
    // Checked at the press, not when the bubble is made, because the loaded experience can rule it
    // out too. The menu stays open behind the dialog for another choice.
    if (!Features::IsEnabled(Feature::AugmentedReality) || experienceNotForAR) {
        if (NodeUI* ui = DialogBox::ui())
            ui->Dialog(DialogBoxParams(LocalizedStrings::Menu_AR_DestinationNotSupported).WithButtons(DialogButtons::OK));
        return;
    }
    if (m_checking_ar_compatible || !ZorvikDynamicReality::exists()) return;
    // Blocks all the bubbles' switches until SwitchToAr or ArNotCompatible clears it.
    m_checking_ar_compatible = true;
    Engine::Ref<DynamicRealityMenu> self(this);
    ZorvikDynamicReality* dr = ZorvikDynamicReality::instance();
    dr->StartCoroutine(dr->DelayedARCheck(
        [self] {
            if (self) self->SwitchToAr();
        },
        [self] {
            if (self) self->ArNotCompatible();
        }));
}

void DynamicRealityMenu::SwitchToAr() {
    // Cleared before the early return, so the other choices work again even when no switch can
    // start.
    m_checking_ar_compatible = false;
    if (!ZorvikDynamicReality::exists()) return;
    ZorvikDynamicReality::instance()->switchToAR(false);
    StartCoroutine(waitForNewModeAndHandleFirstTimers(Engine::Ref<DynamicRealityMenu>(this)));
}

void DynamicRealityMenu::ArNotCompatible() { m_checking_ar_compatible = false; }

// Takes the menu down first, then follows the switch to its end in three waits. The menu is passed
// as a reference and may be null or vanish during any of them; the waits go on without it.
Engine::Coroutine DynamicRealityMenu::waitForNewModeAndHandleFirstTimers(Engine::Ref<DynamicRealityMenu> menu) {
    // The entry's popped action takes the menu down; without a stack it goes directly.
    if (menu && menu->m_stack_entry && UIStack::exists()) {
        // Cleared before the pop so that a teardown during it does not try to remove the same
        // entry again.
        menu->m_stack_entry = false;
        UIStack::instance()->Pop();
    } else if (menu && menu->m_shown) {
        menu->sendMenuToDepthsOfHell();
    }
    {
        auto reached = Engine::WaitUntil([] { return ZorvikDynamicReality::CurrentReality() != Reality::Invalid; });
        co_await reached;
    }
    {
        // The switch moves the target only after its fade-out: until it has
        // begun (or when no switch runs) an on-demand menu would see the old
        // reality as reached.
        auto begun = Engine::WaitUntil([seen = false]() mutable {
            // Example: going from augmented reality to stereo, target and current are both still
            // augmented at first, and the next wait would pass at once. Having seen Switching, or
            // finding no switch running, rules that out.
            if (ZorvikDynamicReality::CurrentReality() == Reality::Switching) seen = true;
            return seen || !ZorvikDynamicReality::exists() || !ZorvikDynamicReality::instance()->Switching();
        });
        co_await begun;
    }
    {
        auto settled = Engine::WaitUntil(
            [] { return ZorvikDynamicReality::TargetReality() == ZorvikDynamicReality::CurrentReality(); });
        co_await settled;
    }
    // Tested again because the menu may have been destroyed during the waits. Update can act on
    // the flag while the linger below is still running.
    if (menu) menu->m_finished = true;
    co_await Engine::WaitForSeconds(kFinishLinger_s);
}

void DynamicRealityMenu::sendMenuToDepthsOfHell() {
    // Both flags drop first: Teardown then leaves the stack alone, and a feature event cannot
    // bring the bubbles back.
    m_stack_entry = false;
    m_shown = false;
    destroyBubbles();
    SystemMenu::SetMenuBallHidden(false);
    // A coroutine needs an active object to run on; an inactive menu has no visible background to
    // fade anyway.
    if (gameObject()->activeInHierarchy()) StartCoroutine(menuFadeOut());
    Unsubscribe();
}

// Changes just the colours, from white back to the base; the background objects stay active until
// the menu itself is destroyed or hidden.
Engine::Coroutine DynamicRealityMenu::menuFadeOut() {
    float t = 0;
    while (t < kFadeOutTime_s) {
        t += static_cast<float>(Engine::Time::deltaTime());
        TintBackground(false, t / kFadeOutTime_s);
        co_await Engine::NextFrame();
    }
}

void DynamicRealityMenu::onFeatureEnabled(const void*, Features::Enabled& e) {
    if (e.feature != Feature::AugmentedReality || !m_shown) return;
    // Rebuilt as a whole because availability changes both the number of bubbles and the position
    // of the mono one.
    destroyBubbles();
    createBubbles();
}

void DynamicRealityMenu::onFeatureDisabled(const void*, Features::Disabled& e) {
    // Before the menu shows, or after it is dismissed, nothing needs rebuilding: createBubbles
    // asks for availability itself when it runs.
    if (e.feature != Feature::AugmentedReality || !m_shown) return;
    destroyBubbles();
    createBubbles();
}

}  // namespace Zorvik
