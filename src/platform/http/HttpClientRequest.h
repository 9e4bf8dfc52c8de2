#pragma once
// One request as the HTTP client takes it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/HttpBodySink.h"

namespace Engine {

enum class HttpMethod { Get, Head, Post, Put, Delete, Patch, Merge };

// "GET", "HEAD", ...
const char* HttpMethodName(HttpMethod method) noexcept;

struct HttpClientRequest {
    // Caps a body held in memory: a backend answer larger than this is refused
    // rather than buffered (streamed bodies go to a receiver and have no cap).
    static constexpr std::size_t kDefaultMaxBody_bytes = 8u * 1024u * 1024u;

    HttpMethod method = HttpMethod::Get;
    std::string url;  // absolute http:// or https:// URL
    // Sent in this order; a name or value holding CR, LF or NUL fails the request.
    std::vector<std::pair<std::string, std::string>> headers;
    bool hasBody = false;
    std::vector<std::uint8_t> body;
    // Whole seconds for the whole exchange; 0: no limit, but a connection
    // that moves nothing for kStallLimit_s seconds is still given up.
    int timeout_s = 10;
    // Redirects followed; 0 or 1: none, so the caller sees the 3xx answer.
    int maxRedirects = 10;
    // When set, the body streams into it instead of memory.
    std::shared_ptr<HttpBodySink> receiver;
    std::size_t maxBody_bytes = kDefaultMaxBody_bytes;

    static constexpr int kDefaultConnectTimeout_s = 20;
    static constexpr int kStallLimit_s = 60;
};

}  // namespace Engine
