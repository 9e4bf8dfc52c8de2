/*
 * Turns the bytes of a request head into an HttpRequest, line by line. Feed gathers a line in
 * m_line and EndOfLine passes the first to RequestLine and later ones to HeaderLine, until an
 * empty line leads to Complete; Finish does the same when the stream ends early. The state leaves
 * Reading once, for Done or Failed, and Feed then takes nothing more. Host and target stay apart
 * until Complete, since a Host header can follow any other header.
 */
#include "backend/HttpRequestReader.h"

#include <cctype>
#include <string_view>
#include <utility>

namespace Zorvik {

namespace {
bool IsWord(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }
bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (IsSpace(static_cast<unsigned char>(s[b])) || s[b] == '\n')) ++b;
    while (e > b && (IsSpace(static_cast<unsigned char>(s[e - 1])) || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Log lines quote peer text; keep them short.
std::string Quote(const std::string& s) { return s.size() <= 200 ? s : s.substr(0, 200) + "..."; }
}  // namespace

HttpRequestReader::HttpRequestReader(std::string defaultHost) : m_host(std::move(defaultHost)) {}

std::size_t HttpRequestReader::Feed(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    while (i < size && m_state == State::Reading) {
        const std::uint8_t b = data[i++];
        // Counts carriage returns and line feeds too, which m_line never holds, so a stream of
        // bare carriage returns still reaches the cap.
        if (++m_headBytes > kMaxHeadBytes) {
            Fail("Request head too long");
            break;
        }
        if (b == '\r') continue;
        if (b == '\n') {
            EndOfLine();
            continue;
        }
        // Tested before the byte is added: a line of exactly 8192 bytes passes if a line feed
        // comes next, and one more byte fails it.
        if (m_line.size() >= kMaxLineBytes) {
            Fail(m_haveRequestLine ? "Request header line too long" : "Request line too long");
            break;
        }
        m_line.push_back(static_cast<char>(b));
    }
    // If the empty line's feed is at index 59 of 100 bytes, this answers 60 and the other 40 are
    // left to the caller.
    return i;
}

void HttpRequestReader::Finish() {
    if (m_state != State::Reading) return;
    // A stream that ends before any line feed may still hold a whole request line; an empty one
    // fails in RequestLine, so the state is checked before completing.
    if (!m_haveRequestLine) {
        RequestLine();
        if (m_state == State::Reading) Complete();
        return;
    }
    if (m_line.empty())
        Complete();
    else {
        HeaderLine();
        if (m_state == State::Reading) Complete();
    }
}

void HttpRequestReader::EndOfLine() {
    if (!m_haveRequestLine) {
        RequestLine();
        return;
    }
    if (m_line.empty()) {
        Complete();
        return;
    }
    HeaderLine();
}

// "(\w+)\s(.+)\sHTTP\/(.+)", searched in the line: a word, a blank, a
// target, a blank, then "HTTP/" and a version; the target runs to the last
// such "HTTP/".
void HttpRequestReader::RequestLine() {
    // Empties m_line for the next line, whichever return is taken below.
    const std::string line = std::exchange(m_line, std::string());
    m_haveRequestLine = true;
    std::size_t start = 0;
    while (start < line.size() && !IsWord(static_cast<unsigned char>(line[start]))) ++start;
    std::size_t end = start;
    while (end < line.size() && IsWord(static_cast<unsigned char>(line[end]))) ++end;
    if (end == start || end >= line.size() || !IsSpace(static_cast<unsigned char>(line[end])))
        return Fail("Expecting request");
    const std::size_t targetStart = end + 1;
    std::size_t marker = std::string::npos;
    // Runs backwards so that the last marker wins. In "GET /a HTTP/1.1" targetStart is 4 and
    // marker 7, so the target is the 2 characters from index 4, "/a".
    for (std::size_t p = line.size(); p-- > targetStart + 1;) {
        if (line.compare(p, 5, "HTTP/") == 0 && IsSpace(static_cast<unsigned char>(line[p - 1])) &&
            p + 5 < line.size()) {
            marker = p;
            break;
        }
    }
    if (marker == std::string::npos) return Fail("Expecting request");
    const std::string version = line.substr(marker + 5);
    m_request.method = line.substr(start, end - start);
    m_target = line.substr(targetStart, marker - 1 - targetStart);
    if (version != "1.1") return Fail("Unexpected HTTP version: " + Quote(version));
}

void HttpRequestReader::HeaderLine() {
    const std::string line = std::exchange(m_line, std::string());
    // The 100th header passes and the 101st fails; Host lines count as well.
    if (++m_headerCount > kMaxHeaderCount) return Fail("Too many request headers");
    // Splits at the first colon only, so "Host: a:8080" keeps "a:8080" as its value.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return Fail("Badly formed request header: " + Quote(line));
    const std::string name = Trim(std::string_view(line).substr(0, colon));
    const std::string value = Trim(std::string_view(line).substr(colon + 1));
    // Host replaces the default host and is not stored among the request's headers; if it is
    // repeated, the last one wins.
    if (EqualsIgnoreCase(name, "Host"))
        m_host = value;
    else
        m_request.headers.Set(name, value);
}

void HttpRequestReader::Complete() {
    m_request.uri = "http://" + m_host + m_target;
    m_request.path = PathOf(m_target);
    m_state = State::Done;
}

void HttpRequestReader::Fail(std::string why) {
    m_error = std::move(why);
    m_state = State::Failed;
    m_line.clear();
}

std::string HttpRequestReader::PathOf(const std::string& target) {
    std::string_view t = target;
    if (t.empty() || t.front() != '/') {
        // absolute form: "http://host/path"
        const std::size_t scheme = t.find("://");
        if (scheme != std::string_view::npos) {
            const std::size_t slash = t.find('/', scheme + 3);
            t = slash == std::string_view::npos ? std::string_view("/") : t.substr(slash);
        }
    }
    const std::size_t cut = t.find_first_of("?#");
    return std::string(t.substr(0, cut));
}

}  // namespace Zorvik
