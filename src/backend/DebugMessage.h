#pragma once
// Posts a free-form message (title, text, an optional recipient and HTML
// body) to the backend as a form (POST /debug/message), at most 8 per run.
// Messages in flight count towards the 8, so a burst cannot pass the cap.

#include <optional>
#include <string>

#include "backend/HTTP_Request.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class DebugMessage : public Singleton<DebugMessage> {
public:
    static constexpr int MAX_MESSAGES_TO_SEND = 8;

    // Messages whose request has completed in this run.
    int sent = 0;

    using Text = std::optional<std::string>;
    void Send(const Text& title, const Text& message);
    void Send(const Text& to, const Text& title, const Text& message);
    void Send(const Text& to, const Text& title, const Text& message, const Text& html);

    // The form as posted; a field whose value is none is left out with an error.
    static HTTP_Request::Form BuildForm(const Text& to, const Text& title, const Text& message, const Text& html);

private:
    Engine::Coroutine SendTask(HTTP_Request::Form form);

    int m_inFlight = 0;
};

}  // namespace Zorvik
