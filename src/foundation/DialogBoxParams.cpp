/*
 * Holds the parts of the dialog record that branch on the button value: naming it, spreading a
 * button set over the left, single and right elements, and finding a button's analytics name.
 */
#include "foundation/DialogBoxParams.h"

namespace Zorvik {

const char* DialogButtonName(DialogButtons button) noexcept {
    switch (button) {
        case DialogButtons::none: return "none";
        case DialogButtons::next: return "next";
        case DialogButtons::yesNo: return "yesNo";
        case DialogButtons::yesNoCancel: return "yesNoCancel";
        case DialogButtons::yes: return "yes";
        case DialogButtons::no: return "no";
        case DialogButtons::cancel: return "cancel";
        case DialogButtons::skip: return "skip";
        case DialogButtons::continu: return "continu";
        case DialogButtons::OK: return "OK";
        case DialogButtons::quit: return "quit";
        case DialogButtons::accept: return "accept";
        case DialogButtons::decline: return "decline";
        case DialogButtons::acceptDecline: return "acceptDecline";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "none";
}

DialogBoxParams& DialogBoxParams::WithButtons(DialogButtons buttons) {
    Button = buttons;
    // Each case assigns only the elements its set uses; the others keep what they held, which is
    // none on a fresh record.
    switch (buttons) {
        case DialogButtons::next:
        case DialogButtons::skip:
        case DialogButtons::continu:
        case DialogButtons::OK:
        case DialogButtons::quit: m_button = buttons; break;
        case DialogButtons::yesNo:
            m_leftButton = DialogButtons::yes;
            m_rightButton = DialogButtons::no;
            break;
        case DialogButtons::yesNoCancel:
            m_leftButton = DialogButtons::yes;
            m_button = DialogButtons::no;
            m_rightButton = DialogButtons::cancel;
            break;
        case DialogButtons::acceptDecline:
            m_leftButton = DialogButtons::accept;
            m_rightButton = DialogButtons::decline;
            break;
        // These are listed instead of using a default label, so a compiler can warn when a new
        // enumerator is not handled.
        case DialogButtons::none:
        case DialogButtons::yes:
        case DialogButtons::no:
        case DialogButtons::cancel:
        case DialogButtons::accept:
        case DialogButtons::decline: break;
    }
    return *this;
}

std::optional<std::string> DialogBoxParams::AnalyticsNameOf(DialogButtons button) const {
    // An absent list and a list without a match give the same empty result; with duplicates the
    // earliest entry wins.
    if (!ButtonAnalytics) return std::nullopt;
    for (const ButtonAnalyticsOverride& o : *ButtonAnalytics)
        if (o.Button == button) return o.AnalyticsOverrideName;
    return std::nullopt;
}

}  // namespace Zorvik
