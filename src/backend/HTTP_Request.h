#pragma once
// One backend request on the platform's HTTP client. Build it (usually with
// a Server verb), adjust headers, timeout or receiver, Send it once, co_await
// the handle Send returns, then read response and exception:
//
//   auto req = Server::GET(Server::URL() + "/about", false);
//   co_await req->Send();
//   if (Server::OK(*req)) ... req->response.Text() ...
//
// The request must outlive nothing: the handle completes on the main thread
// whether or not the request object still exists.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/HTTP_Headers.h"
#include "backend/HTTP_Response.h"
#include "backend/TransportError.h"
#include "platform/http/HttpBodySink.h"
#include "platform/http/HttpClientRequest.h"
#include "platform/http/HttpOperation.h"

namespace Zorvik {

class HTTP_Request {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    // The verbs a request can have, by lower-case name; looked up ignoring case.
    static const std::vector<std::pair<std::string, Engine::HttpMethod>>& methods();

    // A request for a verb of the table; an unknown verb is std::invalid_argument.
    HTTP_Request(std::string_view verb, std::string url);
    // A POST of the form's fields as "application/x-www-form-urlencoded".
    HTTP_Request(std::string url, const Form& form);
    HTTP_Request(const HTTP_Request&) = delete;
    HTTP_Request& operator=(const HTTP_Request&) = delete;

    HTTP_Response response{*this};
    HTTP_Headers headers;
    // Seconds; only the whole seconds are used. 0: no time limit (a stalled
    // connection is still given up, see HttpClientRequest::kStallLimit_s).
    float timeout = 60;
    // 0 or 1: redirects are not followed and the caller sees the 3xx answer.
    int maximumRedirects = 10;
    // When set, the body streams into it (on the HTTP client's thread).
    std::shared_ptr<Engine::HttpBodySink> receiver;
    const std::string method;  // the verb as the caller gave it
    const std::string uri;

    void SetBytes(std::vector<std::uint8_t> bytes);
    void SetText(std::string_view text);
    void SetBodyStream(std::shared_ptr<Engine::HttpBodySink> stream) { receiver = std::move(stream); }

    // Starts the request; the handle completes on the main thread once it has
    // finished. A second call logs an error and returns the same handle.
    Engine::HttpOperationPtr Send();

    bool sent() const noexcept { return m_op != nullptr; }
    bool isDone() const { return m_op && m_op->isDone(); }
    // Why the request failed at the transport level; none when a response
    // arrived (and always for a streamed request).
    const std::optional<TransportError>& exception() const;
    // The client's outcome once finished, else null.
    const Engine::HttpClientResponse* clientResponse() const;
    // An answer arrived and no transport error was recorded.
    bool hasResponse() const;

private:
    void ReadOutcome() const;

    Engine::HttpMethod m_method;
    bool m_hasBody = false;
    std::vector<std::uint8_t> m_body;
    Engine::HttpOperationPtr m_op;
    mutable bool m_outcomeRead = false;
    mutable std::optional<TransportError> m_exception;
};

}  // namespace Zorvik
