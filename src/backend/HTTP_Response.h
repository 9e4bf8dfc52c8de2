#pragma once
// The answer of one HTTP_Request, read from the client's response once the
// request has finished. Before that, and when there was no answer, it has
// status 0, no body and no headers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/HTTP_Headers.h"

namespace Zorvik {

class HTTP_Request;

class HTTP_Response {
public:
    explicit HTTP_Response(HTTP_Request& request) : m_request(request) {}
    HTTP_Response(const HTTP_Response&) = delete;
    HTTP_Response& operator=(const HTTP_Response&) = delete;

    HTTP_Request& request() const noexcept { return m_request; }

    // The HTTP status, 0 when there is no response.
    int status() const;
    // The body; none when the request failed (no response, or a transport
    // error). Empty for a streamed request (the body went to its receiver).
    std::optional<std::vector<std::uint8_t>> Bytes() const;
    std::optional<std::string> Text() const;
    // The first value of every response header (built on first use).
    const HTTP_Headers& headers() const;

private:
    HTTP_Request& m_request;
    mutable std::optional<HTTP_Headers> m_headers;
};

}  // namespace Zorvik
