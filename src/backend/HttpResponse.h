#pragma once
// One response of the in-app HTTP server.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/HTTP_Headers.h"

namespace Zorvik {

class HttpResponse {
public:
    HttpResponse() = default;
    explicit HttpResponse(std::int32_t s) : status(s) {}

    std::int32_t status = 200;
    std::optional<std::string> message;  // reason phrase; none: the status's own
    HTTP_Headers headers;
    std::optional<std::vector<std::uint8_t>> Bytes;

    // The body becomes the text's bytes; "Content-type" is "text/plain"
    // unless one is set already.
    void Text(std::string_view text);

    // The bytes on the wire, after filling in the reason phrase, the length,
    // the content type, "Connection: close" and "Server" (= server).
    std::string Serialize(const std::string& server);
    // "Zorvik/" + the app version.
    static std::string ServerName();
};

}  // namespace Zorvik
