#pragma once
// What start-up asks of subsystems that are not in this build yet: the input
// block and the menu ball, the system menu, notifications, modal dialogs,
// experience loading, joining or spectating a session, the replicated-object
// manager and the graphics-quality setting. Start-up calls only this service; each
// call goes to its hook when one is set (the subsystem, once it exists) and
// otherwise keeps the state here, so that the start-up can be followed and
// nothing it starts is lost. One per runtime.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/LocalizedStrings.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SessionGUID;

class StartupServices {
public:
    explicit StartupServices(Engine::Runtime&) {}

    // The button sets and buttons of a modal dialog.
    enum class Buttons { none, next, OK, yesNo };
    enum class Button { none, yes, no, next, OK };
    static const char* ButtonName(Button button);

    // A modal dialog as start-up shows it: the message, its buttons and,
    // once pressed, the button (pressing closes it; the button stays readable).
    class Dialog {
    public:
        Dialog(LocalizedStrings message, Buttons buttons) : m_message(message), m_buttons(buttons) {}
        LocalizedStrings message() const noexcept { return m_message; }
        Buttons buttons() const noexcept { return m_buttons; }
        bool open() const noexcept { return m_open; }
        Button pressed() const noexcept { return m_pressed; }
        // The user's press; a button the dialog does not have is ignored.
        void Press(Button button);
        void Close() { m_open = false; }

    private:
        LocalizedStrings m_message;
        Buttons m_buttons;
        bool m_open = true;
        Button m_pressed = Button::none;
    };

    struct Hooks {
        std::function<void()> disableInput;
        std::function<void()> enableInput;
        std::function<void(bool)> setMenuBallHidden;
        std::function<void()> closeSystemMenu;
        // Destroys the system menu's object; false when there is no menu.
        std::function<bool()> destroySystemMenu;
        std::function<void(bool)> pauseNotifications;
        std::function<void(LocalizedStrings)> showNotification;
        std::function<void(std::shared_ptr<Dialog>)> showDialog;
        std::function<void(const std::string& experienceId)> loadExperience;
        std::function<void(const SessionGUID& session)> joinSession;
        std::function<void(const SessionGUID& session)> spectateSession;
        // Destroys the replicated-object manager's object; false when there is none.
        std::function<bool()> destroyNetworkObjectManager;
        // The graphics-quality setting: apply the stored level; store a level by name.
        std::function<void()> applyStoredQuality;
        std::function<void(const std::string& name)> setDesiredQuality;
    };
    Hooks hooks;

    // The service of the current runtime.
    static StartupServices& Get();

    void DisableInput();
    void EnableInput();
    // Input is blocked while the count is above 0.
    int inputDisabledCount() const noexcept { return m_inputDisabled; }

    void SetMenuBallHidden(bool hidden);
    bool menuBallHidden() const noexcept { return m_menuBallHidden; }
    void CloseSystemMenu();
    int systemMenuCloses() const noexcept { return m_menuCloses; }
    bool DestroySystemMenu();

    // While paused, new notifications are held back; resuming shows them.
    void PauseNotifications(bool paused);
    bool notificationsPaused() const noexcept { return m_notificationsPaused; }
    void ShowNotification(LocalizedStrings message);
    // Notifications shown (after any pause), in order.
    const std::vector<LocalizedStrings>& shownNotifications() const noexcept { return m_shown; }

    std::shared_ptr<Dialog> ShowDialog(LocalizedStrings message, Buttons buttons);
    // Every dialog shown, in order.
    const std::vector<std::shared_ptr<Dialog>>& dialogs() const noexcept { return m_dialogs; }

    void LoadExperience(const std::string& experienceId);
    const std::vector<std::string>& experienceLoads() const noexcept { return m_loads; }
    void JoinSession(const SessionGUID& session);
    void SpectateSession(const SessionGUID& session);
    // The sessions asked for, as hex text of their 16 bytes.
    const std::vector<std::string>& sessionJoins() const noexcept { return m_joins; }
    const std::vector<std::string>& sessionSpectates() const noexcept { return m_spectates; }

    bool DestroyNetworkObjectManager();

    void ApplyStoredQuality();
    int storedQualityApplies() const noexcept { return m_qualityApplies; }
    void SetDesiredQuality(const std::string& name);
    const std::optional<std::string>& desiredQuality() const noexcept { return m_desiredQuality; }

private:
    int m_inputDisabled = 0;
    bool m_menuBallHidden = false;
    int m_menuCloses = 0;
    bool m_notificationsPaused = false;
    std::vector<LocalizedStrings> m_held;
    std::vector<LocalizedStrings> m_shown;
    std::vector<std::shared_ptr<Dialog>> m_dialogs;
    std::vector<std::string> m_loads;
    std::vector<std::string> m_joins;
    std::vector<std::string> m_spectates;
    int m_qualityApplies = 0;
    std::optional<std::string> m_desiredQuality;
};

}  // namespace Zorvik
