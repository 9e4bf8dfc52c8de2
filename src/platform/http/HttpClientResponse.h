#pragma once
// The outcome of one request: a response (status, headers, body) or a
// transport error, never both counted as success.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

enum class HttpErrorKind {
    None,
    Timeout,         // the whole exchange took longer than its time-out
    ConnectTimeout,  // no connection within the time-out
    Socket,          // could not resolve, connect, send or receive
    IO,              // the answer broke off (truncated body)
    TooLarge,        // the body exceeded the request's cap
    Aborted,         // aborted by the caller or by the receiver
    Other,           // anything else (bad URL, TLS certificate, ...)
};

const char* HttpErrorKindName(HttpErrorKind kind) noexcept;

struct HttpClientResponse {
    bool responded = false;  // a status line arrived and the exchange ended cleanly
    int status = 0;
    // Every header line of the final answer, in order, names as sent.
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;  // empty for streamed requests
    std::uint64_t bodySize_bytes = 0;  // bytes received (streamed included)
    HttpErrorKind error = HttpErrorKind::None;
    std::string errorMessage;

    bool ok() const noexcept { return error == HttpErrorKind::None; }
    // The first value of a header, names compared ignoring ASCII case.
    std::optional<std::string> Header(std::string_view name) const;
};

}  // namespace Engine
