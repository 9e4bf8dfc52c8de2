#include "people/MessageEvents.h"

#include "backend/Account.h"
#include "backend/BackendID.h"
#include "backend/ServerSentEvents.h"
#include "backend/ServerUtils.h"
#include "people/MessageHandler.h"
#include "people/MessageView.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MessageEvents, "Zorvik.MessageEvents",
                          Engine::Field("messageHandler", &Zorvik::MessageEvents::messageHandler),
                          Engine::Field("messageView", &Zorvik::MessageEvents::messageView));

namespace Zorvik {

namespace {

std::string EventText(const nlohmann::json& event) {
    return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

MessageEvents::MessageEvents() = default;
MessageEvents::~MessageEvents() = default;

void MessageEvents::OnDestroy() { StopEvents(); }

void MessageEvents::StartEvents(MessageView* view, const std::string& threadID) {
    if (view) messageView = Engine::Ref<MessageView>(view);
    m_threadID = threadID;
    ReceiveMessages();
}

void MessageEvents::ReceiveMessages() {
    if (sse) StopEvents();
    if (!m_threadID || !Account::exists() || !Account::instance()->id) return;
    if (!BackendID::CheckThread(*m_threadID, "a message stream")) return;
    const std::string path = "/user/" + ServerUtils::EscapePathParam(*Account::instance()->id) + "/thread/" +
                             ServerUtils::EscapePathParam(*m_threadID) + "/events";
    Engine::Ref<MessageEvents> self(this);
    sse = std::make_unique<ServerSentEvents>(path, [self](const nlohmann::json& event) {
        if (self) self->Despatch(event);
    });
}

void MessageEvents::StopEvents() {
    if (!sse) return;
    sse->Close();
    sse.reset();
}

void MessageEvents::Despatch(const nlohmann::json& event) {
    try {
        const auto type = event.is_object() ? event.find("type") : event.end();
        if (!event.is_object() || type == event.end() || !type->is_string()) {
            Engine::Debug::LogWarning("Unknown message event type: " + EventText(event));
            return;
        }
        const std::string& name = type->get_ref<const std::string&>();
        if (name == "hello" || name == "keep-alive") return;
        if (name == "writing") {
            DespatchBroadcast(event);
            return;
        }
        if (name == "add") {
            MessageHandler* handler = messageHandler ? messageHandler.get()
                                                     : (MessageHandler::exists() ? MessageHandler::instance() : nullptr);
            if (handler) handler->InsertMessageEvent(event);
            ClearTyping();
            return;
        }
        Engine::Debug::LogWarning("Unknown message event type: " + name);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void MessageEvents::DespatchBroadcast(const nlohmann::json& event) {
    Engine::Debug::Log("ME: " + EventText(event));
    const auto who = event.find("accountID");
    if (who == event.end() || !who->is_string()) return;
    const std::string& account = who->get_ref<const std::string&>();
    if (Account::exists() && Account::instance()->id == account) return;
    // Only the other member of the open conversation types in it.
    MessageHandler* handler = messageHandler ? messageHandler.get()
                                             : (MessageHandler::exists() ? MessageHandler::instance() : nullptr);
    if (handler && handler->correspondee() && *handler->correspondee() != account) return;
    StartCoroutine(SetTyping());
}

Engine::Coroutine MessageEvents::SetTyping() {
    ++m_typingCount;
    ShowTyping(true);
    co_await Engine::WaitForSeconds(kTypingShown_s);
    if (m_typingCount > 0) --m_typingCount;
    ShowTyping(m_typingCount > 0);
}

void MessageEvents::ClearTyping() {
    m_typingCount = 0;
    ShowTyping(false);
}

void MessageEvents::isTyping(bool) { ClearTyping(); }

void MessageEvents::ShowTyping(bool on) {
    if (messageView) messageView->SetTyping(on);
}

}  // namespace Zorvik
