#pragma once
// What a dialog shows and does: a literal text or a message id, the button
// set (with the buttons behind its left, single and right elements), a
// time-out, whether it is modal, the callback for a pressed button and the
// analytics names of its buttons. Every builder returns the same description
// for chaining:
//
//   DialogBoxParams(LocalizedStrings::Menu_ConfirmExit)
//       .WithButtons(DialogBox::Buttons::yesNo)
//       .WithButtonAction([](DialogBox::Buttons pressed) { ... });

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"

namespace Zorvik {

// The button sets and buttons of a dialog share one value space; a set of
// one button carries that button's value.
enum class DialogButtons : int { none = 0, next = 1, yesNo = 2, yes = 4, no = 5, skip = 7, OK = 9 };

// "none", "next", "yesNo", "yes", "no", "skip", "OK".
const char* DialogButtonName(DialogButtons button) noexcept;

class DialogBoxParams {
public:
    // The analytics name logged for a press of one button instead of the
    // button's own.
    struct ButtonAnalyticsOverride {
        DialogButtons Button = DialogButtons::none;
        std::string AnalyticsOverrideName;
    };
    using ButtonAction = std::function<void(DialogButtons)>;

    explicit DialogBoxParams(std::string text) : m_text(std::move(text)) {}
    explicit DialogBoxParams(LocalizedStrings id) : m_text(LocalString::Get(id).value_or(std::string())), m_messageID(id) {}

    // The set and the buttons it implies: yesNo puts yes on the left and no
    // on the right; next, skip and OK are single buttons; none, yes and no
    // set only the set.
    DialogBoxParams& WithButtons(DialogButtons buttons);
    // Seconds until the dialog closes by itself, reporting Button; 0 or less: never.
    DialogBoxParams& WithTime(float seconds) {
        Time = seconds;
        return *this;
    }
    DialogBoxParams& WithModal(bool modal) {
        Modal = modal;
        return *this;
    }
    // Called with the pressed button, whichever it is.
    DialogBoxParams& WithButtonAction(ButtonAction action) {
        Action = std::move(action);
        ActionButton = DialogButtons::none;
        return *this;
    }
    // Called only when that button is pressed.
    DialogBoxParams& WithButtonAction(DialogButtons button, ButtonAction action) {
        Action = std::move(action);
        ActionButton = button;
        return *this;
    }
    DialogBoxParams& WithAnalyticsOverride(std::vector<ButtonAnalyticsOverride> overrides) {
        ButtonAnalytics = std::move(overrides);
        return *this;
    }
    // The box is at least this wide; fitToMinWidth sizes it to exactly that.
    DialogBoxParams& WithMinWidth(float width, bool fitToMinWidth = true) {
        m_minWidth = width;
        m_fitToMinWidth = fitToMinWidth;
        return *this;
    }

    // The analytics name of the first override for that button, if any.
    std::optional<std::string> AnalyticsNameOf(DialogButtons button) const;

    std::string m_text;
    std::optional<LocalizedStrings> m_messageID;
    DialogButtons Button = DialogButtons::none;
    DialogButtons m_leftButton = DialogButtons::none;
    DialogButtons m_button = DialogButtons::none;
    DialogButtons m_rightButton = DialogButtons::none;
    float Time = 0;
    bool Modal = true;
    ButtonAction Action;
    DialogButtons ActionButton = DialogButtons::none;
    std::optional<std::vector<ButtonAnalyticsOverride>> ButtonAnalytics;
    float m_minWidth = 0;
    bool m_fitToMinWidth = false;
};

}  // namespace Zorvik
