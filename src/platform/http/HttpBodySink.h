#pragma once
// Where a streamed response body goes. Called on the HTTP client's thread,
// never on the main thread: Write with each fragment in arrival order (at
// most HttpClient::kFragmentSize bytes, full fragments except the last),
// then Close once. Throwing from Write aborts the request.

#include <cstdint>
#include <span>

namespace Engine {

class HttpBodySink {
public:
    virtual ~HttpBodySink() = default;
    virtual void Write(std::span<const std::uint8_t> fragment) = 0;
    // complete: the whole body arrived (false after an error or an abort).
    virtual void Close(bool complete) = 0;
};

}  // namespace Engine
