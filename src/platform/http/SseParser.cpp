/*
 * Turns the bytes of a server-sent event stream into events, however the bytes are cut into
 * chunks. Progress is kept in members, so one Feed may stop inside a byte-order mark, a line or an
 * event and the next carries on from there. Each byte goes through Byte into the current line,
 * EndOfLine splits a finished line into name and value, and Field stores it. An empty line makes
 * Dispatch append the event to the caller's vector; an event whose empty line has not come stays
 * pending.
 */
#include "platform/http/SseParser.h"

namespace Engine {

namespace {
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr std::size_t kBomSize = 3;
}  // namespace

void SseParser::Feed(std::string_view bytes, std::vector<SseEvent>& out) {
    for (const char c : bytes) {
        if (!m_started) {
            if (c == kBom[m_bomMatched]) {
                if (++m_bomMatched == kBomSize) m_started = true;
                continue;
            }
            // Not a byte-order mark after all: the bytes held back are text.
            m_started = true;
            // For EF BB 41, the first two bytes were held back as a possible mark, so they are
            // replayed before 41 to keep the order.
            for (std::size_t i = 0; i < m_bomMatched; ++i) Byte(kBom[i], out);
        }
        Byte(c, out);
    }
}

void SseParser::Byte(char c, std::vector<SseEvent>& out) {
    if (c == '\n' && m_afterCR) {  // the LF of a CRLF
        m_afterCR = false;
        return;
    }
    // A CR ends its line at once, without waiting to see whether an LF follows; the flag outlives
    // the Feed call, so a CRLF split between chunks still counts as one line end.
    m_afterCR = c == '\r';
    if (c == '\r' || c == '\n') {
        EndOfLine(out);
        return;
    }
    if (m_lineTooLong) return;
    if (m_line.size() >= kMaxLineBytes) {
        m_lineTooLong = true;
        m_line.clear();
        return;
    }
    m_line.push_back(c);
}

void SseParser::EndOfLine(std::vector<SseEvent>& out) {
    if (m_lineTooLong) {
        // We cannot tell what the line was, so the event it belongs to goes.
        m_lineTooLong = false;
        m_eventTooLarge = true;
        return;
    }
    std::string line;
    // The swap empties m_line for the next line while the views below stay valid in the local
    // string.
    line.swap(m_line);
    const std::string_view view = line;
    if (view.empty()) {
        Dispatch(out);
        return;
    }
    if (view.front() == ':') return;  // comment
    const std::size_t colon = view.find(':');
    if (colon == std::string_view::npos) {
        Field(view, {});
        return;
    }
    std::string_view value = view.substr(colon + 1);
    // Just one space is removed: "data:  x" yields " x".
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    Field(view.substr(0, colon), value);
}

void SseParser::Field(std::string_view name, std::string_view value) {
    if (name == "event") {
        m_type.assign(value);
    } else if (name == "data") {
        if (m_eventTooLarge) return;
        // The 1 counts the line feed appended below. Once over the cap, later data lines are
        // ignored until Dispatch clears the flag.
        if (m_data.size() + value.size() + 1 > kMaxEventBytes) {
            m_eventTooLarge = true;
            m_data.clear();
            return;
        }
        m_data.append(value);
        m_data.push_back('\n');
    } else if (name == "id") {
        if (value.find('\0') == std::string_view::npos) m_lastEventId.assign(value);
    }
    // Any other field, "retry" included, is ignored.
}

void SseParser::Dispatch(std::vector<SseEvent>& out) {
    std::string type = std::move(m_type);
    std::string data = std::move(m_data);
    m_type.clear();
    m_data.clear();
    if (m_eventTooLarge) {
        m_eventTooLarge = false;
        ++m_dropped;
        return;
    }
    // Empty means no data line came; a bare "data:" leaves one line feed here and still gives an
    // event, with empty data. The id is kept either way, for later events.
    if (data.empty()) return;
    data.pop_back();  // the line feed after the last data line
    SseEvent e;
    if (!type.empty()) e.type = std::move(type);
    e.data = std::move(data);
    e.lastEventId = m_lastEventId;
    out.push_back(std::move(e));
}

}  // namespace Engine
