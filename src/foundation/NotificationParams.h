#pragma once
// What a notification shows and offers: a message (by id or literal), an
// optional suffix, up to two responses with their callbacks, a display time
// and a sound.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/UISFXRecord.h"

namespace Zorvik {

class NotificationParams {
public:
    // The display time of a plain notification.
    static constexpr float DefaultTimeout_s = 5.0f;

    NotificationParams() = default;
    explicit NotificationParams(std::string message) : m_message(std::move(message)) {}

    NotificationParams& WithMessage(LocalizedStrings id) {
        m_message = LocalString::Get(id).value_or(std::string());
        return *this;
    }
    NotificationParams& WithSuffix(std::string suffix) {
        m_suffix = std::move(suffix);
        return *this;
    }
    NotificationParams& WithSuffix(LocalizedStrings id) {
        m_suffix = LocalString::Get(id).value_or(std::string());
        return *this;
    }
    NotificationParams& WithResponse1Text(LocalizedStrings id) {
        m_response1Text = LocalString::Get(id).value_or(std::string());
        return *this;
    }
    NotificationParams& WithResponse2Text(LocalizedStrings id) {
        m_response2Text = LocalString::Get(id).value_or(std::string());
        return *this;
    }
    NotificationParams& WithResponder1(std::function<void()> responder) {
        m_responder1 = std::move(responder);
        return *this;
    }
    NotificationParams& WithResponder2(std::function<void()> responder) {
        m_responder2 = std::move(responder);
        return *this;
    }
    NotificationParams& WithTimeout(float seconds) {
        m_timeout_s = seconds;
        return *this;
    }
    NotificationParams& WithSFX(const UISFXRecord& sound) {
        m_sfx = sound;
        return *this;
    }
    // None leaves the notification's own choice (a random ping).
    NotificationParams& WithSFX(const UISFXRecord* sound) {
        if (sound) m_sfx = *sound;
        return *this;
    }

    // Message, one blank, suffix; the message alone without a suffix.
    std::string Text() const { return m_suffix.empty() ? m_message : m_message + " " + m_suffix; }

    std::string m_message;
    std::string m_suffix;
    std::optional<std::string> m_response1Text;
    std::optional<std::string> m_response2Text;
    std::function<void()> m_responder1;
    std::function<void()> m_responder2;
    float m_timeout_s = DefaultTimeout_s;
    std::optional<UISFXRecord> m_sfx;
};

}  // namespace Zorvik
