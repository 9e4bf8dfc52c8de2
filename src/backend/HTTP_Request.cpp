/*
 * Carries one request from construction to a readable outcome. The constructors fix verb and URL
 * and set the default headers, Send copies the settings into a client request and keeps the
 * handle, and once that handle is done ReadOutcome translates the client's error into m_exception
 * a single time. Both exception and hasResponse go through ReadOutcome, and HTTP_Response in turn
 * relies on hasResponse.
 */
#include "backend/HTTP_Request.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "backend/ServerUtils.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/http/HttpClient.h"

namespace Zorvik {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The constructor calls this in its initialiser list, so the throw means that no request object
// with an unknown verb comes to exist. "Get" and "GET" both find "get".
Engine::HttpMethod Lookup(std::string_view verb) {
    const std::string lower = Lower(verb);
    for (const auto& [name, method] : HTTP_Request::methods())
        if (name == lower) return method;
    throw std::invalid_argument("HTTP_Request: unknown verb '" + std::string(verb) + "'");
}

std::string EncodeForm(const HTTP_Request::Form& form) {
    std::string out;
    for (const auto& [key, value] : form) {
        // Each pair adds at least "=", so a non-empty text means that a pair came before: a with
        // "1" and b with "" give "a=1&b=".
        if (!out.empty()) out += '&';
        out += ServerUtils::EscapeFormParam(key) + "=" + ServerUtils::EscapeFormParam(value);
    }
    return out;
}

std::optional<TransportError> ErrorOf(const Engine::HttpClientResponse& r) {
    using K = Engine::HttpErrorKind;
    using T = TransportError::Kind;
    switch (r.error) {
        case K::None:
        // An aborted request records no error, just as a successful one does, so hasResponse then
        // depends on the client's responded flag alone.
        case K::Aborted: return std::nullopt;
        case K::Timeout: return TransportError(T::Timeout, "TimedOut");
        case K::ConnectTimeout: return TransportError(T::Timeout, "ConnectionTimedOut");
        case K::Socket: return TransportError(T::Socket, r.errorMessage);
        case K::IO: return TransportError(T::IO, r.errorMessage);
        case K::TooLarge:
        case K::Other: return TransportError(T::Other, r.errorMessage);
    }
    return TransportError(T::Other, r.errorMessage);
}

}  // namespace

const std::vector<std::pair<std::string, Engine::HttpMethod>>& HTTP_Request::methods() {
    static const std::vector<std::pair<std::string, Engine::HttpMethod>> kMethods = {
        {"delete", Engine::HttpMethod::Delete}, {"get", Engine::HttpMethod::Get},
        {"head", Engine::HttpMethod::Head},     {"merge", Engine::HttpMethod::Merge},
        {"patch", Engine::HttpMethod::Patch},   {"post", Engine::HttpMethod::Post},
        {"put", Engine::HttpMethod::Put},
    };
    return kMethods;
}

HTTP_Request::HTTP_Request(std::string_view verb, std::string url)
    : headers(), method(verb), uri(std::move(url)), m_method(Lookup(verb)) {
    headers.Set("accept", "application/json");
}

HTTP_Request::HTTP_Request(std::string url, const Form& form)
    : headers(), method("POST"), uri(std::move(url)), m_method(Engine::HttpMethod::Post) {
    headers.Set("accept", "application/json");
    headers.Set("content-type", "application/x-www-form-urlencoded");
    SetText(EncodeForm(form));
}

void HTTP_Request::SetBytes(std::vector<std::uint8_t> bytes) {
    m_body = std::move(bytes);
    // The flag is separate from the bytes, so setting an empty body still counts as having one.
    m_hasBody = true;
}

void HTTP_Request::SetText(std::string_view text) { SetBytes(std::vector<std::uint8_t>(text.begin(), text.end())); }

Engine::HttpOperationPtr HTTP_Request::Send() {
    if (m_op) {
        Engine::Debug::LogError("HTTP_Request.Send: " + method + " request sent twice");
        return m_op;
    }
    // Headers, URL and body are copied, so the operation does not need this object's buffers, and
    // changing them after Send has no effect on it.
    Engine::HttpClientRequest r;
    r.method = m_method;
    r.url = uri;
    headers.ApplyTo(r);
    r.hasBody = m_hasBody;
    r.body = m_body;
    // NaN, infinity, zero and negative values all become 0, meaning no limit. The cap of 86400 s,
    // one day, is applied before the cast because converting a float beyond the range of int is
    // undefined; 2.9 becomes 2.
    r.timeout_s = std::isfinite(timeout) && timeout > 0 ? static_cast<int>(std::min(timeout, 86400.0f)) : 0;
    r.maxRedirects = maximumRedirects;
    r.receiver = receiver;
    m_op = Engine::Runtime::Get().Service<Engine::HttpClient>().Send(std::move(r));
    return m_op;
}

const Engine::HttpClientResponse* HTTP_Request::clientResponse() const {
    return isDone() ? &m_op->response() : nullptr;
}

void HTTP_Request::ReadOutcome() const {
    // Asking too early leaves the flag unset, so the outcome is still read once the request is
    // done. The cached members are mutable because const getters call this.
    if (m_outcomeRead || !isDone()) return;
    m_outcomeRead = true;
    const auto& r = m_op->response();
    if (receiver) return;  // a streamed request shows its failure as a missing response
    // Only the transport decides here: an answer that arrived, whatever its
    // body, is the backend's answer (a body that is not the JSON a caller
    // expects fails that caller's reading, not the connection).
    m_exception = ErrorOf(r);
}

const std::optional<TransportError>& HTTP_Request::exception() const {
    ReadOutcome();
    return m_exception;
}

bool HTTP_Request::hasResponse() const {
    if (!isDone()) return false;
    ReadOutcome();
    // A recorded error outweighs an arrived answer: with both present the request counts as
    // unanswered.
    return !m_exception && m_op->response().responded;
}

}  // namespace Zorvik
