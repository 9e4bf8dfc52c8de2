/*
 * Checks that the event stream parser reads a text the same way however it is cut into pieces, and
 * that it keeps to its size caps. Feed takes one piece and appends the events it completes to a
 * vector, so a parser has to carry a half-read line or event from call to call. Tables compare the
 * result with expected events, while random streams compare one whole read with a read in pieces.
 */
#include "platform/http/SseParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Engine::SseEvent;
using Engine::SseParser;

struct Expected {
    std::string type;
    std::string data;
    std::string id;
};

std::vector<SseEvent> ParseWhole(const std::string& text) {
    SseParser p;
    std::vector<SseEvent> out;
    p.Feed(text, out);
    return out;
}

std::vector<SseEvent> ParseByteByByte(const std::string& text) {
    SseParser p;
    std::vector<SseEvent> out;
    // The view covers a loop variable that ends with the iteration, so the parser has to keep its
    // own copy of unfinished text. This also parts a CR from its LF, and the two must still count
    // as one line end.
    for (char c : text) p.Feed(std::string_view(&c, 1), out);
    return out;
}

struct Case {
    const char* name;
    std::string stream;
    std::vector<Expected> events;
};

TEST(SseParserTest, ReadsTheStreamAlikeWholeOrByteByByte) {
    // The stream with a NUL passes its length, 32, because a string made from the literal alone
    // would stop at the NUL. The byte-order marks are separate literals, as the d and a of data
    // would otherwise be read as further hex digits of the escape. Half a mark becomes part of the
    // field name, so its line is an unknown field and yields no event.
    const std::vector<Case> cases = {
        {"data lines join with LF", "data: a\ndata:b\ndata:  c\n\n", {{"message", "a\nb\n c", ""}}},
        {"event names the type, then it resets", "event: update\ndata: 1\n\ndata: 2\n\n",
         {{"update", "1", ""}, {"message", "2", ""}}},
        {"id sticks to later events", "id: 7\ndata: x\n\ndata: y\n\nid\ndata: z\n\n",
         {{"message", "x", "7"}, {"message", "y", "7"}, {"message", "z", ""}}},
        {"an id holding NUL is ignored", std::string("id: 1\ndata: a\n\nid: 2\0x\ndata: b\n\n", 32),
         {{"message", "a", "1"}, {"message", "b", "1"}}},
        {"comments and unknown fields are skipped", ": hi\nretry: 0\nfoo: bar\ndata: a\n:\n\n", {{"message", "a", ""}}},
        {"CRLF, CR and LF all end lines", "data: a\r\ndata: b\rdata: c\n\r\n", {{"message", "a\nb\nc", ""}}},
        {"CR CR is two line ends", "data: a\r\r", {{"message", "a", ""}}},
        {"no data line, no event", "event: x\nid: 3\n\n\n", {}},
        {"a bare data field is an empty line of data", "data\n\n", {{"message", "", ""}}},
        {"a value keeps every space but the first", "data:   x \n\n", {{"message", "  x ", ""}}},
        {"a leading byte-order mark is skipped", "\xEF\xBB\xBF" "data: a\n\n", {{"message", "a", ""}}},
        {"a later byte-order mark is text", "data: \xEF\xBB\xBF\n\n", {{"message", "\xEF\xBB\xBF", ""}}},
        {"half a byte-order mark is text", "\xEF\xBB" "data: a\n\n", {}},
        {"an unfinished event is not delivered", "data: a\n\ndata: b\n", {{"message", "a", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& got : {ParseWhole(c.stream), ParseByteByByte(c.stream)}) {
            ASSERT_EQ(got.size(), c.events.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].type, c.events[i].type);
                EXPECT_EQ(got[i].data, c.events[i].data);
                EXPECT_EQ(got[i].lastEventId, c.events[i].id);
            }
        }
    }
}

TEST(SseParserTest, AnEventOverACapIsDroppedWholeAndTheStreamGoesOn) {
    const std::string longLine(SseParser::kMaxLineBytes + 1, 'x');
    std::string manyLines;
    // Adds lines until their data alone is over the cap: a cap of 10000 would take i from 0 to 10,
    // which makes 11 lines with 11000 bytes.
    for (std::size_t i = 0; i * 1000 <= SseParser::kMaxEventBytes; ++i) manyLines += "data: " + std::string(1000, 'y') + "\n";
    // An oversized comment takes the data line after it along, since both belong to the same
    // event.
    const std::vector<std::pair<const char*, std::string>> oversized = {
        {"a line over the line cap", "data: a\ndata: " + longLine + "\ndata: b\n\n"},
        {"a comment over the line cap", ":" + longLine + "\ndata: a\n\n"},
        {"data over the event cap", manyLines + "\n"},
    };
    for (const auto& [name, big] : oversized) {
        SCOPED_TRACE(name);
        SseParser p;
        std::vector<SseEvent> out;
        p.Feed("data: before\n\n", out);
        // In pieces, as a network delivers it.
        for (std::size_t at = 0; at < big.size(); at += 4096) p.Feed(std::string_view(big).substr(at, 4096), out);
        p.Feed("data: after\n\n", out);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].data, "before");
        EXPECT_EQ(out[1].data, "after");
        // One event counts as one drop, however many of its lines went with it.
        EXPECT_EQ(p.dropped(), 1u);
    }
}

// Random streams built from the characters that matter, cut into random
// pieces: the pieces never change what is read, and nothing read passes a cap.
TEST(SseParserTest, RandomStreamsReadTheSameInAnyPiecesAndStayWithinTheCaps) {
    // The fixed seed gives the same streams on each run, so a failing round can be repeated.
    std::mt19937 random(20261227);
    // The NUL is built by count, since the literal would make an empty string. The long atom has
    // 5000 bytes and a piece at most 97, so it is spread over at least 52 pieces.
    const std::vector<std::string> atoms = {"data", "event", "id", "retry", ":", " ", "\n", "\r", "\r\n", "x",
                                            std::string(1, '\0'), "\xEF\xBB\xBF", std::string(5000, 'L')};
    for (int round = 0; round < 100; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 400);
        for (int i = 0; i < count; ++i) text += atoms[random() % atoms.size()];
        const auto whole = ParseWhole(text);
        SseParser p;
        std::vector<SseEvent> pieces;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = 1 + random() % 97;
            p.Feed(std::string_view(text).substr(at, n), pieces);
            at += n;
        }
        ASSERT_EQ(pieces.size(), whole.size()) << "round " << round;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(pieces[i].type, whole[i].type);
            EXPECT_EQ(pieces[i].data, whole[i].data);
            EXPECT_EQ(pieces[i].lastEventId, whole[i].lastEventId);
            EXPECT_LE(whole[i].data.size(), SseParser::kMaxEventBytes);
            EXPECT_LE(whole[i].type.size(), SseParser::kMaxLineBytes);
        }
    }
}

TEST(SseParserTest, AnEarlierConnectionsLastIdGoesOnUntilANewOneArrives) {
    // Starts from the id an earlier connection ended on. The first event has no id line and
    // carries 41; the id line then moves both the second event and the parser to 42.
    SseParser p("41");
    std::vector<SseEvent> out;
    p.Feed("data: a\n\nid: 42\ndata: b\n\n", out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].lastEventId, "41");
    EXPECT_EQ(out[1].lastEventId, "42");
    EXPECT_EQ(p.lastEventId(), "42");
}

}  // namespace
