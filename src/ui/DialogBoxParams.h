#pragma once
// What a dialog shows: a literal text or a message id, the button set and the
// least width of the box.

#include <optional>
#include <string>
#include <utility>

#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"

namespace Zorvik {

// The button sets and buttons of a dialog.
enum class DialogButtons : int { yesNo = 2, yes = 4, no = 5, OK = 9 };

class DialogBoxParams {
public:
    explicit DialogBoxParams(std::string text) : m_text(std::move(text)) {}
    explicit DialogBoxParams(LocalizedStrings id) : m_text(LocalString::Get(id).value_or(std::string())), m_messageID(id) {}

    DialogBoxParams& WithButtons(DialogButtons buttons) {
        m_buttons = buttons;
        return *this;
    }
    // The box is at least this wide; fitToMinWidth sizes it to exactly that.
    DialogBoxParams& WithMinWidth(float width, bool fitToMinWidth = true) {
        m_minWidth = width;
        m_fitToMinWidth = fitToMinWidth;
        return *this;
    }

    std::string m_text;
    std::optional<LocalizedStrings> m_messageID;
    DialogButtons m_buttons = DialogButtons::OK;
    float m_minWidth = 0;
    bool m_fitToMinWidth = false;
};

}  // namespace Zorvik
