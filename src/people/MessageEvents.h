#pragma once
// The event stream of the one open thread
// ("/user/<own>/thread/<thread>/events"): "hello" and "keep-alive" do
// nothing, "add" hands a new message to the view and ends the typing line,
// "writing" from the other member of the conversation shows the typing line
// for 5 s after each notice. Anything else is logged and skipped. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class MessageHandler;
class MessageView;
class ServerSentEvents;

class MessageEvents : public BaseComponent {
public:
    // How long one "writing" notice keeps the typing line up.
    static constexpr double kTypingShown_s = 5.0;

    MessageEvents();
    ~MessageEvents() override;

    Engine::Ref<MessageHandler> messageHandler;
    Engine::Ref<MessageView> messageView;

    void StartEvents(MessageView* view, const std::string& threadID);
    void ReceiveMessages();
    void StopEvents();

    void Despatch(const nlohmann::json& event);
    void DespatchBroadcast(const nlohmann::json& event);
    void ClearTyping();
    Engine::Coroutine SetTyping();

    bool isTyping() const noexcept { return m_typingCount != 0; }
    void isTyping(bool);
    std::int32_t typingCount() const noexcept { return m_typingCount; }
    const std::optional<std::string>& threadID() const noexcept { return m_threadID; }
    ServerSentEvents* stream() const noexcept { return sse.get(); }

protected:
    void OnDestroy() override;

private:
    void ShowTyping(bool on);

    std::unique_ptr<ServerSentEvents> sse;
    std::int32_t m_typingCount = 0;
    std::optional<std::string> m_threadID;
};

}  // namespace Zorvik
