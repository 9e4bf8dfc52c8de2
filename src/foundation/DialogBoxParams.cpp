#include "foundation/DialogBoxParams.h"

namespace Zorvik {

const char* DialogButtonName(DialogButtons button) noexcept {
    switch (button) {
        case DialogButtons::none: return "none";
        case DialogButtons::next: return "next";
        case DialogButtons::yesNo: return "yesNo";
        case DialogButtons::yes: return "yes";
        case DialogButtons::no: return "no";
        case DialogButtons::skip: return "skip";
        case DialogButtons::OK: return "OK";
    }
    return "none";
}

DialogBoxParams& DialogBoxParams::WithButtons(DialogButtons buttons) {
    Button = buttons;
    switch (buttons) {
        case DialogButtons::next:
        case DialogButtons::skip:
        case DialogButtons::OK: m_button = buttons; break;
        case DialogButtons::yesNo:
            m_leftButton = DialogButtons::yes;
            m_rightButton = DialogButtons::no;
            break;
        case DialogButtons::none:
        case DialogButtons::yes:
        case DialogButtons::no: break;
    }
    return *this;
}

std::optional<std::string> DialogBoxParams::AnalyticsNameOf(DialogButtons button) const {
    if (!ButtonAnalytics) return std::nullopt;
    for (const ButtonAnalyticsOverride& o : *ButtonAnalytics)
        if (o.Button == button) return o.AnalyticsOverrideName;
    return std::nullopt;
}

}  // namespace Zorvik
