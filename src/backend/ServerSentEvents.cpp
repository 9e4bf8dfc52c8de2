#include "backend/ServerSentEvents.h"

#include <exception>
#include <utility>

#include "backend/Account.h"
#include "backend/Server.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/http/SseClient.h"

namespace Zorvik {

ServerSentEvents::ServerSentEvents(std::string path, Consumer consumer)
    : url(std::move(path)), despatch(std::move(consumer)) {
    Engine::SseRequest request;
    request.url = Server::URL() + url;
    request.reconnect_s = kReconnect_s;
    std::string token;
    if (Account::exists() && Account::instance()->token) token = *Account::instance()->token;
    request.headers.emplace_back("Authorization", "Zorvik " + token);
    Engine::SseClient::Callbacks callbacks;
    callbacks.open = [this] { OnOpen(); };
    callbacks.error = [this](const Engine::SseFailure& f) { OnError(f); };
    callbacks.message = [this](const Engine::SseEvent& e) { OnMessage(e); };
    m_source = std::make_unique<Engine::SseClient>(Engine::Runtime::Get(), std::move(request), std::move(callbacks));
}

ServerSentEvents::~ServerSentEvents() = default;

void ServerSentEvents::Close() {
    if (m_source) m_source->Close();
}

void ServerSentEvents::OnOpen() { Engine::Debug::Log("Subscribed to " + url); }

void ServerSentEvents::OnError(const Engine::SseFailure& failure) {
    // The server ending the stream is routine (it does so now and then); the
    // reconnection follows all the same.
    if (failure.closedByServer) return;
    Engine::Debug::Log("Subscribing to " + url + " failed: " + failure.message);
}

void ServerSentEvents::OnMessage(const Engine::SseEvent& event) {
    const nlohmann::json data = nlohmann::json::parse(event.data, nullptr, false);
    if (!data.is_object()) {
        Engine::Debug::LogWarning("Ignoring a server event that is not a JSON object");
        return;
    }
    try {
        // A copy: the consumer may close and destroy this stream.
        const Consumer consumer = despatch;
        if (consumer) consumer(data);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace Zorvik
