#pragma once
// What the sessions ask of the user interface: notifications (prompts among
// them), dialogs and box panels, the interface sounds, and the system menu's
// busy state, ball and close. The user interface installs its side
// (SetSource) when its notification queue wakes and removes it when the
// queue goes. Without it nothing is shown or played: a notification, a
// dialog or a box comes back null, no sound is found, and nobody is busy.
//
// Sounds: the sessions name a record of the UI's sound catalogue by its
// UISound key; the UI's side resolves it (Sound) and plays the record.

#include <functional>
#include <memory>
#include <string>

#include "foundation/DialogBoxParams.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/NotificationParams.h"
#include "foundation/NotificationTicket.h"
#include "foundation/UISFXRecord.h"
#include "platform/math/Vector2.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SessionUI {
public:
    // A dialog or box put up for the sessions: open until a button is
    // reported on it or it is closed without one.
    class Answer {
    public:
        virtual ~Answer() = default;
        virtual bool closed() const = 0;
        // none until a button is reported.
        virtual DialogButtons buttonPressed() const = 0;
    };

    struct Source {
        std::function<NotificationTicket(const NotificationParams&)> show;
        std::function<void(const NotificationTicket&)> cancel;
        std::function<void(const NotificationTicket&, float height)> setHeight;
        // True while that showing of the notification is on the stack or held back.
        std::function<bool(const NotificationTicket&)> showing;
        std::function<std::shared_ptr<const Answer>(const std::string& name, const Engine::Vector2& pos,
                                                     const Engine::Vector2& size, DialogButtons buttons,
                                                     int contentsIndex, bool autoPosition)>
            box;
        // The catalogue's record for the key; none without a catalogue.
        std::function<const UISFXRecord*(UISound)> sound;
        std::function<void(const UISFXRecord&)> play;
        // The looping menu sound: started unless it plays already, stopped only when it is that sound.
        std::function<void(const UISFXRecord&)> playLoop;
        std::function<void(const UISFXRecord&)> stopLoop;
        std::function<bool()> busy;
        std::function<void(bool hidden)> setMenuBallHidden;
        std::function<void()> closeMenu;
    };

    // Installs the user interface's side; an empty source removes it.
    static void SetSource(Source source);
    // Dialogs come from the pane stack's side, installed while the stack exists.
    using DialogSource = std::function<std::shared_ptr<const Answer>(const DialogBoxParams&)>;
    static void SetDialogSource(DialogSource source);
    static bool HasSource();

    // A plain notification (text of the id, or a literal text) for the default time.
    static NotificationTicket Show(LocalizedStrings id);
    static NotificationTicket Show(const std::string& text);
    static NotificationTicket Show(const NotificationParams& params);
    // Withdraws a shown or held notification; one that has gone, or none, is left alone.
    static void Cancel(const NotificationTicket& notification);
    // Resizes the notification's box while that showing lasts.
    static void SetHeight(const NotificationTicket& notification, float height);
    // True while that showing is on the stack or held back.
    static bool IsShowing(const NotificationTicket& notification);

    static std::shared_ptr<const Answer> Dialog(const DialogBoxParams& params);
    // A box of the UI's menus with its answer bubbles (contentsIndex picks
    // its content, -1 the plain text).
    static std::shared_ptr<const Answer> Box(const std::string& name, const Engine::Vector2& pos,
                                             const Engine::Vector2& size, DialogButtons buttons, int contentsIndex,
                                             bool autoPosition);

    // The record the key names; none without the UI or its catalogue.
    static const UISFXRecord* Sound(UISound sound);
    static void Play(UISound sound);
    static void PlayLoop(UISound sound);
    static void StopLoop(UISound sound);

    // True while the user has set the busy state.
    static bool IsBusy();
    static void SetMenuBallHidden(bool hidden);
    // Closes the system menu back to its ball.
    static void CloseMenu();

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        Source source;
        DialogSource dialog;
    };
    static ClassState& Class();
};

}  // namespace Zorvik
