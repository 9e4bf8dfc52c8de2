#pragma once
// Reads a server-sent event stream from bytes as they arrive: lines end with
// CRLF, LF or CR; "event:", "data:" (repeatable), "id:" and comments (":");
// an empty line ends an event. A leading UTF-8 byte-order mark is skipped.
// "retry:" is ignored: the reconnection delay is the client's own choice,
// not something the server may shorten.
//
// The stream comes from the network, so a line and an event are capped; an
// event that passes a cap is dropped whole (counted in dropped()) and the
// stream goes on with the next one.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/SseEvent.h"

namespace Engine {

class SseParser {
public:
    // One parser per connection. lastEventId: the id of the last event an
    // earlier connection of the same stream delivered.
    explicit SseParser(std::string lastEventId = {}) : m_lastEventId(std::move(lastEventId)) {}

    // Caps what a sender can make us hold before an event is complete.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    static constexpr std::size_t kMaxEventBytes = 1024 * 1024;
    static_assert(kMaxLineBytes <= kMaxEventBytes);

    // Appends every event completed by these bytes to out.
    void Feed(std::string_view bytes, std::vector<SseEvent>& out);

    std::size_t dropped() const noexcept { return m_dropped; }
    const std::string& lastEventId() const noexcept { return m_lastEventId; }

private:
    void Byte(char c, std::vector<SseEvent>& out);
    void EndOfLine(std::vector<SseEvent>& out);
    void Field(std::string_view name, std::string_view value);
    void Dispatch(std::vector<SseEvent>& out);

    std::string m_line;
    bool m_lineTooLong = false;
    bool m_afterCR = false;
    std::size_t m_bomMatched = 0;  // bytes of a leading byte-order mark seen
    bool m_started = false;        // past the place a byte-order mark may be

    std::string m_type;
    std::string m_data;
    bool m_eventTooLarge = false;
    std::string m_lastEventId;
    std::size_t m_dropped = 0;
};

}  // namespace Engine
