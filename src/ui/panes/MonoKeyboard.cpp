/*
 * Init stores the two callbacks, sets up the text window for the screen in use and pushes a level
 * onto the shared back and close controls. CreateBubbles records in m_pushed and m_depth whether
 * and where that level went, and ClearBubbles relies on both to take off that level and no other.
 * Apart from this, SetTitle moves the placeholder to the title's end, and Update shows it while
 * nothing has been typed.
 */
#include "ui/panes/MonoKeyboard.h"

#include <optional>
#include <utility>

#include "facts/ScreenSources.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/KeyboardTextWindow.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MonoKeyboard, "Zorvik.MonoKeyboard",
                          Engine::Field("Title", &Zorvik::MonoKeyboard::Title),
                          Engine::Field("DefaultText", &Zorvik::MonoKeyboard::DefaultText),
                          Engine::Field("FlatKeyboard", &Zorvik::MonoKeyboard::FlatKeyboard),
                          Engine::Field("MonoWindow", &Zorvik::MonoKeyboard::MonoWindow),
                          Engine::Field("MonoSearchIcon", &Zorvik::MonoKeyboard::MonoSearchIcon),
                          Engine::Field("MonoSaveIcon", &Zorvik::MonoKeyboard::MonoSaveIcon),
                          Engine::Field("MonoSendIcon", &Zorvik::MonoKeyboard::MonoSendIcon));

namespace Zorvik {

MonoKeyboard::Setting MonoKeyboard::GetSetting() {
    if (ScreenSources::OnboardingRunning()) return Setting::Onboarding;
    if (ScreenSources::ConversationOpen()) return Setting::Messaging;
    if (ScreenSources::ConnectionScreenActive()) return Setting::ConnectionScreen;
    if (ScreenSources::ContentLibraryActive()) return Setting::ContentLibrary;
    return Setting::Undefined;
}

void MonoKeyboard::Init(Action back, Action enter) {
    // The callbacks must be in place before CreateBubbles runs, since it passes them to the
    // controls.
    m_onBack = std::move(back);
    m_onEnter = std::move(enter);
    const Setting setting = GetSetting();
    if (MonoWindow) {
        const bool messaging = setting == Setting::Messaging;
        // Both flags are written for every setting, so a window last used for messaging loses its
        // emojis and counter on another screen.
        MonoWindow->m_allowEmojis = messaging;
        MonoWindow->m_showCount = messaging;
        if (messaging) {
            MonoWindow->m_maxCount = kMessageMaxCount;
            MonoWindow->FlashSpeed = kMessageFlashSpeed;
        }
        MonoWindow->m_update = true;
    }
    CreateBubbles(setting);
}

void MonoKeyboard::CreateBubbles(Setting setting) {
    if (!BackAndClose::exists()) return;
    BackAndClose* controls = BackAndClose::instance();
    auto text = [](LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); };
    auto colour = [](const char* name) { return NodeUI::GlobalColour(name).value_or(Engine::Color::white); };
    std::string label;
    std::shared_ptr<Engine::Sprite> icon;
    // Undefined sets neither colour nor icon, so the controls keep their present colour and get a
    // null icon.
    Engine::Color closeColour = controls->closeColor;
    switch (setting) {
        case Setting::ConnectionScreen:
            label = text(LocalizedStrings::Connections_Search);
            icon = MonoSearchIcon;
            closeColour = colour("ColourSearch");
            break;
        case Setting::Messaging:
            label = text(LocalizedStrings::Menu_Send);
            icon = MonoSendIcon;
            closeColour = colour("Selfie360Color");
            break;
        case Setting::ContentLibrary:
            label = text(LocalizedStrings::AvatarCustom_SaveChanges);
            icon = MonoSaveIcon;
            closeColour = colour("Selfie360Color");
            break;
        case Setting::Onboarding:
            label = text(LocalizedStrings::Menu_Submit);
            icon = NodeUI::GlobalSprite("TickIcon");
            closeColour = colour("Selfie360Color");
            break;
        case Setting::Undefined:
            label = "Undefined";
            break;
    }
    controls->SetCloseColor(closeColour);
    // The depth before and after tells whether Push added a level. Going from 2 to 3 sets m_pushed
    // and makes m_depth 2, the index of the new level.
    const std::size_t before = controls->depth();
    controls->Push(m_onBack, m_onEnter, icon, label);
    m_pushed = controls->depth() > before;
    m_depth = before;
    controls->ShowControls(true, true);
}

void MonoKeyboard::ClearBubbles() {
    if (!m_pushed) return;
    // Cleared before the controls are looked up, so a second call does nothing even if they were
    // gone at the first.
    m_pushed = false;
    if (!BackAndClose::exists()) return;
    // Under a later level (a dialog) only this state goes; the controls stay the dialog's.
    BackAndClose* controls = BackAndClose::instance();
    // With m_depth 2, a depth of 3 means this level is on top and is popped; at 4 or more, index 2
    // is taken out from below; at 2 or less it has already gone.
    if (controls->depth() == m_depth + 1)
        controls->Pop();
    else if (controls->depth() > m_depth)
        controls->RemoveState(m_depth);
}

void MonoKeyboard::SetTitle(const std::string& text) {
    if (Title) Title->text = text;
    // On an inactive object only the title text changes, and the placeholder stays where it was.
    if (gameObject()->activeInHierarchy())
        StartCoroutine(PlacePlaceholder());
}

Engine::Coroutine MonoKeyboard::PlacePlaceholder() {
    co_await Engine::NextFrame();
    // Tested after the wait, because either object may have gone in that frame.
    if (!Title || !DefaultText) co_return;
    Engine::Transform* t = DefaultText->transform();
    Engine::Vector3 p = t->localPosition();
    // Only x changes: a title 120 wide puts the placeholder at 105.
    p.x = Title->preferredWidth() - kPlaceholderInset;
    t->SetLocalPosition(p);
}

void MonoKeyboard::Update() {
    if (DefaultText && FlatKeyboard) {
        const bool empty = FlatKeyboard->InputString.empty();
        // SetActive is called only when the state differs, not on every frame.
        if (DefaultText->activeSelf() != empty) DefaultText->SetActive(empty);
    }
}

}  // namespace Zorvik
