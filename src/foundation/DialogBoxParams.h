#pragma once
// What a dialog shows and does: a message (or a picture), the button set
// (with the buttons behind the left, single and right elements of the JSON
// dialog), a time-out, whether it is modal, the callback for a chosen button
// with its filter, placement overrides and the analytics names of its
// buttons. Every builder returns the same record for chaining:
//
//   DialogBoxParams(LocalizedStrings::Menu_ConfirmExit)
//       .WithButtons(DialogButtons::yesNo)
//       .WithButtonAction([](DialogButtons pressed) { ... });

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "platform/math/Vector3.h"
#include "platform/render/Sprite.h"

namespace Zorvik {

// The button sets and buttons of a dialog share one value space; a set of
// one button carries that button's value.
enum class DialogButtons : int {
    none = 0,
    next = 1,
    yesNo = 2,
    yesNoCancel = 3,
    yes = 4,
    no = 5,
    cancel = 6,
    skip = 7,
    continu = 8,
    OK = 9,
    quit = 10,
    accept = 11,
    decline = 12,
    acceptDecline = 13,
};

// The value's name ("none", "yesNo", "continu", ...); "none" for others.
const char* DialogButtonName(DialogButtons button) noexcept;

class DialogBoxParams {
public:
    // The analytics name logged for a press of one button instead of the bubble's own.
    struct ButtonAnalyticsOverride {
        DialogButtons Button = DialogButtons::none;
        std::string AnalyticsOverrideName;
    };
    using ButtonAction = std::function<void(DialogButtons)>;

    DialogBoxParams() = default;
    explicit DialogBoxParams(LocalizedStrings id) : Message(LocalString::Get(id).value_or(std::string())) {}
    explicit DialogBoxParams(std::string text) : Message(std::move(text)) {}
    explicit DialogBoxParams(const char* text) : Message(text ? text : "") {}
    explicit DialogBoxParams(std::shared_ptr<Engine::Sprite> sprite) : dialogImage(std::move(sprite)) {}

    // The set and the element buttons it implies: next, skip, continu, OK and
    // quit the single element; yesNo yes and no; yesNoCancel yes, no and
    // cancel; acceptDecline accept and decline. none and single buttons set
    // only the set.
    DialogBoxParams& WithButtons(DialogButtons buttons);
    // Seconds until the dialog reports Button by itself; 0 or less: never.
    DialogBoxParams& WithTime(float seconds) {
        Time = seconds;
        return *this;
    }
    // Called with the chosen button, whichever it is.
    DialogBoxParams& WithButtonAction(ButtonAction action) {
        Action = std::move(action);
        ActionButton = DialogButtons::none;
        return *this;
    }
    // Called only when that button is chosen.
    DialogBoxParams& WithButtonAction(DialogButtons button, ButtonAction action) {
        Action = std::move(action);
        ActionButton = button;
        return *this;
    }
    DialogBoxParams& WithModal(bool modal) {
        Modal = modal;
        return *this;
    }
    DialogBoxParams& WithZOffset(float z) {
        ZOffset = z;
        ZOffsetValid = true;
        return *this;
    }
    DialogBoxParams& WithYOffset(float stereo, float phoneView) {
        StereoYOffset = stereo;
        CardboardYOffset = phoneView;
        YOffsetValid = true;
        return *this;
    }
    DialogBoxParams& WithSizeAndPosition(const Engine::Vector3& size, const Engine::Vector3& position) {
        Size = size;
        Position = position;
        SizeAndPositionValid = true;
        return *this;
    }
    DialogBoxParams& WithVerticalLayoutSpacing(float spacing) {
        LayoutSpacing = spacing;
        LayoutSpacingValid = true;
        return *this;
    }
    DialogBoxParams& WithAnalyticsOverride(std::vector<ButtonAnalyticsOverride> overrides) {
        ButtonAnalytics = std::move(overrides);
        return *this;
    }
    // The pane is at least this wide; fitToMinWidth makes it exactly that.
    DialogBoxParams& WithMinWidth(float width, bool fitToMinWidth = true) {
        m_minWidth = width;
        m_fitToMinWidth = fitToMinWidth;
        return *this;
    }

    // The analytics name of the first override for that button, if any.
    std::optional<std::string> AnalyticsNameOf(DialogButtons button) const;

    std::string Message;
    DialogButtons Button = DialogButtons::none;
    float Time = 0;
    bool Modal = true;
    std::shared_ptr<Engine::Sprite> dialogImage;
    DialogButtons m_leftButton = DialogButtons::none;
    DialogButtons m_button = DialogButtons::none;
    DialogButtons m_rightButton = DialogButtons::none;
    DialogButtons m_buttonPressed = DialogButtons::none;
    ButtonAction Action;
    DialogButtons ActionButton = DialogButtons::none;
    float ZOffset = 0;
    bool ZOffsetValid = false;
    bool YOffsetValid = false;
    float StereoYOffset = 0;
    float CardboardYOffset = 0;
    bool SizeAndPositionValid = false;
    Engine::Vector3 Size;
    Engine::Vector3 Position;
    float LayoutSpacing = 0;
    bool LayoutSpacingValid = false;
    std::optional<std::vector<ButtonAnalyticsOverride>> ButtonAnalytics;
    float m_minWidth = 0;
    bool m_fitToMinWidth = false;
};

}  // namespace Zorvik
