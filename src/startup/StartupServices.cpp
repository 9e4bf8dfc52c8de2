#include "startup/StartupServices.h"

#include "experiences/GraphicsQuality.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/SessionGUID.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

const char* StartupServices::ButtonName(Button button) {
    switch (button) {
        case Button::yes: return "yes";
        case Button::no: return "no";
        case Button::next: return "next";
        case Button::OK: return "OK";
        case Button::none: break;
    }
    return "none";
}

void StartupServices::Dialog::Press(Button button) {
    if (!m_open) return;
    bool has = false;
    switch (m_buttons) {
        case Buttons::none: break;
        case Buttons::next: has = button == Button::next; break;
        case Buttons::OK: has = button == Button::OK; break;
        case Buttons::yesNo: has = button == Button::yes || button == Button::no; break;
    }
    if (!has) return;
    m_pressed = button;
    m_open = false;
}

StartupServices& StartupServices::Get() { return Engine::Runtime::Get().Service<StartupServices>(); }

void StartupServices::DisableInput() {
    ++m_inputDisabled;
    if (hooks.disableInput) hooks.disableInput();
}

void StartupServices::EnableInput() {
    // The count never goes below zero: an extra release must not bank a block.
    if (m_inputDisabled > 0) --m_inputDisabled;
    if (hooks.enableInput) hooks.enableInput();
}

void StartupServices::SetMenuBallHidden(bool hidden) {
    m_menuBallHidden = hidden;
    if (hooks.setMenuBallHidden) hooks.setMenuBallHidden(hidden);
}

void StartupServices::CloseSystemMenu() {
    ++m_menuCloses;
    if (hooks.closeSystemMenu) hooks.closeSystemMenu();
}

bool StartupServices::DestroySystemMenu() { return hooks.destroySystemMenu && hooks.destroySystemMenu(); }

void StartupServices::PauseNotifications(bool paused) {
    m_notificationsPaused = paused;
    if (hooks.pauseNotifications) {
        hooks.pauseNotifications(paused);
        return;
    }
    if (paused) return;
    std::vector<LocalizedStrings> held;
    held.swap(m_held);
    for (LocalizedStrings message : held) m_shown.push_back(message);
}

void StartupServices::ShowNotification(LocalizedStrings message) {
    if (hooks.showNotification) {
        hooks.showNotification(message);
        return;
    }
    if (m_notificationsPaused)
        m_held.push_back(message);
    else
        m_shown.push_back(message);
}

std::shared_ptr<StartupServices::Dialog> StartupServices::ShowDialog(LocalizedStrings message, Buttons buttons) {
    auto dialog = std::make_shared<Dialog>(message, buttons);
    m_dialogs.push_back(dialog);
    if (hooks.showDialog) hooks.showDialog(dialog);
    return dialog;
}

void StartupServices::LoadExperience(const std::string& experienceId) {
    m_loads.push_back(experienceId);
    if (hooks.loadExperience) hooks.loadExperience(experienceId);
}

void StartupServices::JoinSession(const SessionGUID& session) {
    m_joins.push_back(session.ToString());
    if (hooks.joinSession)
        hooks.joinSession(session);
    else if (SessionConnector::exists())
        SessionConnector::Join(SessionGUID::FromBytes(session.Bytes()));
}

void StartupServices::SpectateSession(const SessionGUID& session) {
    m_spectates.push_back(session.ToString());
    if (hooks.spectateSession)
        hooks.spectateSession(session);
    else if (SessionConnector::exists())
        SessionConnector::Spectate(SessionGUID::FromBytes(session.Bytes()));
}

bool StartupServices::DestroyNetworkObjectManager() {
    return hooks.destroyNetworkObjectManager && hooks.destroyNetworkObjectManager();
}

void StartupServices::ApplyStoredQuality() {
    ++m_qualityApplies;
    GraphicsQuality::Apply(false);
}

void StartupServices::SetDesiredQuality(const std::string& name) {
    m_desiredQuality = name;
    GraphicsQuality::SetDesired(name);
}

}  // namespace Zorvik
