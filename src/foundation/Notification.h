#pragma once
// One notification shown to the user. Headless: it keeps what it shows and
// lets a caller press its response buttons (Respond).

#include <optional>
#include <string>

#include "foundation/NotificationParams.h"

namespace Zorvik {

class Notification {
public:
    explicit Notification(NotificationParams params, double shownAt_s)
        : m_params(std::move(params)), m_text(m_params.Text()), m_shownAt_s(shownAt_s) {}

    const std::string& text() const noexcept { return m_text; }
    const NotificationParams& params() const noexcept { return m_params; }
    bool cancelled() const noexcept { return m_cancelled; }
    // Closed by a response, a cancel or its display time running out. A
    // notification held back by a pause is not shown yet and not closed.
    bool closed() const;
    bool held() const noexcept { return m_held; }
    // 0 until a response has been pressed, then 1 or 2.
    int response() const noexcept { return m_response; }
    float height() const noexcept { return m_height; }
    // Real time (realtimeSinceStartup) at which it was shown.
    double shownAt_s() const noexcept { return m_shownAt_s; }

    void SetHeight(float height) noexcept { m_height = height; }

    // Presses response button 1 or 2: closes the notification and runs that
    // button's responder once. A closed notification, a button it does not
    // offer or any other number does nothing; returns whether it was pressed.
    bool Respond(int which);

private:
    friend class Notifications;
    NotificationParams m_params;
    std::string m_text;
    double m_shownAt_s = 0;
    // While the queue is paused, how long the front notification had shown.
    std::optional<double> m_frozenElapsed_s;
    bool m_held = false;
    float m_height = 0;
    bool m_cancelled = false;
    bool m_closed = false;
    int m_response = 0;
};

}  // namespace Zorvik
