#pragma once
// What a notification shows and offers: a message (by id or literal), an
// optional suffix, up to two responses with their callbacks, a display time,
// the immediate flag and a sound. Plain data with a fluent builder, so that
// every layer can describe a notification; the UI's Notifications shows it.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "foundation/BaseComponent.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/UISFXRecord.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class NotificationParams {
public:
    // A notification's response callback (Notification::Responder).
    using Responder = std::function<void()>;
    // The display time of a plain notification.
    static constexpr float DefaultTimeout_s = 3.0f;

    NotificationParams() = default;
    explicit NotificationParams(std::string message) : m_prefix(std::move(message)) {}
    explicit NotificationParams(LocalizedStrings id) { WithMessage(id); }

    NotificationParams& WithMessage(LocalizedStrings id) {
        m_prefix = Text(id);
        return *this;
    }
    NotificationParams& WithMessage(std::string message) {
        m_prefix = std::move(message);
        return *this;
    }
    NotificationParams& WithSuffix(std::string suffix) {
        m_suffix = std::move(suffix);
        return *this;
    }
    NotificationParams& WithSuffix(LocalizedStrings id) {
        m_suffix = Text(id);
        return *this;
    }
    NotificationParams& WithResponse1Text(std::string text) {
        m_response1Text = std::move(text);
        return *this;
    }
    NotificationParams& WithResponse1Text(LocalizedStrings id) {
        m_response1Text = Text(id);
        return *this;
    }
    NotificationParams& WithResponse2Text(std::string text) {
        m_response2Text = std::move(text);
        return *this;
    }
    NotificationParams& WithResponse2Text(LocalizedStrings id) {
        m_response2Text = Text(id);
        return *this;
    }
    NotificationParams& WithResponder1(Responder responder) {
        m_response1Func = std::move(responder);
        return *this;
    }
    NotificationParams& WithResponder2(Responder responder) {
        m_response2Func = std::move(responder);
        return *this;
    }
    NotificationParams& WithTimeout(float seconds) {
        m_displayTimeout = seconds;
        return *this;
    }
    NotificationParams& WithImmediate(bool immediate) {
        m_immediate = immediate;
        return *this;
    }
    // An existing notification object (the UI's Notification component).
    NotificationParams& WithNotification(BaseComponent* notification) {
        m_notification = Engine::Ref<BaseComponent>(notification);
        return *this;
    }
    NotificationParams& WithSFX(const UISFXRecord& sound) {
        m_overridesfx = sound;
        return *this;
    }
    // None leaves the notification's own choice (a random ping).
    NotificationParams& WithSFX(const UISFXRecord* sound) {
        if (sound) m_overridesfx = *sound;
        return *this;
    }

    std::string m_prefix;
    std::string m_suffix;
    std::optional<std::string> m_response1Text;
    Responder m_response1Func;
    std::optional<std::string> m_response2Text;
    Responder m_response2Func;
    float m_displayTimeout = DefaultTimeout_s;
    Engine::Ref<BaseComponent> m_notification;
    bool m_immediate = false;
    std::optional<UISFXRecord> m_overridesfx;

private:
    static std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }
};

}  // namespace Zorvik
