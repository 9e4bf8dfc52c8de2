#pragma once
// Reads one HTTP/1.1 request head from bytes as they arrive: the request
// line ("<method> <target> HTTP/<version>"), then header lines up to an empty
// line or the end of the stream. Carriage returns are dropped wherever they
// occur. The body is not read.
//
// Everything here comes from an unknown peer, so a line, the header count
// and the whole head are capped; passing a cap fails the request.

#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/HttpRequest.h"

namespace Zorvik {

class HttpRequestReader {
public:
    // Caps what one peer can make us hold for a request it has not finished.
    static constexpr std::size_t kMaxLineBytes = 8 * 1024;
    static constexpr std::size_t kMaxHeaderCount = 100;
    static constexpr std::size_t kMaxHeadBytes = 64 * 1024;
    static_assert(kMaxLineBytes <= kMaxHeadBytes);

    enum class State { Reading, Done, Failed };

    // defaultHost goes into the URI when the request has no "Host" header.
    explicit HttpRequestReader(std::string defaultHost);

    // Takes bytes until the head is complete or has failed; answers how many
    // it took (the rest, a body, is not ours).
    std::size_t Feed(const std::uint8_t* data, std::size_t size);
    // The peer has closed its side: the line being read is the last one.
    void Finish();

    State state() const noexcept { return m_state; }
    // Why the request failed.
    const std::string& error() const noexcept { return m_error; }
    // The request, once Done.
    const HttpRequest& request() const noexcept { return m_request; }

    // The path of a request target, without query or fragment.
    static std::string PathOf(const std::string& target);

private:
    void EndOfLine();
    void RequestLine();
    void HeaderLine();
    void Complete();
    void Fail(std::string why);

    std::string m_host;
    std::string m_target;
    std::string m_line;
    bool m_haveRequestLine = false;
    std::size_t m_headerCount = 0;
    std::size_t m_headBytes = 0;
    State m_state = State::Reading;
    std::string m_error;
    HttpRequest m_request;
};

}  // namespace Zorvik
