/*
 * Builds a form from the message and facts about the device, build and account, then posts it from
 * a coroutine. The shorter Send overloads end in the four-argument one, where the cap is applied.
 * Two counters carry the cap: a message moves from m_inFlight to sent when its request ends.
 */
#include "backend/DebugMessage.h"

#include "backend/ErrorReporter.h"
#include "backend/Server.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "foundation/DetectedDevice.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DebugMessage, "Zorvik.DebugMessage");

namespace Zorvik {

namespace {

void AddField(HTTP_Request::Form& form, const std::string& key, const DebugMessage::Text& value) {
    if (!value) {
        Engine::Debug::LogError("Error setting field '" + key + "' to '': the value is none");
        return;
    }
    form.emplace_back(key, *value);
}

}  // namespace

void DebugMessage::Send(const Text& title, const Text& message) { Send(std::nullopt, title, message, std::nullopt); }

void DebugMessage::Send(const Text& to, const Text& title, const Text& message) {
    Send(to, title, message, std::nullopt);
}

void DebugMessage::Send(const Text& to, const Text& title, const Text& message, const Text& html) {
    // With 5 sent and 3 in flight the sum is 8, so a further message is dropped without a log
    // line.
    if (sent + m_inFlight >= MAX_MESSAGES_TO_SEND) return;
    ++m_inFlight;
    StartCoroutine(SendTask(BuildForm(to, title, message, html)));
}

HTTP_Request::Form DebugMessage::BuildForm(const Text& to, const Text& title, const Text& message, const Text& html) {
    HTTP_Request::Form form;
    AddField(form, "product", DetectedDevice::bundleID());
    AddField(form, "platform", DetectedDevice::GetDescription());
    AddField(form, "build", ErrorReporter::BuildText());
    AddField(form, "message", message);
    AddField(form, "title", title);
    AddField(form, "account", ErrorReporter::AccountText());
    // Absent optional parts are normal, so they bypass AddField and its error.
    if (html) form.emplace_back("html", *html);
    if (to) form.emplace_back("to", *to);
    return form;
}

Engine::Coroutine DebugMessage::SendTask(HTTP_Request::Form form) {
    auto request = Server::POST(Server::URL() + "/debug/message", form, true);
    co_await request->Send();
    if (!Server::OK(*request)) Engine::Debug::LogWarning("Failed to send debug message:" + Server::DescribeError(*request));
    // Failed requests count as well, so an unreachable backend cannot extend the allowance. No
    // suspension lies between the two updates, which keeps the sum steady.
    --m_inFlight;
    ++sent;
}

}  // namespace Zorvik
